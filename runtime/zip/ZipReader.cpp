/*
 * Walks a zip stream forward in one pass. read() calls readEntryHeader() until it yields null, and
 * the field reads, readZipDate() and readExtraFields() must stay in file order because they share
 * the position of in_. Deflated entries with known sizes come back still compressed, and unzip()
 * later inflates them from the records alone. The data bytes of the entries add up in total_,
 * which is never reset, so a reader has one budget for its whole life.
 */
#include "runtime/zip/ZipReader.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/zip/Deflate.h"

namespace rt {

namespace {
// As little-endian words: the bytes 50 4b 03 04 ("PK", 3, 4) read as 0x04034b50.
constexpr int32_t kLocalHeader = 0x04034b50;
constexpr int32_t kCentralHeader = 0x02014b50;
constexpr int32_t kEndRecord = 0x06054b50;
constexpr int32_t kDescriptor = 0x08074b50;
}  // namespace

ZipReader::ZipReader(Ref<BytesInput> in, size_t entryLimit, size_t totalLimit)
    : in_(std::move(in)), entryLimit_(entryLimit), totalLimit_(totalLimit) {
  if (!in_) throw NullReference();
  // Zip numbers are little-endian; read the other way round, no signature would match.
  in_->bigEndian = false;
}

void ZipReader::count(size_t bytes) {
  total_ += bytes;
  if (total_ > totalLimit_) throw Exception("Zip archive holds more than " + std::to_string(totalLimit_) + " bytes");
}

Ref<Date> ZipReader::readZipDate() {
  int32_t time = in_->readUInt16(), date = in_->readUInt16();
  // Packed DOS time and date, with seconds in steps of two: time 27439 gives 13:25:30, and date
  // 22629 gives 2024, month 3, day 5.
  int32_t hour = (time >> 11) & 31, min = (time >> 5) & 63, sec = (time & 31) * 2;
  int32_t year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
  return make<Date>(year, month - 1, day, hour, min, sec);
}

Ref<Array> ZipReader::readExtraFields(int32_t length) {
  auto out = make<Array>();
  // A field takes at least its 4 bytes of tag and length. With length 11 and a field of 4 data
  // bytes, 3 bytes remain and are skipped below, so the stream ends up exactly at the entry's
  // data.
  while (length >= 4) {
    int32_t tag = in_->readUInt16(), len = in_->readUInt16();
    length -= 4;
    // Keeps a field from running past the extra area into the entry's data.
    if (len > length) throw Exception("Invalid Zip Data");
    out->push(record({{"tag", Value(tag)}, {"data", Value(in_->read(len))}}));
    length -= len;
  }
  if (length > 0) in_->read(length);
  return out;
}

Value ZipReader::readEntryHeader() {
  int32_t sig = in_->readInt32();
  if (sig == kCentralHeader || sig == kEndRecord) return Value();
  if (sig != kLocalHeader) throw Exception("Invalid Zip Data");
  in_->readUInt16();  // version needed
  int32_t flags = in_->readUInt16();
  // Refuses every other bit, among them bit 0, which marks encrypted data.
  if (flags & ~(2 | 4 | 8 | 2048)) throw Exception("Unsupported flags " + std::to_string(flags));
  int32_t method = in_->readUInt16();
  if (method != 0 && method != 8) throw Exception("Unsupported compression " + std::to_string(method));
  Ref<Date> time = readZipDate();
  int32_t crc = in_->readInt32();
  int32_t csize = in_->readInt32(), usize = in_->readInt32();
  int32_t nameLen = in_->readUInt16(), extraLen = in_->readUInt16();
  std::string name = in_->readString(nameLen);
  Ref<Array> extra = readExtraFields(extraLen);
  auto e = make<Record>();
  e->set("fileName", Value(name));
  e->set("fileSize", Value(usize));
  e->set("fileTime", Value(time));
  e->set("compressed", Value(method == 8));
  e->set("dataSize", Value(csize));
  e->set("data", Value());
  e->set("crc32", Value(crc));
  e->set("extraFields", Value(extra));
  if (flags & 8) {
    // The sizes follow the data: inflate to find where the data ends.
    if (method != 8) throw Exception("Unsupported flags " + std::to_string(flags));
    int32_t at = in_->get_position();
    size_t left = size_t(in_->get_length() - at);
    const uint8_t* p = in_->take(0);
    size_t used = 0;
    // The compressed length is unknown here, so all the remaining input is offered and `used`
    // reports where the stream ended.
    std::vector<uint8_t> data = Deflate::uncompress(p, left, 0, entryLimit_, &used);
    count(data.size());
    // Inflating went through the pointer, not through in_, so the position is moved by hand: data
    // at 50 that took 120 bytes puts the descriptor at 170.
    in_->set_position(at + int32_t(used));
    int32_t s = in_->readInt32();
    // The descriptor's signature is optional; without it, the first word is already the CRC.
    if (s == kDescriptor) s = in_->readInt32();
    e->set("crc32", Value(s));
    in_->readInt32();  // compressed size
    in_->readInt32();  // uncompressed size
    e->set("fileSize", Value(int32_t(data.size())));
    e->set("dataSize", Value(int32_t(data.size())));
    e->set("compressed", Value(false));
    e->set("data", Value(make<Bytes>(std::move(data))));
  } else {
    // A size of 2 GiB or more reads as negative, and must be refused before the cast to size_t
    // makes it huge.
    if (csize < 0) throw Exception("Invalid Zip Data");
    count(size_t(csize));
    e->set("data", Value(in_->read(csize)));
  }
  return Value(e);
}

Ref<Array> ZipReader::read() {
  auto out = make<Array>();
  while (true) {
    Value e = readEntryHeader();
    if (e.isNull()) break;
    out->push(e);
  }
  return out;
}

Ref<Array> ZipReader::unzip(const Ref<Array>& entries) {
  if (!entries) return entries;
  for (const Value& e : entries->items) {
    // Skips stored entries and those already inflated, so a second call on the same list leaves
    // them alone.
    if (!e.get("compressed").toBool()) continue;
    Bytes* data = e.get("data").asObject() ? e.get("data").asObject()->as<Bytes>() : nullptr;
    if (!data) throw Exception("Invalid Zip Data");
    int32_t size = e.get("fileSize").toInt();
    // The stated size is only a hint, with a negative one taken as 0. A broken stream throws here,
    // leaving the entries before it inflated and this one unchanged.
    std::vector<uint8_t> out = Deflate::uncompress(data->data.data(), data->size(), size_t(std::max(size, 0)));
    e.set("data", Value(make<Bytes>(std::move(out))));
    e.set("compressed", Value(false));
    e.set("dataSize", Value(size));
  }
  return entries;
}

RT_REFLECT(ZipReader, "ZipReader") {
  c.method("read", &ZipReader::read)
      .method("readEntryHeader", &ZipReader::readEntryHeader)
      .method("readExtraFields", &ZipReader::readExtraFields)
      .method("readZipDate", &ZipReader::readZipDate)
      .staticMethod("unzip", &ZipReader::unzip)
      .constructor<Ref<BytesInput>>();
}

}  // namespace rt
