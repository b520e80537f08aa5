// Bitmap-font descriptors: the real corpus files in all three forms, form
// detection, the text scanner and XML access rules, and broken or truncated
// input (an error or a result, never a crash).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/graphics/frames/bmfont/BMFont.h"
#include "pixie/graphics/frames/bmfont/BMFontChar.h"
#include "pixie/graphics/frames/bmfont/BMFontCommon.h"
#include "pixie/graphics/frames/bmfont/BMFontInfo.h"
#include "pixie/graphics/frames/bmfont/BMFontKerning.h"
#include "pixie/graphics/frames/bmfont/BMFontPage.h"
#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "pixie/graphics/frames/bmfont/BMFontXml.h"
#include "pixie/system/PxAngelCodeAsset.h"
#include "keel/assets/AssetLibrary.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "prism/utils/Assets.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/fs/File.h"
#include "runtime/fs/PathGate.h"
#include "runtime/io/BytesInput.h"
#include "runtime/regex/EReg.h"

using namespace pixie;
namespace fs = std::filesystem;

namespace {

// Drives one parser from several sides and compares what comes out. Descriptors arrive as file
// bytes, hand-built byte lists, strings or XML values, mostly through `BMFont::parse`, and the
// resulting font is either flattened to text by `describe` or probed field by field through `at`.
// Warnings go to the shared `PxG::log`, which the fixture empties before a test starts; inside one
// test they pile up, so checks for silence have to run before the steps that warn. The last test
// also swaps the global path gate and registers an asset library, and puts both back.
const fs::path kCorpus = fs::path(PX_SHARED_DIR) / "corpus" / "bmfont";

// Binary mode keeps "\r\n" and bytes such as 0x1A as they are. A path that can't be opened isn't
// reported here: the stream yields nothing and the result is an empty buffer, so a mistyped name
// shows up later as a failed parse or comparison.
rt::Ref<rt::Bytes> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return rt::make<rt::Bytes>(std::move(data));
}

// Takes ints so that numbers and character literals can share one list; the cast keeps the low
// eight bits of a value.
rt::Ref<rt::Bytes> bytesOf(std::initializer_list<int> values) {
  std::vector<uint8_t> data;
  for (int v : values) data.push_back(uint8_t(v));
  return rt::make<rt::Bytes>(std::move(data));
}

template <class T>
T* at(const rt::Ref<rt::Array>& list, size_t i) {
  // `items.at` throws on a bad index instead of reading past the list. The result is a plain
  // pointer, so the font that holds the list has to stay alive while it is used.
  return list->items.at(i).objectAs<T>();
}

// The quotes keep an empty string ('') apart from a missing one (null) in the dump.
std::string text(const std::optional<std::string>& s) { return s ? "'" + *s + "'" : "null"; }

// Every field of a font, so two reads can be compared as a whole.
std::string describe(const BMFont& f) {
  std::ostringstream o;
  // A block that is null adds no line, so a missing block and one filled with defaults give
  // different dumps.
  if (const BMFontInfo* i = f.info.get())
    o << "info " << text(i->face) << ' ' << i->size << i->bold << i->italic << text(i->charset) << i->unicode << ' '
      << i->stretchH << i->smooth << i->aa << ' ' << i->padding->up << ',' << i->padding->right << ','
      << i->padding->down << ',' << i->padding->left << ' ' << i->spacing->x << ',' << i->spacing->y << ' '
      << i->outline << i->fixedHeight << '\n';
  if (const BMFontCommon* c = f.common.get())
    o << "common " << c->lineHeight << ' ' << c->base << ' ' << c->scaleW << ' ' << c->scaleH << ' ' << c->pages
      << c->packed << ' ' << c->alphaChnl << c->redChnl << c->greenChnl << c->blueChnl << '\n';
  // The list is tested before its size because it may be null. A null list and an empty one
  // therefore print alike; tests that care about the difference look at the pointer itself.
  for (size_t i = 0; f.pages && i < f.pages->items.size(); ++i) {
    BMFontPage* p = at<BMFontPage>(f.pages, i);
    o << "page " << p->id << ' ' << text(p->file) << '\n';
  }
  for (size_t i = 0; f.chars && i < f.chars->items.size(); ++i) {
    // `letter` is left out of the dump: the binary form doesn't supply it, so including it would
    // make equal fonts differ.
    BMFontChar* c = at<BMFontChar>(f.chars, i);
    o << "char " << c->id << ' ' << c->x << ' ' << c->y << ' ' << c->width << ' ' << c->height << ' ' << c->xoffset
      << ' ' << c->yoffset << ' ' << c->xadvance << ' ' << c->page << ' ' << c->chnl << '\n';
  }
  for (size_t i = 0; f.kerning && i < f.kerning->items.size(); ++i) {
    BMFontKerning* k = at<BMFontKerning>(f.kerning, i);
    o << "kerning " << k->first << ' ' << k->second << ' ' << k->amount << '\n';
  }
  return o.str();
}

