// The enumerations of the gamepad package as script values.
//
// Each is a C++ enum class with values 0..N-1; its record (an rt::EnumInfo
// under the dotted name) is made and registered once, when the program
// starts, and its values cross into scripts as that record's shared values.
// Reading one back takes an enum value of the same record or a plain index;
// anything else (null, another enum, an index out of range) reads as the
// fallback the type names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace pixie::gamepadEnum {

inline rt::EnumInfo* makeInfo(const char* fullName, std::initializer_list<const char*> names) {
  std::vector<std::pair<std::string, int32_t>> ctors;
  for (const char* n : names) ctors.emplace_back(n, 0);
  return new rt::EnumInfo(fullName, std::move(ctors));
}

// The index a value stands for, or -1.
inline int32_t indexOf(const rt::EnumInfo& info, const rt::Value& v) {
  int32_t i = -1;
  if (v.isInt())
    i = v.asInt();
  else if (rt::Object* o = v.asObject())
    if (auto* e = o->as<rt::EnumValue>(); e && e->enumInfo == &info) i = e->index;
  return i >= 0 && size_t(i) < info.ctors.size() ? i : -1;
}

}  // namespace pixie::gamepadEnum

// Declares the record accessor `Holder::info()` of enum E and its value traits.
#define PX_GAMEPAD_ENUM_TRAITS(E, Holder, Fallback)                                          \
  template <>                                                                                \
  struct rt::ValueTraits<E> {                                                                \
    static E from(const rt::Value& v) {                                                      \
      int32_t i = pixie::gamepadEnum::indexOf(Holder::info(), v);                            \
      return i < 0 ? Fallback : E(i);                                                        \
    }                                                                                        \
    static rt::Value to(E e) { return rt::Value(Holder::info().ctors[size_t(e)].instance); } \
    static const char* name() { return Holder::info().name.c_str(); }                        \
  };
