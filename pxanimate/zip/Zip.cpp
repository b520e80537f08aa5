/*
 * Reads a zip archive in two steps that share one list of entry records. readZip parses the
 * archive through a ZipReader held to the size limits; unzip then inflates and checks those
 * records in place. The first bad entry throws, and the entries before it stay inflated.
 */
#include "pxanimate/zip/Zip.h"

#include <zlib.h>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/zip/Deflate.h"

namespace pxanimate {

RT_REFLECT(Zip, "pxanimate.zip.Zip") {
  c.field("i", &Zip::i)
      .field("reader", &Zip::reader)
      .method("read", &Zip::read)
      .method("readEntryHeader", &Zip::readEntryHeader)
      .method("readExtraFields", &Zip::readExtraFields)
      .method("readZipDate", &Zip::readZipDate)
      .staticMethod("readZip", &Zip::readZip)
      .staticMethod("unzip", &Zip::unzip)
      .constructor<rt::Ref<rt::BytesInput>>({rt::Value()});
}

Zip::Zip(rt::Ref<rt::BytesInput> in) : i(in ? std::move(in) : rt::make<rt::BytesInput>()) {
  // Built from the member `i`, since `in` has been moved from by now.
  reader = rt::make<rt::ZipReader>(i, kMaxEntryBytes, kMaxTotalBytes);
}

rt::Ref<rt::Array> Zip::read() { return reader->read(); }
rt::Value Zip::readEntryHeader() { return reader->readEntryHeader(); }
rt::Ref<rt::Array> Zip::readExtraFields(int32_t length) { return reader->readExtraFields(length); }
rt::Ref<rt::Date> Zip::readZipDate() { return reader->readZipDate(); }

rt::Ref<rt::Array> Zip::readZip(rt::Ref<rt::Bytes> bytes) {
  if (!bytes) throw rt::Exception("Invalid Zip Data");
  return Zip(rt::make<rt::BytesInput>(bytes)).read();
}

rt::Ref<rt::Array> Zip::unzip(rt::Ref<rt::Array> entries) {
  if (!entries) return entries;
  size_t total = 0;
  for (const rt::Value& e : entries->items) {
    if (!e.isRecord()) throw rt::Exception("Invalid Zip Data");
    const std::string name = e.get("fileName").toString();
    rt::Bytes* data = e.get("data").asObject() ? e.get("data").asObject()->as<rt::Bytes>() : nullptr;
    if (!data) throw rt::Exception("Invalid Zip Data");
    const int32_t size = e.get("fileSize").toInt();
    if (e.get("compressed").toBool()) {
      // A negative size is raised to 0 because the cast to size_t would turn it into a huge one.
      std::vector<uint8_t> out = rt::Deflate::uncompress(data->data.data(), data->size(), size_t(std::max(size, 0)),
                                                         kMaxEntryBytes);
      if (size >= 0 && out.size() != size_t(size)) throw rt::Exception("Broken zip entry " + name + ": wrong size");
      auto inflated = rt::make<rt::Bytes>(std::move(out));
      e.set("data", rt::Value(inflated));
      // The steps below must measure the inflated bytes, and the record may have dropped the old
      // buffer. The record's reference keeps the new one alive once `inflated` goes out of scope.
      data = inflated.get();
      // With the flag cleared, a second unzip of the same list takes the entry as stored and does
      // not inflate it again.
      e.set("compressed", rt::Value(false));
      e.set("dataSize", rt::Value(size));
    } else if (data->size() > kMaxEntryBytes) {
      throw rt::Exception("Zip entry " + name + " is too large");
    }
    // Stored and inflated entries both count. Two entries of 128 MiB reach the limit exactly and
    // pass; one more byte throws.
    total += data->size();
    if (total > kMaxTotalBytes) throw rt::Exception("Zip archive holds more than " + std::to_string(kMaxTotalBytes) + " bytes");
    const rt::Value crc = e.get("crc32");
    if (!crc.isNull()) {
      const uLong sum = crc32(crc32(0L, Z_NULL, 0), data->data.data(), uInt(data->size()));
      // Both sides are compared as uint32_t because toInt is signed: a checksum of 0xFFFFFFFF
      // arrives as -1.
      if (uint32_t(sum) != uint32_t(crc.toInt())) throw rt::Exception("Broken zip entry " + name + ": checksum mismatch");
    }
  }
  return entries;
}

}  // namespace pxanimate
