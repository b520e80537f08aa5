// LuaArgs: reading the arguments of a Lua API function: a missing or nil
// argument is null, and each reader applies the function's default.
#pragma once

#include <string>

#include "runtime/Value.h"

namespace game::luaargs {

inline rt::Value at(rt::Args a, size_t i) { return i < a.size() ? a[i] : rt::Value(); }
inline std::string text(rt::Args a, size_t i, const std::string& def = std::string()) {
  rt::Value v = at(a, i);
  return v.isNull() ? def : v.toString();
}
inline double number(rt::Args a, size_t i, double def = 0) {
  rt::Value v = at(a, i);
  return v.isNumber() ? v.toFloat() : def;
}
inline int32_t integer(rt::Args a, size_t i, int32_t def = 0) {
  rt::Value v = at(a, i);
  return v.isNumber() ? v.toInt() : def;
}
inline bool flag(rt::Args a, size_t i, bool def = false) {
  rt::Value v = at(a, i);
  return v.isNull() ? def : v.toBool();
}
// A list argument: anything but a list counts as missing.
inline rt::Value list(rt::Args a, size_t i) {
  rt::Value v = at(a, i);
  return v.isArray() ? v : rt::Value();
}

}  // namespace game::luaargs