struct BMFontTest : ::testing::Test {
  // The log outlives a single test, so without this a warning from an earlier test could satisfy
  // `logged` or spoil a check for an empty log.
  void SetUp() override { PxG::log->clear(); }
  static bool logged(const std::string& s) { return PxG::log->contains(s); }
};

}  // namespace

TEST_F(BMFontTest, SmallFontReadsTheSameInAllThreeForms) {
  rt::Ref<BMFont> fromText = BMFont::parse(rt::Value(fileBytes(kCorpus / "text/bmfont_rs/small.txt")));
  rt::Ref<BMFont> fromXml = BMFont::parse(rt::Value(fileBytes(kCorpus / "xml/bmfont_rs/small.xml")));
  rt::Ref<BMFont> fromBinary = BMFont::parse(rt::Value(fileBytes(kCorpus / "binary/bmfont_rs/small.bin")));
  // Some fields are printed without a gap. "3200''1" is size 32, bold 0, italic 0, an empty
  // charset and unicode 1; "10014" is stretchH 100, smooth 1 and aa 4; "70" is outline 7 and
  // fixedHeight 0. In the common line "10" is one page and packed 0, and "0243" holds the alpha,
  // red, green and blue channels.
  const std::string expected =
      "info 'Small Test' 3200''1 10014 1,2,3,4 5,6 70\n"
      "common 32 24 1024 2048 10 0243\n"
      "page 0 'small_sheet_0.png'\n"
      "char 10 281 9 4 7 2 24 8 0 15\n"
      "char 32 0 0 7 20 4 17 9 0 4\n"
      "kerning 10 32 -2\n"
      "kerning 32 10 1\n";
  EXPECT_EQ(describe(*fromText), expected);
  EXPECT_EQ(describe(*fromXml), expected);
  EXPECT_EQ(describe(*fromBinary), expected);
  EXPECT_FALSE(at<BMFontChar>(fromBinary->chars, 0)->letter.has_value());
  // Stands before the medium files are read, so it speaks for the three small ones alone.
  EXPECT_TRUE(PxG::log->entries.empty());

  // The medium twins agree as well.
  EXPECT_EQ(describe(*BMFont::parse(rt::Value(fileBytes(kCorpus / "text/bmfont_rs/medium.txt")))),
            describe(*BMFont::parse(rt::Value(fileBytes(kCorpus / "binary/bmfont_rs/medium.bin")))));
}

