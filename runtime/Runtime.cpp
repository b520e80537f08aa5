#include "runtime/Runtime.h"

#include "runtime/ClassInfo.h"
#include "runtime/RuntimeClasses.h"
#include "runtime/StdLib.h"

namespace rt {

void Runtime::init() {
  // The two roots are described by hand rather than reflected.
  Object::staticClass();
  ClassInfo::staticClass();
  RuntimeClasses::registerAll();
  StdLib::init();
}

}  // namespace rt
