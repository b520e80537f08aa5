// FullScreenEvent: the stage entering or leaving full screen, and whether the
// full screen takes keyboard input.
#pragma once

#include "prism/events/Event.h"

namespace prism {

class PX_PRISM_API FullScreenEvent : public Event {
  RT_CLASS(FullScreenEvent, Event)

 public:
  static constexpr const char* FULL_SCREEN = "fullScreen";

  explicit FullScreenEvent(std::string type = FULL_SCREEN, bool bubbles = false, bool cancelable = false,
                           bool fullScreen = false, bool interactive = false)
      : Event(std::move(type), bubbles, cancelable), fullScreen(fullScreen), interactive(interactive) {}

  bool fullScreen = false;
  bool interactive = false;
  std::string toString() const override;
};

}  // namespace prism
