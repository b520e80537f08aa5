/*
 * Exposes the text event to scripts, with its text as a plain read-write field.
 */
#include "prism/events/TextEvent.h"

#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(TextEvent, "prism.events.TextEvent") {
  c.field("text", &TextEvent::text)
      .constructor<std::string, bool, bool, std::string>({rt::Value(true), rt::Value(false), rt::Value("")});
}

}  // namespace prism
