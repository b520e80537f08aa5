// Shared reading of the export model's enumerations from script values: an
// enum value of the right enumeration gives its constructor index, a plain
// integer is taken as the index, anything else gives the fallback.
#pragma once

#include <cstdint>

#include "runtime/Enum.h"
#include "runtime/Value.h"

namespace pxanimate {

inline int32_t enumIndexOf(const rt::Value& v, const rt::EnumInfo& info, int32_t fallback) {
  int32_t i = fallback;
  if (v.isInt()) {
    i = v.asInt();
  } else if (rt::Object* o = v.asObject()) {
    if (auto* e = o->as<rt::EnumValue>(); e && e->enumInfo == &info) i = e->index;
  }
  return i >= 0 && i < int32_t(info.ctors.size()) ? i : fallback;
}

// A registered enumeration of constructors without parameters (or with the
// given arities), made once.
inline rt::EnumInfo* makeEnum(const char* name, std::vector<std::pair<std::string, int32_t>> ctors) {
  auto* info = new rt::EnumInfo(name, std::move(ctors));
  info->pin();
  rt::registry::addEnum(*info);
  return info;
}

}  // namespace pxanimate
