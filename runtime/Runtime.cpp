#include "runtime/Runtime.h"

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/ClassInfo.h"
#include "runtime/Enum.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/StdLib.h"

namespace rt {

void Runtime::init() {
  Object::staticClass();
  ClassInfo::staticClass();
  Array::staticClass();
  Record::staticClass();
  Function::staticClass();
  Bytes::staticClass();
  EnumInfo::staticClass();
  EnumValue::staticClass();
  StdLib::init();
}

}  // namespace rt
