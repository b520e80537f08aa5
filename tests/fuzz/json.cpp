// The strict JSON reader: any text is read or refused, by the quick reader
// exactly as by the general one (the same values, kinds and bits, or the same
// message); what is read writes back to text that reads again to the same text.
// fuzz-libs: runtime
#include "FuzzSupport.h"
#include "runtime/json/Json.h"
#include "tests/support/SameValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = fuzz::text(data, size);
  rt::Value v, general;
  std::string err, generalErr;
  const bool ok = rt::Json::tryParse(text, v, &err);
  fuzz::require(ok == rt::Json::tryParseGeneral(text, general, &generalErr), "the readers disagree on reading it");
  fuzz::require(err == generalErr, "the readers give other messages");
  fuzz::require(pxtest::sameValue(v, general), "the readers read other values");
  if (!ok) return 0;
  std::string once = rt::Json::stringify(v);
  rt::Value again;
  fuzz::require(rt::Json::tryParse(once, again, &err), "written JSON does not read back");
  fuzz::require(rt::Json::stringify(again) == once, "written JSON reads back differently");
  return 0;
}