TEST_F(BMFontTest, EveryCorpusDescriptorLoads) {
  // A `chars` of 0 means the exact count isn't checked, only that there are glyphs at all.
  // `kerning` set to false likewise claims nothing about the pairs.
  struct Case {
    const char* file;
    size_t chars;
    bool kerning;
  };
  const Case cases[] = {
      {"text/bmfont_rs-anton/anton_latin.fnt", 0, false},     {"text/pixijs/font-text.fnt", 5, false},
      {"text/pixijs/bmtxt-test.txt", 0, false},               {"text/load-bmfont/Lato-Regular-32.fnt", 0, false},
      {"text/parse-bmfont-binary/font.fnt", 0, false},        {"text/liftoff/font.fnt", 0, false},
      {"xml/starling-desyrel/desyrel.fnt", 0, false},         {"xml/load-bmfont/NexaLight32.fnt", 0, false},
      {"xml/pixijs/font.fnt", 0, false},                      {"xml/pixijs/split_font2.fnt", 0, false},
      {"xml/pixijs/font-no-page.fnt", 0, false},              {"xml/pixijs/font-random-args.fnt", 0, false},
      {"xml/pixijs/msdf.fnt", 0, true},                       {"binary/bmfont_rs/multi-page.bin", 0, false},
      {"binary/load-bmfont/Arial.bin", 0, false},             {"binary/parse-bmfont-binary/font2.bin", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    rt::Ref<BMFont> font = BMFont::parse(rt::Value(fileBytes(kCorpus / c.file)));
    // ASSERT rather than EXPECT, since the lines below dereference these pointers.
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->chars, nullptr);
    EXPECT_FALSE(font->chars->items.empty());
    if (c.chars) {
      EXPECT_EQ(font->chars->items.size(), c.chars);
    }
    ASSERT_NE(font->pages, nullptr);
    EXPECT_FALSE(font->pages->items.empty());
    if (c.kerning) {
      EXPECT_NE(font->kerning, nullptr);
    }
  }

  rt::Ref<BMFont> msdf = BMFont::parse(rt::Value(fileBytes(kCorpus / "xml/pixijs/msdf.fnt")));
  EXPECT_EQ(msdf->kerning->items.size(), 1032u);
  // Page 1 listed first stays first; pages keep reading order.
  rt::Ref<BMFont> split = BMFont::parse(rt::Value(fileBytes(kCorpus / "xml/pixijs/split_font2.fnt")));
  EXPECT_EQ(at<BMFontPage>(split->pages, 0)->id, 1);
  rt::Ref<BMFont> twoPages = BMFont::parse(rt::Value(fileBytes(kCorpus / "binary/bmfont_rs/multi-page.bin")));
  ASSERT_EQ(twoPages->pages->items.size(), 2u);
  EXPECT_EQ(at<BMFontPage>(twoPages->pages, 1)->id, 1);
  // Unquoted values, an empty charset among them.
  rt::Ref<BMFont> unquoted = BMFont::parse(rt::Value(fileBytes(kCorpus / "text/pixijs/font-text.fnt")));
  // The attribute is there with nothing after its "=", which reads as an empty string and not as a
  // missing value.
  EXPECT_EQ(unquoted->info->charset, std::optional<std::string>(""));
  EXPECT_EQ(at<BMFontPage>(unquoted->pages, 0)->file, std::optional<std::string>("font.png"));
  // A misspelt attribute is passed over; the charset it stood for is missing, with a warning.
  rt::Ref<BMFont> desyrel = BMFont::parse(rt::Value(fileBytes(kCorpus / "xml/starling-desyrel/desyrel.fnt")));
  EXPECT_FALSE(desyrel->info->charset.has_value());
  EXPECT_TRUE(at<BMFontChar>(desyrel->chars, 0)->letter.has_value());
  // Glyphs without a page attribute read -1, with the warning.
  PxG::log->clear();
  // The table loop above has already read this same file and left the same warning, so the log has
  // to be emptied first for the check below to prove anything.
  rt::Ref<BMFont> noPage = BMFont::parse(rt::Value(fileBytes(kCorpus / "xml/pixijs/font-no-page.fnt")));
  EXPECT_EQ(at<BMFontChar>(noPage->chars, 0)->page, -1);
  EXPECT_TRUE(logged("char is missing attribute page"));
}

TEST_F(BMFontTest, BrokenDescriptorsRaiseOrReadButNeverCrash) {
  // The iterator throws if the folder doesn't exist, so a missing corpus fails the test instead of
  // passing with nothing read.
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus / "invalid")) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    // Two outcomes pass: a font that isn't null, or an `rt::Exception`. An exception of another
    // type escapes the catch and fails the test.
    try {
      rt::Ref<BMFont> font = BMFont::parse(rt::Value(fileBytes(entry.path())));
      EXPECT_NE(font, nullptr);
    } catch (const rt::Exception&) {
    }
  }
  // A common block of 16 bytes is refused by name.
  try {
    BMFont::parse(rt::Value(fileBytes(kCorpus / "invalid/bmfont_rs/overflow.bin")));
    // Reached when nothing was thrown; without it a parser that accepts the file would pass
    // unnoticed.
    ADD_FAILURE() << "overflow.bin read";
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid block size for common block. Expected 15 got 16");
  }
  // Every cut of a real binary font raises or reads; none reads out of bounds (ASan watches).
  rt::Ref<rt::Bytes> whole = fileBytes(kCorpus / "binary/bmfont_rs/medium.bin");
  for (size_t n = 0; n < whole->size(); ++n) {
    // The cut is copied into a buffer of its own, so a read beyond its end leaves the allocation,
    // where the sanitizer can see it. A shorter view of the whole file would hide such a read.
    auto cut = rt::make<rt::Bytes>(std::vector<uint8_t>(whole->data.begin(), whole->data.begin() + long(n)));
    try {
      BMFont::parse(rt::Value(cut));
    } catch (const rt::Exception&) {
    }
  }
  // So does every cut of a text and an XML descriptor.
  for (const char* file : {"text/bmfont_rs/small.txt", "xml/bmfont_rs/small.xml"}) {
    std::string full = fileBytes(kCorpus / file)->toString();
    // Tries the lengths 0, 7, 14 and so on, so the cuts fall at varying places within keys, values
    // and tags. These are handed over as strings, unlike the byte buffers above.
    for (size_t n = 0; n < full.size(); n += 7) {
      try {
        BMFont::parse(rt::Value(full.substr(0, n)));
      } catch (const rt::Exception&) {
      }
    }
  }
}

