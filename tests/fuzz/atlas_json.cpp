// The TexturePacker JSON (hash and array) and Aseprite atlas readers, over
// any JSON text; the first byte picks whether frame durations are read.
#include "AtlasSupport.h"
#include "FuzzSupport.h"
#include "runtime/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  if (size == 0) return 0;
  const bool durations = data[0] & 1;
  rt::Value v;
  if (!rt::Json::tryParse(fuzz::text(data + 1, size - 1), v)) return 0;
  std::vector<fuzz::SavedRegion> regions;
  fuzz::attempt([&] { pixie::AtlasParsers::texturePackerJson(v, durations, fuzz::saveInto(regions)); });
  fuzz::touch(regions);
  return 0;
}
