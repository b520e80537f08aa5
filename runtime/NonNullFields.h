// Fields their owner reads in every frame without a check (a sprite's
// scale, the play state's note lists): a write by name (a script's, the
// debugger console's) may put another value of the field's kind there, never
// none. A null is refused as a value of the wrong kind, and the field keeps
// what it held.
#pragma once

#include <initializer_list>

#include "runtime/ClassInfo.h"
#include "runtime/Traits.h"

namespace rt {

// The named fields of `info`, all of type T, refuse null from then on.
template <class T>
void refuseNullWrites(ClassInfo& info, std::initializer_list<const char*> names, bool isStatic = false) {
  for (const char* name : names) {
    PropertyInfo& p = info.addProperty(name, isStatic);
    for (PropertyInfo::Setter* set : {&p.rawSet, &p.setter})
      if (*set)
        *set = [write = *set](Object* o, const Value& v) {
          if (v.isNull()) throwTypeError(v, ValueTraits<T>::name());
          write(o, v);
        };
  }
}

}  // namespace rt
