// Error: the one failure record of the interpreter: a kind (ErrorDef), the
// characters of the construct concerned, the script's name and the line.
// Its text is "origin:line: message".
#pragma once

#include <cstdint>

#include "runtime/Exception.h"
#include "runtime/Object.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API Error final : public rt::Object {
  RT_CLASS(Error, rt::Object)

 public:
  Error() = default;
  Error(rt::Value e, int32_t pmin, int32_t pmax, rt::Value origin, int32_t line)
      : e(std::move(e)), pmin(pmin), pmax(pmax), origin(std::move(origin)), line(line) {}

  std::string toString() const override;

  rt::Value e;       // an ErrorDef value
  int32_t pmin = 0;
  int32_t pmax = 0;
  rt::Value origin;  // a string, or null
  int32_t line = 0;

  // Raises the record: an rt::Exception whose value is the record and whose message is its text.
  [[noreturn]] void raise() const;
};

// A value raised by a script or the interpreter: what a script's catch
// receives is `value()`; the message is its text.
[[noreturn]] PX_TIDESCRIPTBASE_API void raiseValue(const rt::Value& v);

}  // namespace tidescriptBase
