#include "runtime/StdLib.h"

#include "runtime/json/Json.h"
#include "runtime/xml/Xml.h"

namespace rt {

void StdLib::init() {
  Json::staticClass();
  Xml::staticClass();
}

}  // namespace rt
