// PxInput: the four-state record of one key or button over frames.
//
// Events call press/release between frames; the input manager calls update
// once per frame before game logic; game code polls the four properties.
// A state set by an event between frames N-1 and N is seen during frame N only.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

// The states, passed around as plain integers.
struct PxInputState {
  static constexpr int32_t JUST_RELEASED = -1;
  static constexpr int32_t RELEASED = 0;
  static constexpr int32_t PRESSED = 1;
  static constexpr int32_t JUST_PRESSED = 2;
};

class PxInput : public rt::Object {
  RT_CLASS(PxInput, rt::Object)

 public:
  explicit PxInput(int32_t id = 0) : ID(id) {}

  int32_t ID;
  int32_t current = PxInputState::RELEASED;
  int32_t last = PxInputState::RELEASED;

  void press() {
    last = current;
    current = get_pressed() ? PxInputState::PRESSED : PxInputState::JUST_PRESSED;
  }
  void release() {
    last = current;
    current = get_pressed() ? PxInputState::JUST_RELEASED : PxInputState::RELEASED;
  }
  virtual void update() {
    if (last == PxInputState::JUST_RELEASED && current == PxInputState::JUST_RELEASED)
      current = PxInputState::RELEASED;
    else if (last == PxInputState::JUST_PRESSED && current == PxInputState::JUST_PRESSED)
      current = PxInputState::PRESSED;
    last = current;
  }
  void reset() { current = last = PxInputState::RELEASED; }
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
