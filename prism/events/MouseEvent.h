// MouseEvent: buttons, movement, wheel and pointer over/out of display objects.
#pragma once

#include <cstdint>

#include "prism/events/Event.h"

namespace prism {

// Carries the pointer state for one mouse event. It bubbles by default and is not cancelable by
// default.
class PX_PRISM_API MouseEvent : public Event {
  RT_CLASS(MouseEvent, Event)

 public:
  // The dispatcher matches types by exact, case-sensitive string comparison, so listeners and
  // senders should share these constants.
  static constexpr const char* CLICK = "click";
  static constexpr const char* DOUBLE_CLICK = "doubleClick";
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_OVER = "mouseOver";
  static constexpr const char* MOUSE_OUT = "mouseOut";
  static constexpr const char* ROLL_OVER = "rollOver";
  static constexpr const char* ROLL_OUT = "rollOut";
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  static constexpr const char* MIDDLE_CLICK = "middleClick";
  static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
  static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
  static constexpr const char* RIGHT_CLICK = "rightClick";
  static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
  static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";

  // Takes the local position, wheel delta and button state. Stage position, modifier keys,
  // clickCount and relatedObject start at zero, false or null, and the sender assigns them before
  // dispatching.
  explicit MouseEvent(std::string type = {}, bool bubbles = true, bool cancelable = false, double localX = 0,
                      double localY = 0, int32_t delta = 0, bool buttonDown = false)
      : Event(std::move(type), bubbles, cancelable), localX(localX), localY(localY), delta(delta), buttonDown(buttonDown) {}

  double localX = 0, localY = 0;
  // Stored separately and not derived from localX and localY, so whoever changes one pair must
  // update the other.
  double stageX = 0, stageY = 0;
  int32_t delta = 0;  // wheel steps, positive away from the user
  bool buttonDown = false;
  bool ctrlKey = false, altKey = false, shiftKey = false, commandKey = false;
  int32_t clickCount = 0;
  // Null unless the sender sets it; while set, it keeps that object alive.
  rt::Ref<rt::Object> relatedObject;
  std::string toString() const override;
};

}  // namespace prism