TEST_F(BMFontTest, BinaryBlocks) {
  // Header and version only: all five fields null.
  rt::Ref<BMFont> empty = BMFont::fromBytes(bytesOf({66, 77, 70, 3}));
  EXPECT_TRUE(!empty->info && !empty->common && !empty->pages && !empty->chars && !empty->kerning);
  try {
    // Differs from the accepted header in its first byte alone, and the message must name both the
    // byte found and the one expected.
    BMFont::fromBytes(bytesOf({60, 77, 70, 3}));
    ADD_FAILURE();
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid binary .fnt file. Found 60, expected 66");
  }
  // Version 2 warns and reads on; version 4 is silent.
  BMFont::fromBytes(bytesOf({66, 77, 70, 4}));
  // Has to come before the version 2 read, which writes to the log.
  EXPECT_TRUE(PxG::log->entries.empty());
  BMFont::fromBytes(bytesOf({66, 77, 70, 2}));
  EXPECT_TRUE(logged("The BMFont parser is made to work on files with version 3. Using earlier versions can cause issues!"));

  // Two info blocks (the second wins), flags 0x18, charset 0, a byte that is no block type.
  auto info = [](int flags, int charset, int size) {
    // Block type 1, the length 16 as four little-endian bytes, then 16 bytes of content: size in
    // two bytes, flags, charset, stretchH 100 in two bytes, aa 1, padding 1 to 4, spacing 5 and 6,
    // outline 7, and the face "A" with its closing zero. The high byte of size is fixed at 0, so
    // `size` must stay below 256; another face length needs another block length.
    return std::vector<int>{1, 16, 0, 0, 0, size, 0, flags, charset, 100, 0, 1, 1, 2, 3, 4, 5, 6, 7, 'A', 0};
  };
  std::vector<int> data = {66, 77, 70, 3};
  // Size, flags and charset differ from those of the second block, so a value left over from this
  // one would show in the checks below.
  for (int v : info(0x80, 65, 10)) data.push_back(v);
  // No length follows this byte, so the reader must skip exactly one byte and take the next one as
  // a block type again.
  data.push_back(9);  // passed over
  for (int v : info(0x18, 0, 20)) data.push_back(v);
  // Two pages, the second with a two-byte character; two glyphs; one kerning pair.
  for (int v : {3, 6, 0, 0, 0, 97, 0, 0xC3, 0xA9, 98, 0}) data.push_back(v);
  // Twenty bytes: a four-byte id, seven two-byte numbers, then page and chnl in one byte each. The
  // width FE FF is unsigned and reads 65534, while the xoffset FF FF is signed and reads -1.
  std::vector<int> glyph = {65, 0, 0, 0, 1, 0, 2, 0, 0xFE, 0xFF, 4, 0, 0xFF, 0xFF, 6, 0, 7, 0, 1, 15};
  // The block carries no glyph count. It follows from the length: 40 bytes at 20 a glyph make two.
  for (int v : {4, 40, 0, 0, 0}) data.push_back(v);
  for (int r = 0; r < 2; ++r)
    for (int v : glyph) data.push_back(v);
  // One pair takes ten bytes: two four-byte ids, 65 and 66, and a signed two-byte amount, where FE
  // FF is -2.
  for (int v : {5, 10, 0, 0, 0, 65, 0, 0, 0, 66, 0, 0, 0, 0xFE, 0xFF}) data.push_back(v);
  std::vector<uint8_t> raw(data.begin(), data.end());
  rt::Ref<BMFont> font = BMFont::fromBytes(rt::make<rt::Bytes>(raw));
  EXPECT_EQ(font->info->size, 20);
  EXPECT_TRUE(font->info->bold && font->info->fixedHeight);
  EXPECT_FALSE(font->info->smooth || font->info->unicode || font->info->italic);
  // Charset 0 gives an empty string, not a missing one.
  EXPECT_EQ(font->info->charset, std::optional<std::string>(""));
  EXPECT_EQ(font->info->face, std::optional<std::string>("A"));
  EXPECT_EQ(font->info->padding->left, 4);
  ASSERT_EQ(font->pages->items.size(), 2u);
  // The six bytes of the pages block are split at the zeros into "a" and C3 A9 62, so names may
  // differ in length. The literal is in two pieces because "b" is a hex digit and would otherwise
  // be taken into the \xA9 escape.
  EXPECT_EQ(at<BMFontPage>(font->pages, 1)->file, std::optional<std::string>("\xC3\xA9" "b"));
  ASSERT_EQ(font->chars->items.size(), 2u);
  EXPECT_EQ(at<BMFontChar>(font->chars, 1)->width, 65534);
  EXPECT_EQ(at<BMFontChar>(font->chars, 1)->xoffset, -1);
  ASSERT_EQ(font->kerning->items.size(), 1u);
  EXPECT_EQ(at<BMFontKerning>(font->kerning, 0)->amount, -2);

  // A chars block of size 0 holds no glyph; a short info block is refused.
  rt::Ref<BMFont> none = BMFont::fromBytes(bytesOf({66, 77, 70, 3, 4, 0, 0, 0, 0}));
  // An empty list, not null: the block was present. The header-only font above has null here.
  ASSERT_NE(none->chars, nullptr);
  EXPECT_TRUE(none->chars->items.empty());
  // The length of 2 agrees with the two bytes that follow, so it is the block that is too short,
  // not the input.
  EXPECT_THROW(BMFont::fromBytes(bytesOf({66, 77, 70, 3, 1, 2, 0, 0, 0, 0, 0})), rt::Exception);
  // A block that promises more than is there raises the input's end of data.
  EXPECT_THROW(BMFont::fromBytes(bytesOf({66, 77, 70, 3, 4, 20, 0, 0, 0, 1, 2})), rt::Exception);
  // A face with a broken byte comes out as valid text.
  std::vector<int> badFace = {66, 77, 70, 3};
  for (int v : info(0, 0, 1)) badFace.push_back(v);
  // The info block comes last and ends in 'A', 0, so the second byte from the end is the only
  // character of the face.
  badFace[badFace.size() - 2] = 0xFF;
  std::vector<uint8_t> badRaw(badFace.begin(), badFace.end());
  EXPECT_EQ(BMFont::fromBytes(rt::make<rt::Bytes>(badRaw))->info->face, std::optional<std::string>("\xEF\xBF\xBD"));
}

