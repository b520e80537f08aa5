// PxInput: the four-state record of one key or button over frames.
//
// Events call press/release between frames; the input manager calls update
// once per frame before game logic; game code polls the four properties.
// A state set by an event between frames N-1 and N is seen during frame N only;
// on a record that keeps taps (keys, mouse buttons), a press and release both
// between the same two frames show as just pressed in frame N and just
// released in frame N+1, so a short tap is never lost.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

// The states, passed around as plain integers.
struct PX_PIXIE_API PxInputState {
  static constexpr int32_t JUST_RELEASED = -1;
  static constexpr int32_t RELEASED = 0;
  static constexpr int32_t PRESSED = 1;
  static constexpr int32_t JUST_PRESSED = 2;
};

class PX_PIXIE_API PxInput : public rt::Object {
  RT_CLASS(PxInput, rt::Object)

 public:
  explicit PxInput(int32_t id = 0) : ID(id) {}

  int32_t ID;
  int32_t current = PxInputState::RELEASED;
  int32_t last = PxInputState::RELEASED;

  // Whether a press and release between two updates still shows as a press
  // (keys and mouse buttons: a short tap must count); touches leave it off.
  bool keepsTaps = false;
  // A release that waits for an update to have shown its press: the key went
  // down and up between two updates.
  bool releaseDue = false;

  void press() {
    if (releaseDue) {  // down again before its tap was seen: it stays one press
      releaseDue = false;
      return;
    }
    last = current;
    current = get_pressed() ? PxInputState::PRESSED : PxInputState::JUST_PRESSED;
  }
  void release() {
    if (keepsTaps && current == PxInputState::JUST_PRESSED && last != PxInputState::JUST_PRESSED) {
      // No update has shown this press yet: the next one shows it just
      // pressed, the one after that just released.
      releaseDue = true;
      return;
    }
    // A release still due from a tap is this one (a reset's, on a screen
    // change): left pending, it would swallow the key's next press.
    releaseDue = false;
    last = current;
    current = get_pressed() ? PxInputState::JUST_RELEASED : PxInputState::RELEASED;
  }
  virtual void update() {
    if (releaseDue && last == PxInputState::JUST_PRESSED && current == PxInputState::JUST_PRESSED) {
      releaseDue = false;
      current = last = PxInputState::JUST_RELEASED;
      return;
    }
    if (last == PxInputState::JUST_RELEASED && current == PxInputState::JUST_RELEASED)
      current = PxInputState::RELEASED;
    else if (last == PxInputState::JUST_PRESSED && current == PxInputState::JUST_PRESSED)
      current = PxInputState::PRESSED;
    last = current;
  }
  void reset() {
    current = last = PxInputState::RELEASED;
    releaseDue = false;
  }
  bool hasState(int32_t state) const {
    switch (state) {
      case PxInputState::JUST_RELEASED: return get_justReleased();
      case PxInputState::RELEASED: return get_released();
      case PxInputState::PRESSED: return get_pressed();
      case PxInputState::JUST_PRESSED: return get_justPressed();
      default: return false;
    }
  }

  bool get_justReleased() const { return current == PxInputState::JUST_RELEASED; }
  bool get_released() const { return current == PxInputState::RELEASED || current == PxInputState::JUST_RELEASED; }
  bool get_pressed() const { return current == PxInputState::PRESSED || current == PxInputState::JUST_PRESSED; }
  bool get_justPressed() const { return current == PxInputState::JUST_PRESSED; }
};

}  // namespace pixie
