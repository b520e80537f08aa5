/*
 * Keeps one static list of help boxes next to the sprite they are displayed in. `init` has to
 * supply that container before the first `add`, which builds a box, parents it and records it.
 * `remove` looks a box up by its owner, unlists it and destroys it.
 */
#include "pixie/system/debug/Tooltip.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

std::vector<rt::Ref<TooltipOverlay>> Tooltip::_tooltips;
rt::Ref<prism::Sprite> Tooltip::_container;

void Tooltip::init(rt::Ref<prism::Sprite> container) { _container = std::move(container); }

rt::Ref<TooltipOverlay> Tooltip::add(rt::Ref<prism::Sprite> element, const std::string& text) {
  if (!_container) throw rt::Exception("Tooltip.init must be called before Tooltip.add");
  auto box = rt::make<TooltipOverlay>(std::move(element), text);
  _container->addChild(box);
  _tooltips.push_back(box);
  return box;
}

bool Tooltip::remove(const rt::Ref<prism::Sprite>& element) {
  for (auto it = _tooltips.begin(); it != _tooltips.end(); ++it) {
    if ((*it)->owner != element) continue;
    // Taken before the erase, which drops the list's reference and invalidates `it`; `destroy`
    // still needs the box.
    rt::Ref<TooltipOverlay> box = *it;
    _tooltips.erase(it);
    box->destroy();
    return true;
  }
  return false;
}

}  // namespace pixie

using pixie::Tooltip;

RT_STATIC_REFLECT(Tooltip, "pixie.system.debug.Tooltip") {
  c.staticProperty("_container", [] { return Tooltip::_container; }, nullptr)
      .staticProperty("_tooltips", [] { return Tooltip::_tooltips; }, nullptr)
      .staticMethod("init", &Tooltip::init)
      .staticMethod("add", &Tooltip::add)
      .staticMethod("remove", &Tooltip::remove);
}
