// The debugging front ends accept every call of their interface by name, with
// any arguments: `acceptCalls` registers methods that do nothing with them,
// each returning null; `arg` and `argText` read an argument leniently (a
// missing one is null or empty, a number given for a name is its text).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "runtime/ClassBuilder.h"

namespace pixie {

template <class C>
void acceptCalls(rt::ClassBuilder<C>& c, std::initializer_list<const char*> names) {
  for (const char* name : names) c.methodArgs(name, [](C&, rt::Args) { return rt::Value(); });
}

// A binding that passes the arguments to `f` and returns null.
template <class C, class F>
std::function<rt::Value(C&, rt::Args)> noResult(F f) {
  return [f](C& o, rt::Args a) {
    f(o, a);
    return rt::Value();
  };
}

inline rt::Value arg(rt::Args a, size_t i) { return i < a.size() ? a[i] : rt::Value(); }
inline std::string argText(rt::Args a, size_t i) {
  return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string();
}

}  // namespace pixie
