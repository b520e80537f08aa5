// Zip: reads the entries of a zipped animation export and inflates them.
//
// The archive is untrusted mod input: an entry may not inflate past
// `kMaxEntryBytes`, its inflated size must be the size its header gives, and
// its checksum must match; otherwise reading fails with an rt::Exception
// that the loaders report. Nothing is kept between calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/io/BytesInput.h"
#include "runtime/time/Date.h"
#include "runtime/zip/ZipReader.h"

namespace pxanimate {

class PX_PXANIMATE_API Zip : public rt::Object {
  RT_CLASS(Zip, rt::Object)

 public:
  static constexpr size_t kMaxEntryBytes = size_t(128) << 20;
  // The most bytes one archive's entries hold together, read or inflated.
  static constexpr size_t kMaxTotalBytes = size_t(256) << 20;

  explicit Zip(rt::Ref<rt::BytesInput> in = nullptr);

  rt::Ref<rt::BytesInput> i;
  rt::Ref<rt::ZipReader> reader;

  rt::Ref<rt::Array> read();
  rt::Value readEntryHeader();
  rt::Ref<rt::Array> readExtraFields(int32_t length);
  rt::Ref<rt::Date> readZipDate();

  // The archive's entries in archive order (entries whose sizes follow
  // their data come back inflated).
  static rt::Ref<rt::Array> readZip(rt::Ref<rt::Bytes> bytes);
  // Inflates every compressed entry in place, checks every entry's size and
  // checksum, and returns the same list.
  static rt::Ref<rt::Array> unzip(rt::Ref<rt::Array> entries);
};

}  // namespace pxanimate
