/*
 * Feeds stage presses and releases into the state of one mouse button and tracks which releases
 * came from the player. Events count only while the engine has an enabled mouse; update() then
 * advances the state, settles the player's mark and passes the gesture on to PxSwipe.
 */
#include "pixie/input/mouse/PxMouseButton.h"

#include "pixie/input/PxSwipe.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxEngineState.h"
#include "prism/events/Event.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"

namespace pixie {

RT_REFLECT(PxMouseButton, "pixie.input.mouse.PxMouseButton") {
  c.field("justPressedPosition", &PxMouseButton::justPressedPosition)
      .field("justPressedTimeInTicks", &PxMouseButton::justPressedTimeInTicks)
      .method("update", &PxMouseButton::update)
      .method("onDown", &PxMouseButton::onDown, {rt::Value()})
      .method("onUp", &PxMouseButton::onUp, {rt::Value()})
      .method("destroy", &PxMouseButton::destroy)
      .staticMethod("getByID", [](int32_t id) { return rt::Ref<PxMouseButton>(PxMouseButton::getByID(id)); })
      .constructor<int32_t>({rt::Value(0)});
}

PxMouseButton::PxMouseButton(int32_t ID) : PxInput(ID) { keepsTaps = true; }

PxMouseButton* PxMouseButton::getByID(int32_t id) {
  // Looks in the engine's current mouse, so the result is null when there is none or its buttons
  // are destroyed.
  PxMouse* m = engineState::mouse();
  if (!m) return nullptr;
  switch (id) {
    case LEFT: return m->_leftButton.get();
    case MIDDLE: return m->_middleButton.get();
    case RIGHT: return m->_rightButton.get();
    default: return nullptr;
  }
}

void PxMouseButton::update() {
  PxInput::update();
  // Read after PxInput::update(), which moves the state on. For a tap, the first update shows the
  // press with the release still due, so the mark is kept; the second shows the release, sets this
  // flag and drops the mark.
  releasedByPlayer_ = playerRelease_ && get_justReleased();
  if (!releaseDue) playerRelease_ = false;  // a tap's release shows one update later
  if (PxMouse* m = engineState::mouse()) PxSwipe::trackGesture(*this, *m, justPressedPosition, justPressedTimeInTicks);
}

void PxMouseButton::onDown(prism::Event*) {
  if (PxMouse* m = engineState::mouse(); m && m->enabled) press();
}

void PxMouseButton::onUp(prism::Event*) {
  PxMouse* m = engineState::mouse();
  if (!m || !m->enabled) return;
  release();
  // A script that calls onUp() itself still releases the button, but without the player's mark.
  if (!rt::PathGate::scriptRunning()) playerRelease_ = true;
}

void PxMouseButton::destroy() { justPressedPosition = PxDestroyUtil::put(justPressedPosition.ref()); }

}  // namespace pixie
