#include "prism/events/KeyboardEvent.h"

#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(KeyboardEvent, "prism.events.KeyboardEvent") {
  c.field("charCode", &KeyboardEvent::charCode)
      .field("keyCode", &KeyboardEvent::keyCode)
      .field("keyLocation", &KeyboardEvent::keyLocation)
      .field("altKey", &KeyboardEvent::altKey)
      .field("ctrlKey", &KeyboardEvent::ctrlKey)
      .field("shiftKey", &KeyboardEvent::shiftKey)
      .constructor<std::string, bool, bool, int32_t, int32_t>(
          {rt::Value(true), rt::Value(false), rt::Value(0), rt::Value(0)});
}

}  // namespace prism
