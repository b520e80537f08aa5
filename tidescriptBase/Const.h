// Const: the literal constants of the syntax tree (CInt, CFloat, CString).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Enum.h"
#include "runtime/Value.h"

namespace tidescriptBase {

struct PX_TIDESCRIPTBASE_API Const {
  enum Kind : uint8_t { CInt, CFloat, CString };

  Kind kind = CInt;
  int32_t i = 0;
  double f = 0;
  std::string s;
  rt::Value extra;  // the second argument of CString; never given a value

  static Const ofInt(int32_t v) { Const c; c.kind = CInt; c.i = v; return c; }
  static Const ofFloat(double v) { Const c; c.kind = CFloat; c.f = v; return c; }
  static Const ofString(std::string v) { Const c; c.kind = CString; c.s = std::move(v); return c; }

  // Equal in kind and arguments (the token comparison of the parser).
  bool operator==(const Const& o) const noexcept;

  // The union "tidescriptBase.Const" and the conversions of a constant to and from its values.
  static rt::EnumInfo& info();
  rt::Value toValue() const;
  static Const fromValue(const rt::Value& v);
};

}  // namespace tidescriptBase
