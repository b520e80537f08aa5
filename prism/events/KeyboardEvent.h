// KeyboardEvent: a key going down or up, as the stage dispatches it.
//
// `keyCode` is the engine's key code of the physical key (letters and digits
// their upper-case ASCII code, see the engine's key table); `charCode` the
// character the key produced, 0 for keys that produce none.
#pragma once

#include "prism/events/Event.h"

namespace prism {

class KeyboardEvent : public Event {
  RT_CLASS(KeyboardEvent, Event)

 public:
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";

  KeyboardEvent(std::string type = {}, bool bubbles = true, bool cancelable = false, int32_t charCode = 0,
                int32_t keyCode = 0)
      : Event(std::move(type), bubbles, cancelable), charCode(charCode), keyCode(keyCode) {}

  int32_t charCode = 0;
  int32_t keyCode = 0;
  int32_t keyLocation = 0;
  bool altKey = false;
  bool ctrlKey = false;
  bool shiftKey = false;
};

}  // namespace prism
