// The property-list reader and the zip reader.
#include <gtest/gtest.h>

#include "pxanimate/ExportKit.h"
#include "pxanimate/frames/PropertyList.h"
#include "pxanimate/zip/Zip.h"
#include "runtime/Exception.h"

using namespace pxanimate;

namespace {
// Wraps the body in the outer dictionary, so whatever a test passes already sits one level deep.
// The nesting test counts on that.
rt::Ref<rt::Record> plist(const std::string& dictBody) {
  return PropertyList::parse("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>");
}
}  // namespace

TEST(PropertyList, Values) {
  rt::Ref<rt::Record> r = plist(
      "<key>frame</key><string>{{0,0},{64,32}}</string><key>rotated</key><false/>"
      "<key>spaced</key><string>{1, 2}</string><key>plain</key><string>a{b}</string>"
      "<key>hex</key><integer>0x10</integer><key>bad</key><integer>abc</integer><key>real</key><real>1.5</real>"
      "<key>list</key><array><true/><integer>3</integer></array><key>inner</key><dict><key>k</key><data>AAE=</data></dict>"
      "<key>odd</key><unknown/><key>twice</key><integer>1</integer><integer>2</integer>");
  // The braced text comes back as one flat list of four texts, not two pairs, so index 2 is the
  // width, 64.
  rt::Value frame = r->get("frame");
  ASSERT_TRUE(frame.isArray());
  ASSERT_EQ(frame.length(), 4u);
  EXPECT_EQ(frame.at(2).toString(), "64");
  EXPECT_EQ(r->get("rotated"), rt::Value(false));
  // The parts are split at the comma and not trimmed, so the space stays in the text.
  EXPECT_EQ(r->get("spaced").at(1).toString(), " 2");
  EXPECT_EQ(r->get("plain").toString(), "a{b}");
  EXPECT_EQ(r->get("hex"), rt::Value(16));
  // A number that can't be read gives null and doesn't fail the whole list.
  EXPECT_TRUE(r->get("bad").isNull());
  EXPECT_EQ(r->get("real").toFloat(), 1.5);
  EXPECT_EQ(r->get("list").at(0), rt::Value(true));
  // Data stays as its base64 text; decoding is left to whoever uses it.
  EXPECT_EQ(r->get("inner").get("k").toString(), "AAE=");
  // An unknown element still stores its key, with null. The has() check tells this from a key that
  // was dropped.
  EXPECT_TRUE(r->has("odd") && r->get("odd").isNull());
  // Two values follow one key, and the later one replaces the earlier.
  EXPECT_EQ(r->get("twice"), rt::Value(2));
}

TEST(PropertyList, DatesAndFailures) {
  // The second date has a stray character in front and no time, and still reads as a date.
  rt::Ref<rt::Record> r = plist("<key>a</key><date>2020-01-02T03:04:05Z</date><key>b</key><date>x2020-01-02</date>");
  auto* a = r->get("a").objectAs<rt::Date>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getFullYear(), 2020);
  EXPECT_EQ(a->getHours(), 3);
  EXPECT_EQ(r->get("b").objectAs<rt::Date>()->getDate(), 2);
  // A root that isn't a dictionary gives an empty record instead of failing.
  EXPECT_EQ(PropertyList::parse("<plist><array/></plist>")->size(), 0u);
  // Text that isn't XML, a date in another order and an empty string element each fail the whole
  // reading.
  for (const char* bad : {"not xml", "<plist><dict><key>d</key><date>01/02/2020</date></dict></plist>",
                          "<plist><dict><key>s</key><string></string></dict></plist>"})
    EXPECT_THROW(PropertyList::parse(bad), rt::Exception) << bad;
}

