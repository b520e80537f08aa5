// PxUI: a named group of widgets, the page of a tab menu (PxUITabMenu
// shows the page whose `name` is the selected tab's). Member positions are
// relative to the page. It takes the layout data and owner it is made with
// but reads no layout: the widgets are added by code.
#pragma once

#include <string>

#include "pixie/group/PxSpriteGroup.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API PxUI : public PxSpriteGroup {
  RT_CLASS(PxUI, PxSpriteGroup)

 public:
  // owner: the widget the page belongs to; not kept (the owner keeps the page).
  explicit PxUI(const rt::Value& data = {}, rt::Ref<rt::Object> owner = nullptr);

  std::string name;
  rt::Value data;
};

}  // namespace pixie
