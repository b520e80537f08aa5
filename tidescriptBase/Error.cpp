#include "tidescriptBase/Error.h"

#include "runtime/ClassBuilder.h"
#include "tidescriptBase/Printer.h"

namespace tidescriptBase {

std::string Error::toString() const { return Printer::errorToString(*this); }

void Error::raise() const {
  // The record raised is a copy on the heap: this one may live on the stack.
  throw rt::Exception(rt::Value(rt::make<Error>(*this)), toString());
}

void raiseValue(const rt::Value& v) { throw rt::Exception(v, v.toString()); }

RT_REFLECT(Error, "tidescriptBase.Error") {
  c.field("e", &Error::e)
      .field("pmin", &Error::pmin)
      .field("pmax", &Error::pmax)
      .field("origin", &Error::origin)
      .field("line", &Error::line)
      .method("toString", [](Error& e) { return e.toString(); })
      .constructor<rt::Value, int32_t, int32_t, rt::Value, int32_t>();
}

}  // namespace tidescriptBase
