// StringTools, the string builder, code-point helpers and the base-N codec.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "runtime/sys/ModBudget.h"
#include "runtime/sys/ScriptAccount.h"
#include "support/ModScript.h"
#include "runtime/Reflect.h"
#include "runtime/StdLib.h"
#include "runtime/text/BaseCode.h"
#include "runtime/text/StringBuf.h"
#include "runtime/text/StringTools.h"
#include "runtime/text/Utf8.h"

using rt::StringTools;
using rt::Value;

// These calls pin down edge answers that callers lean on: positions outside the text, empty
// needles and pads, and malformed escapes give a defined result instead of an error.
TEST(StringTools, TrimPadReplaceAndTests) {
  EXPECT_EQ(StringTools::trim(" \t\r\n x y \x0b\x0c"), "x y");
  EXPECT_EQ(StringTools::ltrim("  x "), "x ");
  EXPECT_EQ(StringTools::rtrim("  x "), "  x");
  EXPECT_TRUE(StringTools::isSpace("a b", 1));
  // The text has three bytes, so 3 is one past its end; that place and a negative one both answer
  // false.
  EXPECT_FALSE(StringTools::isSpace("a b", 3));
  EXPECT_FALSE(StringTools::isSpace("a b", -1));
  EXPECT_TRUE(StringTools::startsWith("mods/x", "mods/"));
  EXPECT_TRUE(StringTools::endsWith("a.json", ".json"));
  EXPECT_TRUE(StringTools::contains("abc", ""));
  // The replacement contains the needle, so text just put in must not be searched again, or the
  // result would keep growing.
  EXPECT_EQ(StringTools::replace("a-b-c", "-", "--"), "a--b--c");
  // Matches are taken from the left without overlap: the first two letters become "b" and the
  // third is left over, giving "ba".
  EXPECT_EQ(StringTools::replace("aaa", "aa", "b"), "ba");
  // An empty needle puts the replacement between characters, not at the ends. The two bytes of é
  // must stay together, so the text is divided by code points, not bytes.
  EXPECT_EQ(StringTools::replace("hé", "", "."), "h.é");
  EXPECT_EQ(StringTools::lpad("7", "0", 3), "007");
  // The pad goes in as whole copies until the length is reached: one character plus "ab" twice
  // makes five, past the four asked for, and nothing is cut off.
  EXPECT_EQ(StringTools::lpad("7", "ab", 4), "abab7");
  // An empty pad could never reach the length, so the text comes back as it was.
  EXPECT_EQ(StringTools::lpad("7", "", 4), "7");
  EXPECT_EQ(StringTools::rpad("7", "-", 3), "7--");
  EXPECT_EQ(StringTools::hex(255), "FF");
  EXPECT_EQ(StringTools::hex(255, 4), "00FF");
  // A negative number is written as its 32-bit two's complement pattern, here eight F digits.
  EXPECT_EQ(StringTools::hex(-1), "FFFFFFFF");
  EXPECT_EQ(StringTools::urlEncode("a b/é~"), "a%20b%2F%C3%A9%7E");
  // Escapes are read in either letter case, as %7e shows. One with wrong digits (%zz) or cut short
  // by the end (%4) is copied unchanged.
  EXPECT_EQ(StringTools::urlDecode("a%20b%2F%C3%A9%7e%zz%4"), "a b/é~%zz%4");
  EXPECT_EQ(StringTools::htmlEscape("<a href=\"x\">'&'</a>"), "&lt;a href=\"x\"&gt;'&amp;'&lt;/a&gt;");
  // Quotes are escaped only on request; the call before leaves both kinds alone.
  EXPECT_EQ(StringTools::htmlEscape("\"'", true), "&quot;&#039;");
  // Each entity is decoded once: "&amp;lt;" ends as "&lt;". Decoding the ampersands first and the
  // rest afterwards would turn it into "<".
  EXPECT_EQ(StringTools::htmlUnescape("&lt;&amp;lt;&gt;&quot;&#039;"), "<&lt;>\"'");
  EXPECT_EQ(StringTools::split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
}

// The standard library's find and rfind serve as the reference, so the expected places, including
// those for an empty needle, need not be written out by hand.
TEST(StringTools, SearchesGiveThePlainSearchsPlaces) {
  const std::string longSub(300, 'x');  // long enough for the reversed search of the last place
  // The long needle starts at 2 and again at 304. From 302 the forward search must therefore give
  // 304, while the backward one must go back to 2.
  const std::string inLong = "ab" + longSub + "cd" + longSub + "e";
  struct Case {
    std::string s, sub;
  } cases[] = {
      {"abcabc", "bc"}, {"abcabc", "c"}, {"abcabc", ""}, {"", ""}, {"", "a"}, {"aaaa", "aa"},
      {"abc", "abcd"},  {"abc", "abc"},  {"abcabc", "x"}, {inLong, longSub}, {inLong, longSub + "e"},
      {inLong, "ab" + longSub}, {longSub, longSub}, {longSub, longSub + "x"}, {inLong, longSub + "q"},
  };
  const size_t npos = std::string_view::npos;
  for (const Case& c : cases) {
    // The starts cover the front, the middle, the exact end and places beyond it. For the forward
    // search npos is turned into five past the end; the backward search takes npos itself, meaning
    // the whole text.
    for (size_t from : {size_t(0), size_t(1), size_t(3), size_t(6), size_t(302), c.s.size(), c.s.size() + 1, npos}) {
      EXPECT_EQ(StringTools::find(c.s, c.sub, from == npos ? c.s.size() + 5 : from),
                c.s.find(c.sub, from == npos ? c.s.size() + 5 : from))
          << c.s.size() << " " << c.sub.size() << " from " << from;
      EXPECT_EQ(StringTools::findLast(c.s, c.sub, from), c.s.rfind(c.sub, from))
          << c.s.size() << " " << c.sub.size() << " from " << from;
    }
  }
}

TEST(StringTools, ALongTextThatAlmostMatchesEverywhereIsSearchedInOneGo) {
  // The plain search compares the whole needle at every place: these texts
  // of four and two megabytes, a script's to make, took it minutes a call.
  const std::string s(size_t(4) << 20, 'a');
  // The needle differs from the text only in its last byte, so about two million starting places
  // would each cost two million comparisons before failing, some four million million in all.
  const std::string sub = std::string(size_t(2) << 20, 'a') + "b";
  EXPECT_EQ(StringTools::find(s, sub), std::string_view::npos);
  EXPECT_EQ(StringTools::findLast(s, sub), std::string_view::npos);
  EXPECT_FALSE(StringTools::contains(s, sub));
  EXPECT_EQ(StringTools::split(s, sub), (std::vector<std::string>{s}));
  EXPECT_EQ(StringTools::replace(s, sub, "").size(), s.size());
  const std::string hit = s + "b";
  // The added "b" leaves one possible match, ending at the last byte and starting at 2097152.
  EXPECT_EQ(StringTools::find(hit, sub), hit.size() - sub.size());
  EXPECT_EQ(StringTools::findLast(hit, sub), hit.size() - sub.size());
  // The limit applies to where a match starts, and the only match starts far beyond 10.
  EXPECT_EQ(StringTools::findLast(hit, sub, 10), std::string_view::npos);
}

TEST(StringTools, ReachableByName) {
  // The library is set up before the lookup, which then has to find the class by its script name.
  rt::StdLib::init();
  rt::ClassInfo* cls = rt::registry::findClass("StringTools");
  ASSERT_NE(cls, nullptr);
  Value trimArgs[] = {Value("  x ")};
  // The class itself, wrapped in a Value, is the receiver when a static method is called by name.
  EXPECT_EQ(rt::reflect::callMethod(Value(cls), "trim", trimArgs).toString(), "x");
  // The digit count is left out here, so a call by name must also fill in the default, which adds
  // no zeros.
  Value hexArgs[] = {Value(10)};
  EXPECT_EQ(rt::reflect::callMethod(Value(cls), "hex", hexArgs).toString(), "A");
}

TEST(Utf8, CodePoints) {
  // One character of each encoded length, 1 + 2 + 3 + 4 = 10 bytes, so an index counted in bytes
  // would give other answers below.
  std::string s = "aé€😀";
  EXPECT_EQ(rt::utf8::length(s), 4u);
  EXPECT_EQ(rt::utf8::codeAt(s, 1), 0xE9);
  EXPECT_EQ(rt::utf8::codeAt(s, 3), 0x1F600);
  // Four characters have indexes 0 to 3; asking past them gives -1, which no code point can be.
  EXPECT_EQ(rt::utf8::codeAt(s, 4), -1);
  // Start and count are both in code points: skip one, take two, which here is five bytes.
  EXPECT_EQ(rt::utf8::sub(s, 1, 2), "é€");
  EXPECT_EQ(rt::utf8::fromCodePoint(0x20AC), "€");
  EXPECT_TRUE(rt::utf8::isValid(s));
  // Broken sequences count one code point per byte and never read past the end.
  std::string broken = "a\xC3";
  EXPECT_FALSE(rt::utf8::isValid(broken));
  EXPECT_EQ(rt::utf8::length(broken), 2u);
  EXPECT_EQ(rt::utf8::codeAt(broken, 1), 0xFFFD);
  EXPECT_EQ(rt::utf8::length("\xF0\x9F"), 2u);
  // Overlong forms, values past U+10FFFF and surrogates are not valid text.
  struct Case {
    const char* bytes;
    bool valid;
    size_t length;
  };
  // Most rows sit at a boundary: F4 90 80 80 would be U+110000, one past the last code point, and
  // F4 8F BF BF is U+10FFFF itself. A surrogate (ED A0 80) is invalid yet counts as one. The last
  // row is U+FFFD properly encoded, so validity can't be judged by whether decoding yields that
  // character.
  const Case cases[] = {
      {"\xC0\x80", false, 2},         {"\xC1\xBF", false, 2},         {"\xE0\x80\xAF", false, 3},
      {"\xF0\x80\x80\xAF", false, 4}, {"\xF4\x90\x80\x80", false, 4}, {"\xF7\xBF\xBF\xBF", false, 4},
      {"\xED\xA0\x80", false, 1},     {"\xC2\x80", true, 1},          {"\xE0\xA0\x80", true, 1},
      {"\xF0\x90\x80\x80", true, 1}, {"\xF4\x8F\xBF\xBF", true, 1}, {"\xEF\xBF\xBD", true, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::utf8::isValid(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(rt::utf8::length(c.bytes), c.length) << c.bytes;
  }
}

TEST(StringBuf, Appends) {
  rt::StringBuf b;
  b.add(Value(1));
  b.add(Value(1.5));
  // An empty Value is written as the word "null" rather than skipped.
  b.add(Value());
  b.addChar(0xE9);
  b.addSub("abcdef", 2, 3);
  b.addSub("abcdef", 4);
  // A start past the end of the text adds nothing and does not throw.
  b.addSub("abc", 10);
  EXPECT_EQ(b.toString(), "11.5nullécdeef");
  // The length is in bytes: the result has 14 characters but 15 bytes, as é takes two.
  EXPECT_EQ(b.get_length(), int32_t(b.toString().size()));
}

namespace {

using pxtest::ModScript;

// Turns both outcomes into a short string so that one table can hold them. Only the runtime's own
// exception is caught; a failed allocation such as std::bad_alloc would escape and fail the test.
std::string refusal(const std::function<std::string()>& f) {
  try {
    return "made " + std::to_string(f().size()) + " bytes";
  } catch (const rt::Exception& e) {
    return e.message();
  }
}

}  // namespace

TEST(ContainerTexts, AScriptsTextOfCopiesOfALongTextGrowsOnlyAsFarAsItsModsRoom) {
  // Each wrote out two gigabytes and took the game down: a list, a map or
  // an object holding two thousand copies of one text of a megabyte, and a
  // list of two thousand empty texts joined by such a text.
  const std::string mib(size_t(1) << 20, 'x');
  const Value text(mib);  // one text, held two thousand times
  auto copies = [&](size_t n) { return rt::make<rt::Array>(std::vector<Value>(n, text)); };
  auto many = copies(2000), few = copies(3);
  auto blanks = rt::make<rt::Array>(std::vector<Value>(2000, Value(std::string())));
  auto map = rt::make<rt::StringMap>();
  auto record = rt::make<rt::Record>();
  for (int i = 0; i < 2000; ++i) {
    map->set(Value(std::to_string(i)), text);
    record->set(std::to_string(i), text);
  }
  // Declared after the containers, so these are built before the 16 MiB room applies, and kept
  // alive until the test ends.
  ModScript script(16);
  struct Case {
    const char* name;
    std::function<std::string()> text;
    const char* want;
  } cases[] = {
      {"join", [&] { return many->join(""); }, "Array.join would take 32 MiB of memory, more than the 16 MiB left"},
      {"text", [&] { return many->toString(); }, "Array.toString would take"},
      {"separator", [&] { return blanks->join(mib); }, "Array.join would take"},
      {"map", [&] { return map->toString(); }, "Map.toString would take"},
      {"object", [&] { return record->toString(); }, "an object's text would take"},
      // Within the room, a text is written whole.
      {"few", [&] { return few->join(","); }, "made 3145730 bytes"},
  };
  // Only the beginning given in the table is compared, since the amounts later in a message may
  // differ. The first row names 32 MiB, not the 2000 the whole would need: the refusal comes while
  // the text is growing. The last row is three texts of 1048576 bytes and two commas, 3145730.
  for (const Case& c : cases) EXPECT_EQ(refusal(c.text).substr(0, std::strlen(c.want)), c.want) << c.name;
}

TEST(BaseCode, Base32AndBase64WithoutPadding) {
  // With 32 symbols each character carries five bits. "f" is 01100110, cut into 01100 and 110
  // filled up with zeros to 11000: symbols 12 and 24, "CO". Decoding drops the two filling bits
  // again.
  rt::BaseCode b32("0123456789ABCDEFGHIJKLMNOPQRSTUV");
  struct Case { const char* plain; const char* coded; };
  // RFC 4648 extended-hex vectors, without the "=" padding.
  const Case cases[] = {{"", ""}, {"f", "CO"}, {"fo", "CPNG"}, {"foo", "CPNMU"}, {"foob", "CPNMUOG"},
                        {"fooba", "CPNMUOJ1"}, {"foobar", "CPNMUOJ1E8"}};
  for (const Case& c : cases) {
    EXPECT_EQ(b32.encodeString(c.plain), c.coded) << c.plain;
    EXPECT_EQ(b32.decodeString(c.coded), c.plain) << c.coded;
  }
  EXPECT_THROW(b32.decodeString("cpnm"), rt::Exception);  // lower case is outside the alphabet
  rt::BaseCode b64("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  EXPECT_EQ(b64.encodeString("Man is"), "TWFuIGlz");
  // Two bytes are 16 bits, so three six-bit symbols are needed and the last one ends in two zero
  // bits.
  EXPECT_EQ(b64.encodeString("Ma"), "TWE");
  EXPECT_EQ(b64.decodeString("TWE"), "Ma");
  // Three symbols cannot stand for a whole number of bits, so the constructor refuses the
  // alphabet.
  EXPECT_THROW(rt::BaseCode("abc"), rt::Exception);
}
