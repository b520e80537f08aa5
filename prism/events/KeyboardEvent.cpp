/*
 * Exposes keyboard events to scripts and formats them as text with both the character and the key
 * code, as decimal numbers.
 */
#include "prism/events/KeyboardEvent.h"

#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(KeyboardEvent, "prism.events.KeyboardEvent") {
  // The three trailing constructor flags are ctrlKey, altKey and shiftKey, in that order, which
  // differs from the order of the fields here. commandKey can be set only as a field.
  c.field("charCode", &KeyboardEvent::charCode)
      .field("keyCode", &KeyboardEvent::keyCode)
      .field("keyLocation", &KeyboardEvent::keyLocation)
      .field("altKey", &KeyboardEvent::altKey)
      .field("ctrlKey", &KeyboardEvent::ctrlKey)
      .field("shiftKey", &KeyboardEvent::shiftKey)
      .field("commandKey", &KeyboardEvent::commandKey)
      .constructor<std::string, bool, bool, int32_t, int32_t, int32_t, bool, bool, bool>(
          {rt::Value(true), rt::Value(false), rt::Value(0), rt::Value(0), rt::Value(0), rt::Value(false),
           rt::Value(false), rt::Value(false)});
}

std::string KeyboardEvent::toString() const {
  return "[KeyboardEvent type=\"" + type + "\" charCode=" + std::to_string(charCode) +
         " keyCode=" + std::to_string(keyCode) + "]";
}

}  // namespace prism
