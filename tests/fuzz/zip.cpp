// The zip archive reader, then inflating every entry it found.
// fuzz-libs: runtime
#include "FuzzSupport.h"
#include "runtime/io/BytesInput.h"
#include "runtime/zip/ZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  fuzz::attempt([&] {
    auto in = rt::make<rt::BytesInput>(rt::make<rt::Bytes>(std::vector<uint8_t>(data, data + size)));
    rt::ZipReader::unzip(rt::make<rt::ZipReader>(in)->read());
  });
  return 0;
}
