// BaseTypes: the classes scripts name Bool, Int, Float, String and Dynamic.
// Plain values are not instances of reflected classes, so these records
// stand for their kinds: "x is Int" asks for an integer, "x is Dynamic" for
// any value but null.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API BaseTypes {
 public:
  static rt::ClassInfo& boolClass();
  static rt::ClassInfo& intClass();
  static rt::ClassInfo& floatClass();
  static rt::ClassInfo& stringClass();
  static rt::ClassInfo& dynamicClass();

  // Whether v is an instance of cls (its subclasses included), the classes above too.
  static bool isInstance(const rt::Value& v, const rt::ClassInfo& cls) noexcept;
};

}  // namespace tidescriptBase
