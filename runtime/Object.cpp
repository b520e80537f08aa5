#include "runtime/Object.h"

#include <cstdio>

#include "runtime/ClassBuilder.h"

namespace rt {

ClassInfo& Object::staticClass() {
  static ClassInfo* slot = nullptr;
  if (!slot) {
    slot = new ClassInfo("Object", nullptr);
    slot->pin();
    slot->finish();
    registry::addClass(*slot);
  }
  return *slot;
}

std::string Object::toString() const { return classInfo().name; }

bool Object::isInstanceOf(const ClassInfo& cls) const { return classInfo().isSubclassOf(cls); }

}  // namespace rt
