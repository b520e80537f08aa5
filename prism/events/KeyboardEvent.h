// KeyboardEvent: "keyDown" / "keyUp" on the stage (or the focused object).
//
// keyCode is the key's code in the platform's key table (letters and digits
// their upper-case ASCII, F1 = 112, arrows 37..40, ...); charCode is the
// character the key gives with the current modifiers, 0 when it gives none.
#pragma once

#include <cstdint>

#include "prism/events/Event.h"

namespace prism {

class PX_PRISM_API KeyboardEvent : public Event {
  RT_CLASS(KeyboardEvent, Event)

 public:
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";

  KeyboardEvent(std::string type = {}, bool bubbles = true, bool cancelable = false, int32_t charCode = 0,
                int32_t keyCode = 0, int32_t keyLocation = 0, bool ctrlKey = false, bool altKey = false,
                bool shiftKey = false)
      : Event(std::move(type), bubbles, cancelable), charCode(charCode), keyCode(keyCode), keyLocation(keyLocation),
        ctrlKey(ctrlKey), altKey(altKey), shiftKey(shiftKey) {}

  int32_t charCode = 0;
  int32_t keyCode = 0;
  int32_t keyLocation = 0;  // 0 standard, 1 left, 2 right, 3 numeric pad
  bool ctrlKey = false;
  bool altKey = false;
  bool shiftKey = false;
  bool commandKey = false;
  std::string toString() const override;
};

}  // namespace prism
