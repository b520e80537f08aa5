/*
 * Turns four mouse events into the button's pressed, toggled and faded states and calls the
 * handler on a click. The constructor registers one listener for each event and keeps it, because
 * destroy has to pass the same objects to remove them. A press sets _mouseDown, and a release
 * counts as a click only while that flag is set.
 */
#include "pixie/system/ui/PxSystemButton.h"

#include "pixie/system/debug/DebuggerUtil.h"
#include "prism/events/MouseEvent.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
// Index i stands for the same event here, in `steps` and in listeners_. Changing one order alone
// would run the wrong handler or make destroy ask for the wrong listener.
const char* const kEvents[4] = {prism::MouseEvent::MOUSE_UP, prism::MouseEvent::MOUSE_DOWN,
                                prism::MouseEvent::MOUSE_OUT, prism::MouseEvent::MOUSE_OVER};
}

PxSystemButton::PxSystemButton(rt::Ref<prism::BitmapData> icon, rt::Ref<rt::Function> handler, bool toggle) {
  // Adding the icon takes a handle to the button while it is still being constructed.
  rt::Constructing keep(*this);
  if (icon) changeIcon(icon);
  upHandler = std::move(handler);
  toggleMode = toggle;
  void (PxSystemButton::*const steps[4])() = {&PxSystemButton::onMouseUp, &PxSystemButton::onMouseDown,
                                              &PxSystemButton::onMouseOut, &PxSystemButton::onMouseOver};
  for (int i = 0; i < 4; ++i) {
    listeners_[i] = DebuggerUtil::listener(this, steps[i]);
    addEventListener(kEvents[i], listeners_[i]);
  }
}

// destroy may already have been called by hand, so it must accept a button that is cleared.
PxSystemButton::~PxSystemButton() { destroy(); }

bool PxSystemButton::set_toggled(bool value) {
  // Outside toggle mode the state is still stored, but the look stays as it is.
  if (toggleMode) alpha = value ? 0.3 : 1.0;
  toggled_ = value;
  return value;
}

void PxSystemButton::changeIcon(rt::Ref<prism::BitmapData> icon) {
  // The old bitmap has to leave the display list before _icon, the handle to it, is replaced.
  if (_icon) removeChild(_icon);
  DebuggerUtil::fixSize(icon);
  _icon = rt::make<prism::Bitmap>(icon);
  addChild(_icon);
}

void PxSystemButton::destroy() {
  for (int i = 0; i < 4; ++i)
    if (listeners_[i]) removeEventListener(kEvents[i], listeners_[i]);
  _icon = nullptr;
  // Letting go of the handler also frees what it holds, and a later click calls nothing.
  upHandler = nullptr;
}

void PxSystemButton::onMouseDown() { _mouseDown = true; }

void PxSystemButton::onMouseUp() {
  if (!enabled || !_mouseDown) return;
  // State and press flag change before the handler runs, so the handler reads the new `toggled`,
  // and a second release without a press is no click.
  set_toggled(!toggled_);
  _mouseDown = false;
  if (upHandler) upHandler->call({});
}

void PxSystemButton::onMouseOver() {
  if (enabled) alpha -= 0.2;
}

void PxSystemButton::onMouseOut() {
  if (enabled) alpha += 0.2;
}

}  // namespace pixie

using pixie::PxSystemButton;
using C = pixie::PxSystemButton;

RT_REFLECT(PxSystemButton, "pixie.system.ui.PxSystemButton") {
  c.field("upHandler", &C::upHandler)
      .field("enabled", &C::enabled)
      .field("toggleMode", &C::toggleMode)
      .property("toggled", &C::get_toggled, &C::set_toggled)
      .field("_icon", &C::_icon)
      .field("_mouseDown", &C::_mouseDown)
      .method("set_toggled", &C::set_toggled)
      .method("changeIcon", &C::changeIcon)
      .method("destroy", &C::destroy)
      .method("onMouseDown", &C::onMouseDown)
      .method("onMouseUp", &C::onMouseUp)
      .method("onMouseOver", &C::onMouseOver)
      .method("onMouseOut", &C::onMouseOut)
      .constructor<rt::Ref<prism::BitmapData>, rt::Ref<rt::Function>, bool>(
          {rt::Value(), rt::Value(), rt::Value(false)});
}
