/*
 * Registers the event class with the runtime so that scripts can build it with up to five
 * arguments, each with a default, and reach its fields.
 */
#include "prism/net/IOErrorEvent.h"

#include "runtime/ClassBuilder.h"

using prism::IOErrorEvent;

RT_REFLECT(IOErrorEvent, "prism.events.IOErrorEvent") {
  c.field("text", &IOErrorEvent::text)
      .field("errorID", &IOErrorEvent::errorID)
      .staticProperty("IO_ERROR", [] { return std::string(IOErrorEvent::IO_ERROR); }, nullptr)
      .constructor<std::string, bool, bool, std::string, int32_t>(
          {rt::Value("ioError"), rt::Value(false), rt::Value(false), rt::Value(""), rt::Value(0)});
}
