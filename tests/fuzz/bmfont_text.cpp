// The AngelCode bitmap-font text reader ("info face=... size=..." lines).
#include "FuzzSupport.h"
#include "pixie/graphics/frames/bmfont/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  fuzz::attempt([&] { (void)pixie::BMFont::fromText(fuzz::text(data, size)); });
  return 0;
}
