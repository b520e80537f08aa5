// Tooltip: the registry of the debugger overlay's help boxes: the container
// they are drawn in and every box made by `add` and not yet removed.
#pragma once

#include <string>
#include <vector>

#include "pixie/system/debug/TooltipOverlay.h"
#include "prism/display/Sprite.h"

namespace pixie {

class PX_PIXIE_API Tooltip {
  RT_STATIC_CLASS(Tooltip)

 public:
  static std::vector<rt::Ref<TooltipOverlay>> _tooltips;
  static rt::Ref<prism::Sprite> _container;

  static void init(rt::Ref<prism::Sprite> container);
  // A box for the element (null: a box shown only by code); throws a message
  // when `init` has not given a container yet.
  static rt::Ref<TooltipOverlay> add(rt::Ref<prism::Sprite> element, const std::string& text);
  // Removes and destroys the first box made for the element; false when none.
  static bool remove(const rt::Ref<prism::Sprite>& element);
};

}  // namespace pixie
