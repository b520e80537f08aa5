#include "runtime/StdLib.h"

#include "runtime/json/Json.h"

namespace rt {

void StdLib::init() {
  Json::staticClass();
}

}  // namespace rt
