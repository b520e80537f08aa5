// PxEnumUtil: the small steps every engine enum of plain constructors shares:
// its record made and registered once, its values by index, and the index of
// a value that may be of another kind or absent.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Enum.h"

namespace pixie {

struct PX_PIXIE_API PxEnumUtil {
  // A new enum record of constructors without parameters, registered by its dotted name.
  static rt::EnumInfo* make(const char* fullName, std::initializer_list<const char*> names) {
    std::vector<std::pair<std::string, int32_t>> ctors;
    for (const char* n : names) ctors.emplace_back(n, 0);
    auto* info = new rt::EnumInfo(fullName, std::move(ctors));
    rt::registry::addEnum(*info);
    return info;
  }
  // The shared value of a constructor; an index out of range gives the fallback's.
  static const rt::Ref<rt::EnumValue>& byIndex(const rt::EnumInfo& e, int32_t index, int32_t fallback) {
    if (index < 0 || size_t(index) >= e.ctors.size()) index = fallback;
    return e.ctors[size_t(index)].instance;
  }
  // The index of a value of this enum; anything else (another enum, none) gives the fallback.
  static int32_t indexOf(const rt::EnumInfo& e, const rt::EnumValue* value, int32_t fallback) {
    return value && value->enumInfo == &e ? value->index : fallback;
  }
};

}  // namespace pixie
