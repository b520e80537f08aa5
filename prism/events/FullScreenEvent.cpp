/*
 * Exposes the full screen event to scripts and gives it a readable text form that spells both
 * flags as true or false.
 */
#include "prism/events/FullScreenEvent.h"

#include "runtime/ClassBuilder.h"

namespace prism {

std::string FullScreenEvent::toString() const {
  return "[FullScreenEvent type=\"" + type + "\" fullScreen=" + (fullScreen ? "true" : "false") +
         " interactive=" + (interactive ? "true" : "false") + "]";
}

}  // namespace prism

using prism::FullScreenEvent;

RT_REFLECT(FullScreenEvent, "prism.events.FullScreenEvent") {
  // All five arguments have defaults, so a script can construct the event with none and gets type
  // "fullScreen".
  c.field("fullScreen", &FullScreenEvent::fullScreen)
      .field("interactive", &FullScreenEvent::interactive)
      .constructor<std::string, bool, bool, bool, bool>(
          {rt::Value(FullScreenEvent::FULL_SCREEN), rt::Value(false), rt::Value(false), rt::Value(false),
           rt::Value(false)});
}
