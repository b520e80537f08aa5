// The debugging front ends accept every call of their interface by name and
// do nothing with it: this registers such methods, each returning null.
#pragma once

#include <initializer_list>

#include "runtime/ClassBuilder.h"

namespace pixie {

template <class C>
void acceptCalls(rt::ClassBuilder<C>& c, std::initializer_list<const char*> names) {
  for (const char* name : names) c.methodArgs(name, [](C&, rt::Args) { return rt::Value(); });
}

}  // namespace pixie
