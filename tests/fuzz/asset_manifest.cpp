// The asset manifest reader (a JSON description of a library's assets).
// fuzz-libs: keel
#include "FuzzSupport.h"
#include "keel/assets/AssetManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  std::string err;
  fuzz::attempt([&] { (void)keel::AssetManifest::parse(fuzz::text(data, size), "root", &err); });
  return 0;
}
