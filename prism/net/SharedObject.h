// SharedObject: a named object of fields that the platform keeps for the
// application between runs, and the platform's error type.
//
// The bare platform object only holds the fields; a store that knows where
// its files live (the engine's save store) subclasses it and replaces `flush`
// and `clear`. Class names met while reading stored values go through
// `resolveClass`, which also accepts the package names of older files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "prism/events/EventDispatcher.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"

namespace prism {

// The platform's error: what platform operations throw for a refused request.
class PX_PRISM_API Error : public rt::Exception {
 public:
  explicit Error(std::string message) : rt::Exception(std::move(message)) {}
};

// What a flush reports.
struct PX_PRISM_API SharedObjectFlushStatus {
  static constexpr int32_t FLUSHED = 0;  // the data is stored (or nothing needed storing)
  static constexpr int32_t PENDING = 1;  // the data could not be stored
};

class PX_PRISM_API SharedObject : public EventDispatcher {
  RT_CLASS(SharedObject, EventDispatcher)

 public:
  SharedObject();

  // The stored fields.
  rt::Ref<rt::Record> data;
  std::string __localPath;
  std::string __name;

  // Starts over with no fields.
  virtual void clear();
  // The bare object has nowhere to write: it reports PENDING.
  virtual int32_t flush(int32_t minDiskSpace = 0);

  // The class of a stored class name, old package prefixes mapped to "prism.";
  // null when no such class is registered.
  static rt::ClassInfo* resolveClass(std::string_view name);
  // The same mapping on the name alone.
  static std::string modernClassName(std::string_view name);
};

}  // namespace prism
