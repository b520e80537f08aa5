// The strict JSON reader: any text is read or refused; what is read writes
// back to text that reads again to the same text.
// fuzz-libs: runtime
#include "FuzzSupport.h"
#include "runtime/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  rt::Value v;
  std::string err;
  if (!rt::Json::tryParse(fuzz::text(data, size), v, &err)) return 0;
  std::string once = rt::Json::stringify(v);
  rt::Value again;
  fuzz::require(rt::Json::tryParse(once, again, &err), "written JSON does not read back");
  fuzz::require(rt::Json::stringify(again) == once, "written JSON reads back differently");
  return 0;
}
