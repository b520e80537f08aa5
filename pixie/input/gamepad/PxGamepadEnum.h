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

// After the enum E (in namespace pixie): the holder of its record, Holder::info(),
// and its value traits, reading anything unknown as Fallback.
#define PX_GAMEPAD_ENUM(E, Holder, Fallback)                                                        \
  namespace pixie {                                                                                  \
  struct PX_PIXIE_API Holder {                                                                     \
    static rt::EnumInfo& info();                                                                     \
  };                                                                                                 \
  }                                                                                                  \
  template <>                                                                                        \
  struct rt::ValueTraits<pixie::E> {                                                                 \
    static pixie::E from(const rt::Value& v) {                                                       \
      int32_t i = pixie::gamepadEnum::indexOf(pixie::Holder::info(), v);                             \
      return i < 0 ? pixie::E::Fallback : pixie::E(i);                                               \
    }                                                                                                \
    static rt::Value to(pixie::E e) { return rt::Value(pixie::Holder::info().ctors[size_t(e)].instance); } \
    static const char* name() { return pixie::Holder::info().name.c_str(); }                        \
  };

// In the enum's source (in namespace pixie): its record under the dotted
// name with the value names in order, made and registered at start-up so
// scripts find it before any gamepad uses it.
#define PX_GAMEPAD_ENUM_INFO(Holder, fullName, ...)                                 \
  rt::EnumInfo& Holder::info() {                                                    \
    static rt::EnumInfo* e = gamepadEnum::makeInfo(fullName, {__VA_ARGS__});        \
    return *e;                                                                      \
  }                                                                                 \
  [[maybe_unused]] static const rt::EnumInfo& Holder##Registered = Holder::info();
