// IOErrorEvent: "ioError", with the reason as text.
#pragma once

#include <string>

#include "prism/events/Event.h"

namespace prism {

class PX_PRISM_API IOErrorEvent : public Event {
  RT_CLASS(IOErrorEvent, Event)

 public:
  static constexpr const char* IO_ERROR = "ioError";
  // With no arguments this gives type "ioError", empty text and errorID 0; the base class takes
  // the first three, the last two stay here.
  explicit IOErrorEvent(std::string type = IO_ERROR, bool bubbles = false, bool cancelable = false,
                        std::string text = {}, int32_t id = 0)
      : Event(std::move(type), bubbles, cancelable), text(std::move(text)), errorID(id) {}
  std::string text;
  int32_t errorID = 0;
  // The error number is left out of this text.
  std::string toString() const override { return "[IOErrorEvent type=\"" + type + "\" text=\"" + text + "\"]"; }
};

}  // namespace prism