TEST_F(BMFontTest, TextLinesAndAttributes) {
  const std::string desc =
      "info face=\"Times New Roman\" size=0x20 bold=false italic=0 padding=1,2 spacing=3\r\n"
      "common lineHeight=12px\n"
      "\n"
      "chars count=1\n"
      "char id=65 y=3 xadvance=9 page=0 extra=yes\n"
      "char id=66 x=1 width=2 letter=\"B\"\r\r\n"
      "noattributes\n"
      "page id=0 file=a.png colour=red\n";
  rt::Ref<BMFont> font = BMFont::fromText(desc);
  EXPECT_EQ(font->info->face, std::optional<std::string>("Times New Roman"));
  // The value 0x20 is read as hexadecimal.
  EXPECT_EQ(font->info->size, 32);
  EXPECT_TRUE(font->info->bold);  // every value but "0"
  EXPECT_FALSE(font->info->italic);
  EXPECT_EQ(font->info->padding->right, 2);
  // "1,2" fills up and right; the parts that aren't given read 0.
  EXPECT_EQ(font->info->padding->down, 0);
  EXPECT_EQ(font->info->spacing->x, 3);
  // Not in the line, so this is the default, as is `scaleW` below.
  EXPECT_EQ(font->info->stretchH, 100);
  // Leading digits count and the "px" after them is dropped.
  EXPECT_EQ(font->common->lineHeight, 12);
  EXPECT_EQ(font->common->scaleW, 1);
  // The descriptor says count=1 yet has two char lines; the lines decide.
  ASSERT_EQ(font->chars->items.size(), 2u);
  BMFontChar* a = at<BMFontChar>(font->chars, 0);
  // Defaults differ by field: a missing x or chnl reads -1, a missing width 0.
  EXPECT_EQ(a->x, -1);
  EXPECT_EQ(a->width, 0);
  EXPECT_EQ(a->chnl, -1);
  EXPECT_TRUE(logged("Unexpected font char attribute: extra=yes"));
  EXPECT_TRUE(logged("colour=red"));
  // A lone "\r" stays in its line: the value before it still ends at white space.
  EXPECT_EQ(at<BMFontChar>(font->chars, 1)->letter, std::optional<std::string>("B"));
  EXPECT_EQ(font->kerning, nullptr);
  // A value without leading digits reads 0, while a missing amount, as in the next check, reads
  // -1.
  EXPECT_EQ(BMFontInfo::fromText("size=abc")->size, 0);
  EXPECT_EQ(BMFontKerning::fromText("first=1 second=2")->amount, -1);

  std::vector<std::string> seen;
  // "junk" has no "=" and is passed over without disturbing its neighbours; "c=" is still
  // reported, with an empty value.
  BMFontUtil::forEachAttribute("  a=1 junk b=\"x y\" c= d=4", [&](const std::string& k, const std::string& v) {
    seen.push_back(k + "|" + v);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a|1", "b|x y", "c|", "d|4"}));
  // A part that isn't a number keeps its place, so 9 stays the third value, down.
  EXPECT_EQ(BMFontPadding::fromString("7,x,9")->down, 9);
}

// The attribute scanner finds what its pattern finds, in one pass: quotes that
// close only before white space, values that stop at a line break or a broken
// UTF-8 sequence, keys inside words, and a long line of unclosed quotes.
TEST_F(BMFontTest, AttributeScanAgreesWithThePattern) {
  auto scan = [](const std::string& text) {
    std::vector<std::string> out;
    BMFontUtil::forEachAttribute(text, [&](const std::string& k, const std::string& v) { out.push_back(k + "|" + v); });
    return out;
  };
  auto pattern = [](const std::string& text) {
    std::vector<std::string> out;
    // The match state lives in the regex object, so the groups are read before the next `matchIn`
    // replaces them. Group 1 is the key and group 3 the value.
    rt::EReg& re = BMFontUtil::attFinder();
    for (size_t pos = 0; re.matchIn(text, pos);) {
      out.push_back(re.matched(1).value_or("") + "|" + re.matched(3).value_or(""));
      // Continues right behind the match. The loop relies on matches that aren't empty, since
      // otherwise `pos` would stand still.
      pos = size_t(re.matchedPos().pos + re.matchedPos().len);
    }
    return out;
  };
  const std::string cases[] = {
      "a=\"x\"y\" b=\"z\"",  "a=\"open b=2",           "a=\"two\nlines\" b=1", "xkey=1 =2 k==3",
      "a=\"\xff\" b=\xff c=1", "a=\xed\xa0\x80 b=1",     "a=\"\"",                "a=\"",
      "a=\"x\"\n",            "a=1\vb=2\fc=\"3\"\r",    "k=\xEF\xBF\xBD v=\"\xc3\xa9\"", "é=1 a_b9=x",
  };
  for (const std::string& c : cases) EXPECT_EQ(scan(c), pattern(c)) << c;
  std::string line;
  // No quote here is followed by white space, so none closes, and each of the 50000 pieces must
  // come out as its own attribute. A scanner that looked for the closing quote to the end of the
  // line each time would walk up to 250000 characters for every piece; that would show as a very
  // long run, as no time is measured.
  for (int i = 0; i < 50000; ++i) line += "a=\"x ";
  EXPECT_EQ(scan(line).size(), 50000u);
}

TEST_F(BMFontTest, XmlAccessAndReader) {
  rt::Ref<rt::Xml> doc = rt::Xml::parse("<font a=\"12px\" f=\"false\"><info/><x/><x/></font>");
  rt::Ref<rt::Xml> root = doc->firstElement();
  auto font = rt::make<BMFontXml>(root);
  EXPECT_EQ(font->name(), "font");
  EXPECT_EQ(BMFontXml(doc).name(), "Document");
  EXPECT_TRUE(font->has("a"));
  EXPECT_FALSE(font->has("b"));
  // The document node holds no attributes, so asking it raises instead of answering false.
  EXPECT_THROW(BMFontXml(doc).has("a"), rt::Exception);
  EXPECT_EQ(font->nodes("x").size(), 2u);
  EXPECT_TRUE(font->hasNode("info"));
  EXPECT_EQ(font->node()->getSafe("chars"), nullptr);
  // Proves that `getSafe` is silent, so it must stay ahead of `getWarn`, which returns null too
  // but logs.
  EXPECT_TRUE(PxG::log->entries.empty());
  EXPECT_EQ(font->node()->getWarn("chars"), nullptr);
  EXPECT_TRUE(logged("font is missing element chars"));
  try {
    font->node()->get("common");
    ADD_FAILURE();
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "font is missing element common");
  }
  EXPECT_EQ(font->att()->int_("a"), 12);
  // The text "false" counts as true, just as bold=false does in the text form.
  EXPECT_TRUE(font->att()->bool_("f"));
  EXPECT_EQ(font->att()->intSafe("b", 5), 5);
  std::string reported;
  // The fallback 6 is returned and the message goes to the callback, so the caller decides what a
  // missing attribute leads to.
  EXPECT_EQ(font->att()->intHelper("b", [&](const std::string& t) { reported = t; }, 6), 6);
  EXPECT_EQ(reported, "font is missing attribute b");
  // On a document this logs and falls back to 3, where `has` above raises.
  EXPECT_EQ(AttribAccess(doc).intWarn("a", 3), 3);
  EXPECT_TRUE(logged("Cannot access document attribute a"));
  try {
    BMFontXml(doc->firstElement()->firstChild()->firstChild());  // no such node: null
    ADD_FAILURE();
  } catch (const rt::Exception&) {
  }
  rt::Ref<rt::Xml> withText = rt::Xml::parse("<a>hi</a>")->firstElement()->firstChild();
  try {
    // Braces are needed: with parentheses the statement would declare a new variable called
    // `withText` instead of building an object from the existing one.
    BMFontXml{withText};
    ADD_FAILURE();
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid nodeType PCData");
  }

  // Leaves out optional attributes such as base, and has no kernings element, so the checks below
  // can add one or look at the defaults.
  const std::string body =
      "<info face=\"F\" size=\"8\"/><common lineHeight=\"9\"/><pages><page id=\"0\" file=\"p.png\"/></pages>"
      "<chars><char id=\"1\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" page=\"0\" chnl=\"15\"/></chars>";
  EXPECT_EQ(BMFont::parse(rt::Value("<font>" + body + "</font>"))->kerning, nullptr);
  rt::Ref<BMFont> emptyPairs = BMFont::parse(rt::Value("<font>" + body + "<kernings/></font>"));
  // An empty kernings element gives an empty list, while its absence gives null.
  ASSERT_NE(emptyPairs->kerning, nullptr);
  EXPECT_TRUE(emptyPairs->kerning->items.empty());
  EXPECT_EQ(BMFont::parse(rt::Value("<font>" + body + "</font>"))->common->base, -1);
  // A glyph without its id stops the whole read.
  try {
    BMFont::parse(rt::Value("<font>" + body + "<chars><char/></chars></font>"));
  } catch (const rt::Exception&) {
  }
  try {
    BMFont::parse(rt::Value("<font><info face=\"F\" size=\"8\"/><common lineHeight=\"9\"/><pages/>"
                            "<chars><char x=\"1\"/></chars></font>"));
    ADD_FAILURE();
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "char is missing attribute id");
  }
  // The font element itself yields its first child, which lacks "info".
  rt::Ref<rt::Xml> whole = rt::Xml::parse("<font>" + body + "</font>");
  EXPECT_NO_THROW(BMFont::parse(rt::Value(whole)));
  EXPECT_THROW(BMFont::parse(rt::Value(whole->firstElement())), rt::Exception);
}

