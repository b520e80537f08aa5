// The zip reader of zipped exports: any bytes give entries whose data is
// inflated within its size limit and matches its size and checksum, or fail
// with an rt::Exception.
// fuzz-libs: game
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pxanimate/zip/Zip.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (rt::Runtime::init(), true);
  (void)ready;
  try {
    rt::Ref<rt::Array> entries =
        pxanimate::Zip::unzip(pxanimate::Zip::readZip(rt::make<rt::Bytes>(std::vector<uint8_t>(data, data + size))));
    for (const rt::Value& e : entries->items) {
      const rt::Value bytes = e.get("data");
      if (e.get("compressed").toBool() || !bytes.isBytes() || bytes.asBytes()->size() > pxanimate::Zip::kMaxEntryBytes)
        __builtin_trap();
    }
  } catch (const rt::Exception&) {
  }
  return 0;
}
