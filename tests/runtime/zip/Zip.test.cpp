// The zip archive reader and the byte input under it.
#include <gtest/gtest.h>

#include "runtime/Exception.h"
#include "runtime/io/BytesInput.h"
#include "runtime/zip/Deflate.h"
#include "runtime/zip/ZipReader.h"

using rt::Value;

namespace {

// Writes archives field by field, low byte first, so that a test can choose flags, methods and
// damage freely. It writes local headers with their data and an end record, but no central
// directory entries between them.
struct ZipBuilder {
  std::vector<uint8_t> out;
  void u16(uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  // The fields follow the order of a zip local header, so none can be moved: signature, version,
  // flags, method, time, date, checksum, two sizes, two lengths, then name, extra field and data.
  void entry(const std::string& name, const std::string& text, int method, int flags = 0) {
    std::vector<uint8_t> data(text.begin(), text.end());
    if (method == 8) data = rt::Deflate::compress(data.data(), data.size());
    // Flag bit 3 says that checksum and sizes come after the data; the header then holds zeros for
    // them.
    bool later = flags & 8;
    u32(0x04034b50);
    u16(20);
    u16(uint32_t(flags));
    u16(uint32_t(method));
    // Seconds are stored halved, so 4 stands for 8.
    u16((13 << 11) | (5 << 5) | 4);  // 13:05:08
    // Years count from 1980, so 44 is 2024.
    u16((44 << 9) | (2 << 5) | 29);  // 2024-02-29
    // The checksum is not worked out from the text; the tests look for this same number in the
    // entry that is read back.
    u32(later ? 0 : 0x12345678);
    u32(later ? 0 : uint32_t(data.size()));
    u32(later ? 0 : uint32_t(text.size()));
    u16(uint32_t(name.size()));
    // The length of the extra field below: a two-byte tag, a two-byte size and two bytes of
    // content.
    u16(6);
    out.insert(out.end(), name.begin(), name.end());
    u16(0xCAFE);
    u16(2);
    u16(0xBEEF);
    out.insert(out.end(), data.begin(), data.end());
    if (later) {
      u32(0x08074b50);
      u32(0x9abcdef0);
      u32(uint32_t(data.size()));
      u32(uint32_t(text.size()));
    }
  }
  // The end record's signature and 18 zero bytes make up its full 22 bytes, with all counts zero
  // and no comment.
  void end() {
    u32(0x06054b50);
    for (int i = 0; i < 9; ++i) u16(0);
  }
  rt::Ref<rt::Array> read() const {
    auto in = rt::make<rt::BytesInput>(rt::make<rt::Bytes>(out));
    return rt::make<rt::ZipReader>(in)->read();
  }
};

std::string text(const Value& bytes) { return bytes.asObject()->as<rt::Bytes>()->toString(); }

}  // namespace

TEST(ZipReader, StoredDeflatedAndTrailingSizes) {
  std::string sheet(5000, 'z');
  ZipBuilder z;
  z.entry("Animation.json", "{\"AN\":{}}", 0);
  z.entry("spritemap1.json", sheet, 8);
  // Bit 11 (2048), which marks a UTF-8 name, must be accepted along with the bit for trailing
  // sizes.
  z.entry("later.txt", "sizes follow", 8, 8 | 2048);
  z.end();
  auto entries = z.read();
  ASSERT_EQ(entries->size(), 3u);
  Value a = entries->get(0), b = entries->get(1), c = entries->get(2);
  EXPECT_EQ(a.get("fileName").toString(), "Animation.json");
  EXPECT_FALSE(a.get("compressed").asBool());
  EXPECT_EQ(text(a.get("data")), "{\"AN\":{}}");
  EXPECT_EQ(a.get("crc32").asInt(), 0x12345678);
  EXPECT_EQ(a.get("extraFields").at(0).get("tag").asInt(), 0xCAFE);
  EXPECT_TRUE(b.get("compressed").asBool());
  // When the header gives the sizes, reading leaves the data packed: dataSize is the packed length
  // and fileSize the length of the text.
  EXPECT_LT(b.get("dataSize").asInt(), 5000);
  EXPECT_EQ(b.get("fileSize").asInt(), 5000);
  // With the sizes after the data, the end of the entry is found by inflating it, so this one is
  // already unpacked when read returns.
  EXPECT_FALSE(c.get("compressed").asBool());
  EXPECT_EQ(text(c.get("data")), "sizes follow");
  // A checksum with its top bit set comes out as a negative 32-bit integer.
  EXPECT_EQ(c.get("crc32").asInt(), int32_t(0x9abcdef0));
  EXPECT_EQ(a.get("fileTime").toString().substr(0, 10), "2024-02-29");

  // The entries are changed in place: b was fetched before this call and still shows the unpacked
  // data.
  rt::ZipReader::unzip(entries);
  EXPECT_FALSE(b.get("compressed").asBool());
  EXPECT_EQ(b.get("dataSize").asInt(), 5000);
  EXPECT_EQ(text(b.get("data")), sheet);
  EXPECT_EQ(rt::ZipReader::unzip(rt::make<rt::Array>())->size(), 0u);
}

TEST(ZipReader, FailuresAndEmptyArchive) {
  ZipBuilder empty;
  // An end record alone is a valid archive with no entries.
  empty.end();
  EXPECT_EQ(empty.read()->size(), 0u);
  ZipBuilder other;
  other.entry("x", "y", 14);
  try {
    other.read();
    ADD_FAILURE() << "method 14 was read";
  } catch (const rt::Exception& e) {
    EXPECT_EQ(e.message(), "Unsupported compression 14");
  }
  ZipBuilder flags;
  flags.entry("x", "y", 0, 1);  // encrypted
  EXPECT_THROW(flags.read(), rt::Exception);
  ZipBuilder junk;
  junk.out = {'P', 'N', 'G', 0, 1, 2, 3};
  EXPECT_THROW(junk.read(), rt::Exception);
  ZipBuilder cut;
  cut.entry("name", "data that is cut", 0);
  // The header still promises 16 bytes of data while 12 remain; reading must throw, not return the
  // shorter text.
  cut.out.resize(cut.out.size() - 4);
  EXPECT_THROW(cut.read(), rt::Exception);
}

TEST(BytesInput, NumbersBothEndiansAndEof) {
  auto b = rt::make<rt::Bytes>(std::vector<uint8_t>{0xFE, 0xFF, 0x01, 0x02, 0x03, 0x04, 'h', 'i', 0, 'x'});
  rt::BytesInput in(b);
  // The bytes FE FF, low byte first, are 0xFFFE: -2 when signed and 65534 when unsigned.
  EXPECT_EQ(in.readInt16(), -2);
  in.set_position(0);
  EXPECT_EQ(in.readUInt16(), 65534);
  EXPECT_EQ(in.readInt32(), 0x04030201);
  EXPECT_EQ(in.readUntil(0), "hi");
  // The zero that ends the text is consumed but not returned: "hi" takes places 6 and 7, the zero
  // 8, so reading goes on at 9.
  EXPECT_EQ(in.get_position(), 9);
  EXPECT_THROW(in.readInt16(), rt::Exception);
  EXPECT_EQ(in.get_position(), 9);  // a failed read moves nothing
  EXPECT_EQ(in.readString(1), "x");
  EXPECT_THROW(in.readByte(), rt::Exception);
  // A window of four bytes starting at offset 2. Reading past it throws even though the bytes
  // underneath go on.
  rt::BytesInput big(b, 2, 4);
  big.bigEndian = true;
  EXPECT_EQ(big.get_length(), 4);
  EXPECT_EQ(big.readInt32(), 0x01020304);
  EXPECT_THROW(big.readByte(), rt::Exception);
}

// The output buffer follows the data, not what a header or the rest of an
// archive claims: a few bytes that promise 500 MB reserve little.
TEST(Deflate, OutputGrowsWithTheDataNotTheClaim) {
  std::string text(200000, 'x');
  std::vector<uint8_t> packed = rt::Deflate::compress(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  struct Case {
    size_t hint, extra;  // declared size, bytes of unrelated data after the stream
  };
  // The cases are a claim of 500 MiB, no claim but 4 MiB of other data behind the stream, and the
  // exact size.
  for (const Case& c : {Case{500u << 20, 0}, Case{0, 4u << 20}, Case{text.size(), 0}}) {
    std::vector<uint8_t> in = packed;
    in.resize(in.size() + c.extra, 7);
    size_t used = 0;
    std::vector<uint8_t> out = rt::Deflate::uncompress(in.data(), in.size(), c.hint, rt::Deflate::kDefaultLimit, &used);
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
    // The count of bytes used must leave out what follows the stream, since a zip reader goes on
    // from there.
    EXPECT_EQ(used, packed.size());
    EXPECT_LT(out.capacity(), size_t(1) << 20) << c.hint << " " << c.extra;
  }
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(packed.size() / 2));
  // Half a stream throws instead of returning what was unpacked so far.
  EXPECT_THROW(rt::Deflate::uncompress(cut.data(), cut.size(), 500u << 20), rt::Exception);
}

TEST(ZipReader, MemoryFollowsTheEntriesAndTheArchiveTotalIsBounded) {
  // Many one-byte entries whose sizes follow their data: each keeps what it
  // holds, not the buffer its inflating started with.
  ZipBuilder many;
  for (int i = 0; i < 2000; ++i) many.entry("e" + std::to_string(i), "x", 8, 8);
  many.end();
  auto entries = many.read();
  ASSERT_EQ(entries->size(), 2000u);
  for (const Value& e : entries->items) {
    const rt::Bytes* b = e.get("data").asObject()->as<rt::Bytes>();
    ASSERT_EQ(b->size(), 1u);
    EXPECT_LT(b->data.capacity(), 64u);
  }
  // Past the archive's total, reading fails with the reason, inflated or stored.
  for (int method : {0, 8}) {
    ZipBuilder big;
    // Twenty entries of 100 bytes make 2000, twice the total of 1000 allowed below. The deflated
    // ones use trailing sizes so that reading has to inflate them, not just keep their few packed
    // bytes.
    for (int i = 0; i < 20; ++i) big.entry("b" + std::to_string(i), std::string(100, 'y'), method, method == 8 ? 8 : 0);
    big.end();
    auto in = rt::make<rt::BytesInput>(rt::make<rt::Bytes>(big.out));
    try {
      rt::make<rt::ZipReader>(in, rt::Deflate::kDefaultLimit, 1000)->read();
      ADD_FAILURE() << "an archive past its total was read, method " << method;
    } catch (const rt::Exception& e) {
      EXPECT_NE(e.message().find("holds more than"), std::string::npos) << e.message();
    }
  }
}