TEST_F(BMFontTest, DetectionAndTheAssetType) {
  struct Case {
    rt::Value value;
    const char* kind;
  };
  // The content decides, not the type that carries it: "<" at the start means XML in bytes and
  // strings alike. Binary needs all three header bytes, so {66, 77} falls through to text, and the
  // version byte plays no part, as 1 is accepted.
  const Case cases[] = {
      {rt::Value(bytesOf({66, 77, 70, 1})), "BINARY"},
      {rt::Value(bytesOf({66, 77})), "TEXT"},
      {rt::Value(bytesOf({'<', 'a', '/', '>'})), "XML"},
      {rt::Value("info face=x"), "TEXT"},
      {rt::Value("<font/>"), "XML"},
      {rt::Value(rt::Xml::parse("<font/>")), "XML"},
  };
  for (const Case& c : cases) EXPECT_EQ(BMFont::guessType(c.value)->ctorName(), c.kind) << c.value.toString();
  EXPECT_FALSE(BMFont::isValidBytes(rt::Bytes()));
  // Malformed XML comes back as null here instead of as an exception.
  EXPECT_EQ(BMFont::safeParseXML("<a"), nullptr);
  for (const auto& [bad, message] : {std::pair{rt::Value(), "Invalid PxAngelCodeAsset: null"},
                                     std::pair{rt::Value(42), "Invalid PxAngelCodeAsset: 42"}}) {
    try {
      PxAngelCodeAsset(bad).parse();
      ADD_FAILURE();
    } catch (const rt::Exception& e) {
      // `message` is a C string; turning `what()` into a std::string makes this compare the text
      // and not two addresses.
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // The string names no asset, so it is itself read as the descriptor.
  rt::Ref<BMFont> viaAsset = PxAngelCodeAsset(rt::Value("page id=3 file=x.png")).parse();
  EXPECT_EQ(at<BMFontPage>(viaAsset->pages, 0)->id, 3);

  // By name, as scripts reach it.
  const rt::Value args[] = {rt::Value("char id=7")};
  rt::Value parsed =
      rt::reflect::callMethod(rt::Value(&PxAngelCodeAsset::staticClass()), "parse", args);
  EXPECT_EQ(rt::reflect::getPath(parsed, "chars").asArray()->items.size(), 1u);
}

TEST_F(BMFontTest, AnAssetAScriptNamesMeetsThePathGate) {
  // The name of an asset was read past the gate that every other by-name
  // loader's file meets (a tile map's text among them).
  const fs::path dir = fs::path(testing::TempDir()) / "bmfont-gate";
  fs::create_directories(dir);
  rt::File::saveContent((dir / "desc.fnt").string(), "page id=4 file=kept.png\n");
  prism::Assets::registerLibrary("gatefonts", keel::AssetLibrary::fromDirectory(dir.string()));
  const std::string id = "gatefonts:desc.fnt";
  // Makes sure the name resolves before the gate is replaced; otherwise the empty result below
  // could come from a library that was never found.
  ASSERT_TRUE(prism::Assets::exists(id));
  // The check is global, so it is kept here and restored before the test ends.
  const rt::PathGate::Check saved = rt::PathGate::check;
  rt::PathGate::check = [](std::string_view, rt::PathGate::Access) { return rt::PathGate::Decision{"no", {}, {}}; };
  // Neither of the expected counts, so a value that was never assigned can't pass for a result.
  size_t pagesForTheScript = 99;
  {
    // Marks the code as running for a script until the inner block closes. The block must end
    // before the program's own read, or that read would count as the script's too.
    rt::PathGate::Script running(rt::PathGate::originOf("mods/m/scripts/font.tide"));
    const rt::Value args[] = {rt::Value(id)};
    rt::Value parsed = rt::reflect::callMethod(rt::Value(&PxAngelCodeAsset::staticClass()), "parse", args);
    pagesForTheScript = rt::reflect::getPath(parsed, "pages").asArray()->items.size();
  }
  // The refusing check is still installed at this point; the read succeeds because no script is
  // running.
  const size_t pagesForTheProgram = BMFont::parse(rt::Value(id))->pages->items.size();
  rt::PathGate::check = saved;
  // Registering null takes the library away again, so later tests don't find it.
  prism::Assets::registerLibrary("gatefonts", nullptr);
  EXPECT_EQ(pagesForTheScript, 0u);  // refused, as a missing asset: the name is the descriptor
  EXPECT_EQ(pagesForTheProgram, 1u);
}
