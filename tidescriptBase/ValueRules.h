// ValueRules: how script values meet operators: the conversions of
// operands, the number-value rule, loose equality and ordering.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/Value.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API ValueRules {
 public:
  // An operand as a float: null 0, Booleans 1 or 0, text read like atof, other values 0.
  static double toFloat(const rt::Value& v) noexcept {
    if (v.isFloat()) return v.asFloat();
    if (v.isInt()) return v.asInt();
    return slowFloat(v);
  }
  // An operand as a 32-bit integer: floats truncated (NaN and out-of-range
  // values give -2147483648), text read like atoi, other values 0.
  static int32_t toInt(const rt::Value& v) noexcept {
    if (v.isInt()) return v.asInt();
    if (v.isFloat()) return floatToInt(v.asFloat());
    return slowInt(v);
  }
  static int32_t floatToInt(double d) noexcept {
    if (!(d >= -2147483648.0 && d < 2147483648.0)) return INT32_MIN;
    return int32_t(d);
  }
  // A float result as a value: whole numbers from -1 to 255 become integers.
  static rt::Value number(double d) noexcept {
    if (d >= -1 && d <= 255) {
      int32_t i = int32_t(d);
      if (double(i) == d) return rt::Value(i);
    }
    return rt::Value(d);
  }

  static bool looseEquals(const rt::Value& a, const rt::Value& b) noexcept;
  // Exactly true, the integer 1 and the float 1.0.
  static bool isTrue(const rt::Value& v) noexcept {
    if (v.isBool()) return v.asBool();
    if (v.isInt()) return v.asInt() == 1;
    if (v.isFloat()) return v.asFloat() == 1.0;
    return false;
  }
  static bool less(const rt::Value& a, const rt::Value& b) noexcept;
  static bool lessEq(const rt::Value& a, const rt::Value& b) noexcept;

 private:
  static double slowFloat(const rt::Value& v) noexcept;
  static int32_t slowInt(const rt::Value& v) noexcept;
};

}  // namespace tidescriptBase
