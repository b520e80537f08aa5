// Fuzz harness of the lenient JSON reader: any bytes either read into a value
// or fail with a positioned message, never crash; what was read is written
// back with both styles. References can make cycles, which the harness
// breaks afterwards so that a leak report means a real leak.
// fuzz-libs: laxjson
#include <cstddef>
#include <cstdint>
#include <string>

#include "laxjson/LaxJSON.h"
#include "laxjson/LaxJSONParser.h"
#include "laxjson/LaxJsonClasses.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/Runtime.h"

namespace {

void breakCycles(laxjson::LaxJSONParser& parser) {
  for (const rt::Value& obj : parser.cache->items) {
    if (obj.isRecord()) {
      for (const std::string& key : obj.asRecord()->keys()) obj.asRecord()->remove(key);
    } else if (obj.isObject()) {
      for (const std::string& name : rt::reflect::fields(obj)) {
        try {
          rt::reflect::setField(obj, name, rt::Value());
        } catch (const rt::Exception&) {
        }
      }
    }
  }
  parser.cache->items.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    rt::Runtime::init();
    laxjson::LaxJsonClasses::registerAll();
    return true;
  }();
  (void)ready;
  auto parser = rt::make<laxjson::LaxJSONParser>(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  try {
    rt::Value v = parser->doParse();
    for (const char* style : {"", "fancy"}) {
      try {
        laxjson::LaxJSON::encode(v, rt::Value(style));
      } catch (const rt::Exception&) {
      }
    }
  } catch (const rt::Exception& e) {
    // Reader errors carry their position; errors of objects made by name pass as they are.
    (void)e.message();
  }
  breakCycles(*parser);
  return 0;
}
