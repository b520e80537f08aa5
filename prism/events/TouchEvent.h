// TouchEvent: one touch point beginning, moving or ending.
#pragma once

#include <cstdint>

#include "prism/events/Event.h"

namespace prism {

// Describes one touch point. Like mouse events it bubbles by default, and several fingers are told
// apart by touchPointID, which the text form prints.
class PX_PRISM_API TouchEvent : public Event {
  RT_CLASS(TouchEvent, Event)

 public:
  static constexpr const char* TOUCH_BEGIN = "touchBegin";
  static constexpr const char* TOUCH_MOVE = "touchMove";
  static constexpr const char* TOUCH_END = "touchEnd";
  static constexpr const char* TOUCH_OVER = "touchOver";
  static constexpr const char* TOUCH_OUT = "touchOut";
  static constexpr const char* TOUCH_TAP = "touchTap";

  // Stage position and modifier keys are not among the arguments. They stay zero and false until
  // the sender assigns them.
  explicit TouchEvent(std::string type = {}, bool bubbles = true, bool cancelable = false, int32_t touchPointID = 0,
                      bool isPrimaryTouchPoint = false, double localX = 0, double localY = 0, double sizeX = 0,
                      double sizeY = 0, double pressure = 0)
      : Event(std::move(type), bubbles, cancelable), touchPointID(touchPointID), isPrimaryTouchPoint(isPrimaryTouchPoint),
        localX(localX), localY(localY), sizeX(sizeX), sizeY(sizeY), pressure(pressure) {}

  // The default 0 is an ordinary integer and does not by itself mark the id as unset.
  int32_t touchPointID = 0;
  bool isPrimaryTouchPoint = false;
  // Both pairs are plain values; setting the local position does not move the stage position.
  double localX = 0, localY = 0, stageX = 0, stageY = 0;
  double sizeX = 0, sizeY = 0;
  double pressure = 0;
  bool ctrlKey = false, altKey = false, shiftKey = false;
  std::string toString() const override;
};

}  // namespace prism