// Each list or dictionary is read one level deeper: a list nested a hundred
// thousand deep took the stack down with the game. Past the bound the
// reading fails like any broken list; within it, and afterwards, lists read.
TEST(PropertyList, NestingPastTheBoundFails) {
  // Builds the given number of opened and closed elements under the key "a". For dictionaries the
  // opening text carries a key, so that each inner one is a value.
  auto nested = [](int levels, const char* open, const char* close) {
    std::string inner;
    for (int i = 0; i < levels; ++i) inner += open;
    for (int i = 0; i < levels; ++i) inner += close;
    return "<key>a</key>" + inner;
  };
  const int within = PropertyList::kMaxDepth - 1;  // the outer dictionary is one level
  EXPECT_TRUE(plist(nested(within, "<array>", "</array>"))->get("a").isArray());
  for (const auto& [open, close] : {std::pair{"<array>", "</array>"}, std::pair{"<dict><key>k</key>", "</dict>"}}) {
    // The first count is the smallest that fails: 1000 here plus the outer dictionary makes 1001.
    // The second is deep enough to show that reading stops at the bound instead of recursing on.
    for (int levels : {within + 1, 200000}) {
      // Caught by hand because the message is checked too, not just the type.
      try {
        plist(nested(levels, open, close));
        ADD_FAILURE() << levels << " levels of " << open << " read";
      } catch (const rt::Exception& e) {
        EXPECT_EQ(e.message(), "The property list nests deeper than 1000 levels") << levels << " " << open;
      }
    }
  }
  // Read after the failures above: a depth count left standing by one of them would make this
  // short list fail.
  EXPECT_EQ(plist("<key>k</key><array><array><integer>1</integer></array></array>")->get("k").at(0).at(0), rt::Value(1));
}

TEST(ZipReader, StoredDeflatedAndDescriptorEntries) {
  // The 300 equal characters shrink when deflated, so the packed and full sizes differ and the
  // size check below means something.
  const std::string json = R"({"a":1})", map = std::string(300, 'x');
  auto bytes = pxatest::makeZip({{"Animation.json", pxatest::bytesOf(json), pxatest::ZipEntry::Stored},
                                 {"maps/spritemap1.json", pxatest::bytesOf(map), pxatest::ZipEntry::Deflated},
                                 {"late.png", pxatest::bytesOf(map), pxatest::ZipEntry::Descriptor}});
  rt::Ref<rt::Array> entries = Zip::readZip(rt::make<rt::Bytes>(bytes));
  ASSERT_EQ(entries->items.size(), 3u);
  // Reading leaves a deflated entry packed; unzip inflates it later. An entry with a descriptor
  // has its sizes after the data, so the reader must inflate it to find where it ends.
  EXPECT_TRUE(entries->items[1].get("compressed").toBool());
  EXPECT_FALSE(entries->items[2].get("compressed").toBool());  // inflated while read
  // The result is ignored because the entries are changed in place, and the loop below looks at
  // the same list.
  Zip::unzip(entries);
  for (const rt::Value& e : entries->items) {
    EXPECT_FALSE(e.get("compressed").toBool());
    EXPECT_EQ(e.get("dataSize").toInt(), e.get("fileSize").toInt());
  }
  EXPECT_EQ(entries->items[0].get("data").toString(), json);
  EXPECT_EQ(entries->items[1].get("data").toString(), map);
  EXPECT_EQ(entries->items[2].get("data").toString(), map);
  EXPECT_TRUE(Zip::readZip(rt::make<rt::Bytes>(pxatest::makeZip({})))->items.empty());
  EXPECT_TRUE(Zip::unzip(rt::make<rt::Array>())->items.empty());
}

TEST(ZipReader, BrokenArchivesFail) {
  auto entry = [](pxatest::ZipEntry::Method m) {
    return std::vector<pxatest::ZipEntry>{{"a.json", pxatest::bytesOf(std::string(100, 'y')), m}};
  };
  for (auto m : {pxatest::ZipEntry::Stored, pxatest::ZipEntry::Deflated, pxatest::ZipEntry::Descriptor}) {
    auto bytes = pxatest::makeZip(entry(m), true);
    // Both steps are inside the check, so it holds whichever of them notices the wrong checksum.
    EXPECT_THROW(Zip::unzip(Zip::readZip(rt::make<rt::Bytes>(bytes))), rt::Exception) << "checksum, method " << m;
  }
  auto other = pxatest::makeZip(entry(pxatest::ZipEntry::Deflated));
  // The archive begins with the entry's local header, so fixed offsets reach its fields. A method
  // that is neither stored nor deflated is refused while reading, before any inflating.
  other[8] = 14;  // compression method
  EXPECT_THROW(Zip::readZip(rt::make<rt::Bytes>(other)), rt::Exception);
  auto wrongSize = pxatest::makeZip(entry(pxatest::ZipEntry::Deflated));
  // The entry really inflates to 100 bytes, so a declared 50 must fail and not cut the data short.
  wrongSize[22] = 50;  // declared inflated size
  EXPECT_THROW(Zip::unzip(Zip::readZip(rt::make<rt::Bytes>(wrongSize))), rt::Exception);
  EXPECT_THROW(Zip::readZip(rt::make<rt::Bytes>(pxatest::bytesOf("garbage"))), rt::Exception);
}
