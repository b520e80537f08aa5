// Raw DEFLATE streams; the first four bytes are the declared size a zip
// entry would give, the rest the stream.
// fuzz-libs: runtime
#include "FuzzSupport.h"
#include "runtime/zip/Deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  if (size < 4) return 0;
  const size_t hint = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
  fuzz::attempt([&] {
    size_t used = 0;
    std::vector<uint8_t> out = rt::Deflate::uncompress(data + 4, size - 4, hint, rt::Deflate::kDefaultLimit, &used);
    fuzz::require(used <= size - 4, "the stream took more bytes than it was given");
  });
  return 0;
}
