// The SpriteSheetPacker text atlas reader.
#include "AtlasSupport.h"
#include "FuzzSupport.h"

// Reads the input as atlas text, then touches the collected regions, including any saved before a
// failed read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  std::vector<fuzz::SavedRegion> regions;
  fuzz::attempt([&] { pixie::AtlasParsers::spriteSheetPacker(fuzz::text(data, size), fuzz::saveInto(regions)); });
  fuzz::touch(regions);
  return 0;
}
