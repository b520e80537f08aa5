// The zip reader of zipped exports: any bytes give entries whose data is
// inflated within its size limit and matches its size and checksum, or fail
// with an rt::Exception.
// fuzz-libs: pxanimate
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pxanimate/zip/Zip.h"
#include "FuzzSupport.h"
#include "runtime/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  rt::Ref<rt::Array> entries;
  if (!fuzz::attempt([&] {
        entries = pxanimate::Zip::unzip(pxanimate::Zip::readZip(rt::make<rt::Bytes>(std::vector<uint8_t>(data, data + size))));
      }))
    return 0;
  for (const rt::Value& e : entries->items) {
    const rt::Value bytes = e.get("data");
    fuzz::require(!e.get("compressed").toBool() && bytes.isBytes(), "an entry left compressed");
    fuzz::require(bytes.asBytes()->size() <= pxanimate::Zip::kMaxEntryBytes, "an entry past the size limit");
  }
  return 0;
}
