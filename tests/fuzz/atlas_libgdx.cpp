// The LibGDX text atlas reader and its "key: x, y" line reader.
#include "AtlasSupport.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = fuzz::text(data, size);
  std::vector<fuzz::SavedRegion> regions;
  fuzz::attempt([&] { pixie::AtlasParsers::libGdx(text, fuzz::saveInto(regions)); });
  fuzz::touch(regions);
  (void)pixie::AtlasParsers::getDimensions(text.substr(0, text.find('\n')));
  return 0;
}
