// ZipReader: reads the entries of a ZIP archive front to back.
//
// Local file headers are read one after another up to the central directory
// or the end record. Methods 0 (stored) and 8 (deflate) and the flag bits 1,
// 2, 3 and 11 are accepted. An entry whose sizes follow its data (bit 3) is
// inflated while reading and comes back uncompressed. Each entry is a Record:
// fileName, fileSize, fileTime (a Date), compressed, dataSize, data (Bytes),
// crc32, extraFields (list of { tag: Int, data: Bytes }).
#pragma once

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/io/BytesInput.h"
#include "runtime/time/Date.h"
#include "runtime/zip/Deflate.h"

namespace rt {

class PX_RUNTIME_API ZipReader final : public Object {
  RT_CLASS(ZipReader, Object)

 public:
  // `entryLimit`: the most bytes an entry whose sizes follow its data may
  // inflate to while it is read (larger ones fail as broken data);
  // `totalLimit`: the most bytes all entries read hold together.
  explicit ZipReader(Ref<BytesInput> in, size_t entryLimit = Deflate::kDefaultLimit,
                     size_t totalLimit = Deflate::kDefaultLimit);

  // Every entry in archive order. Throws rt::Exception on data that is no
  // archive ("Invalid Zip Data"), unsupported flags or compression.
  Ref<Array> read();
  // The next entry, or null at the central directory or the end record.
  Value readEntryHeader();
  Ref<Array> readExtraFields(int32_t length);
  Ref<Date> readZipDate();

  // Inflates every compressed entry of the list in place: data, compressed, dataSize.
  static Ref<Array> unzip(const Ref<Array>& entries);

 private:
  // Counts an entry's bytes into the archive's total; throws past the limit.
  void count(size_t bytes);
  Ref<BytesInput> in_;
  size_t entryLimit_;
  size_t totalLimit_;
  size_t total_ = 0;
};

}  // namespace rt
