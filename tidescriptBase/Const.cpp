/*
 * Compares literal constants and converts them to and from values of a union that scripts can
 * hold. Both conversions and the list in info() rely on the same constructor order as Kind, so the
 * three must change together.
 */
#include "tidescriptBase/Const.h"

#include <cmath>

#include "runtime/Exception.h"

namespace tidescriptBase {

bool Const::operator==(const Const& o) const noexcept {
  if (kind != o.kind) return false;
  switch (kind) {
    case CInt: return i == o.i;
    // NaN is unequal to itself, so without the second test a NaN constant would never match its
    // own copy.
    case CFloat: return f == o.f || (std::isnan(f) && std::isnan(o.f));
    case CString: return s == o.s;
  }
  return false;
}

rt::EnumInfo& Const::info() {
  static rt::EnumInfo* e = new rt::EnumInfo("tidescriptBase.Const", {{"CInt", 1}, {"CFloat", 1}, {"CString", 2}});
  return *e;
}

rt::Value Const::toValue() const {
  switch (kind) {
    case CInt: return rt::Value(info().create(CInt, {rt::Value(i)}));
    case CFloat: return rt::Value(info().create(CFloat, {rt::Value(f)}));
    case CString: return rt::Value(info().create(CString, {rt::Value(s), extra}));
  }
  return rt::Value();
}

Const Const::fromValue(const rt::Value& v) {
  // info() returns one shared object, so its address identifies the union; an index from another
  // union would mean something else.
  if (!v.isEnum() || v.asEnum()->enumInfo != &info()) throw rt::Exception("Not a tidescriptBase.Const: " + v.toString());
  const rt::EnumValue& e = *v.asEnum();
  switch (e.index) {
    case CInt: return ofInt(e.params[0].toInt());
    case CFloat: return ofFloat(e.params[0].toFloat());
    default: {
      // A null argument turns into the four letters "null", not into an empty string.
      Const c = ofString(e.params[0].isNull() ? std::string("null") : e.params[0].toString());
      c.extra = e.params[1];
      return c;
    }
  }
}

}  // namespace tidescriptBase
