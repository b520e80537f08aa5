// TextEvent: "textInput" on the stage (or the focused object): the text a
// key press (or the input method) typed, as UTF-8. The window sends it only
// while its text input is switched on (keel::Window::textInput).
#pragma once

#include <string>

#include "prism/events/Event.h"

namespace prism {

class PX_PRISM_API TextEvent : public Event {
  RT_CLASS(TextEvent, Event)

 public:
  static constexpr const char* TEXT_INPUT = "textInput";

  explicit TextEvent(std::string type = {}, bool bubbles = true, bool cancelable = false, std::string text = {})
      : Event(std::move(type), bubbles, cancelable), text(std::move(text)) {}

  std::string text;
  std::string toString() const override { return "[TextEvent type=\"" + type + "\" text=\"" + text + "\"]"; }
};

}  // namespace prism
