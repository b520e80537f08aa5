// The AngelCode bitmap-font binary reader ("BMF" and blocks). Inputs get the
// signature put in front, so the fuzzer works on the blocks.
#include "FuzzSupport.h"
#include "pixie/graphics/frames/bmfont/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  std::vector<uint8_t> bytes = {'B', 'M', 'F'};
  if (size >= 3 && data[0] == 'B' && data[1] == 'M' && data[2] == 'F') bytes.clear();
  bytes.insert(bytes.end(), data, data + size);
  fuzz::attempt([&] { (void)pixie::BMFont::fromBytes(rt::make<rt::Bytes>(std::move(bytes))); });
  return 0;
}
