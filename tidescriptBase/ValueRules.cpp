/*
 * Implements the slower operand conversions and the equality and ordering of script values. Each
 * operand is sorted into a coarse class, and the pair of classes picks the rule: numbers by value,
 * texts by content, a text against an object through the object's toString. Nulls are settled
 * before any class is looked at. Text work is reported to Interp by length before most direct
 * reads of a string.
 */
#include "tidescriptBase/ValueRules.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "runtime/Enum.h"
#include "runtime/Function.h"
#include "tidescriptBase/Interp.h"

namespace tidescriptBase {

double ValueRules::slowFloat(const rt::Value& v) noexcept {
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isString()) {
    Interp::workedOnText(v.asString().size());  // its digits are read to their end
    // Parsing stops at the first character that doesn't fit: "2.5x" gives 2.5 and "abc" gives 0.
    return std::strtod(v.asString().c_str(), nullptr);
  }
  return 0;
}

int32_t ValueRules::slowInt(const rt::Value& v) noexcept {
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isString()) {
    Interp::workedOnText(v.asString().size());
    // Going through uint32_t keeps the low 32 bits, so where long has 64 bits "4294967297" gives
    // 1, while the same number as a float gives INT32_MIN.
    return int32_t(uint32_t(std::strtol(v.asString().c_str(), nullptr, 10)));
  }
  return 0;
}

namespace {

enum class Class { IntLike, Float, String, Other };

// Null would land in Other too, so callers must rule it out first.
Class classOf(const rt::Value& v) noexcept {
  switch (v.kind()) {
    case rt::Kind::Bool:
    case rt::Kind::Int: return Class::IntLike;
    case rt::Kind::Float: return Class::Float;
    case rt::Kind::String: return Class::String;
    default: return Class::Other;
  }
}

// Only for values of class IntLike; anything else that isn't a Bool is read with asInt.
int32_t intLike(const rt::Value& v) noexcept { return v.isBool() ? (v.asBool() ? 1 : 0) : v.asInt(); }
double numeric(const rt::Value& v) noexcept { return v.isFloat() ? v.asFloat() : intLike(v); }
bool isNumeric(Class c) noexcept { return c == Class::IntLike || c == Class::Float; }

// -1, 0 or 1 for two values of the same comparable class; 2 when they cannot be compared.
int compare(const rt::Value& a, const rt::Value& b) {
  Class ca = classOf(a), cb = classOf(b);
  if (ca == Class::IntLike && cb == Class::IntLike) {
    int32_t x = intLike(a), y = intLike(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (isNumeric(ca) && isNumeric(cb)) {
    double x = numeric(a), y = numeric(b);
    // The result 2 makes both less and lessEq false when either side is NaN.
    if (std::isnan(x) || std::isnan(y)) return 2;
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (ca == Class::String && cb == Class::String) {
    Interp::workedOnText(std::min(a.asString().size(), b.asString().size()));
    return a.asString().compare(b.asString()) < 0 ? -1 : (a.asString() == b.asString() ? 0 : 1);
  }
  if (ca == Class::String && cb == Class::Other) {
    std::string t = b.toString();
    return a.asString() < t ? -1 : (a.asString() == t ? 0 : 1);
  }
  if (ca == Class::Other && cb == Class::String) {
    std::string t = a.toString();
    return t < b.asString() ? -1 : (t == b.asString() ? 0 : 1);
  }
  // Objects are ordered by address, which says nothing about their contents.
  if (ca == Class::Other && cb == Class::Other) {
    const void* x = a.asObject();
    const void* y = b.asObject();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return 2;  // a number against a string or an object
}

}  // namespace

bool ValueRules::looseEquals(const rt::Value& a, const rt::Value& b) noexcept {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  Class ca = classOf(a), cb = classOf(b);
  if (ca == Class::IntLike && cb == Class::IntLike) return intLike(a) == intLike(b);
  if (isNumeric(ca) && isNumeric(cb)) return numeric(a) == numeric(b);
  if (ca == Class::String && cb == Class::String) {
    // Texts of one length are compared to their first difference.
    if (a.asString().size() == b.asString().size()) Interp::workedOnText(a.asString().size());
    return a.asString() == b.asString();
  }
  // Pairs of numbers have returned by now, so a number never equals a text: 5 and "5" differ.
  if (isNumeric(ca) || isNumeric(cb)) return false;
  // toString may throw, and an exception leaving a noexcept function would end the program.
  try {
    if (ca == Class::String) return a.asString() == b.toString();
    if (cb == Class::String) return a.toString() == b.asString();
  } catch (...) {
    return false;
  }
  // Enums and functions use their own equals, so distinct objects can match; other objects must be
  // the same one.
  if (a.isEnum() && b.isEnum()) return a.asEnum()->equals(*b.asEnum());
  if (a.isFunction() && b.isFunction()) return a.asFunction()->equals(*b.asFunction());
  return a.asObject() == b.asObject();
}

bool ValueRules::less(const rt::Value& a, const rt::Value& b) noexcept {
  if (a.isNull() || b.isNull()) return false;
  try {
    return compare(a, b) == -1;
  } catch (...) {
    return false;
  }
}

bool ValueRules::lessEq(const rt::Value& a, const rt::Value& b) noexcept {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  try {
    int c = compare(a, b);
    // Testing for c <= 0 would do the same; 2 must stay excluded.
    return c == -1 || c == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace tidescriptBase
