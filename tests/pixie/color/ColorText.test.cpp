// Colour value, channels, named colours and colour text.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/util/PxColor.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

using pixie::PxColor;

namespace {
// Lets unsigned 0xAARRGGBB literals stand beside the signed value of a PxColor with their bits
// unchanged; 0xFFFF0000 compares as -65536.
constexpr int32_t C(uint32_t v) { return int32_t(v); }
}  // namespace

TEST(ColorText, ParsesEveryForm) {
  // Six digits take an alpha of 0xFF and eight carry their own, which is why "#00000000" is 0.
  // Blanks and line ends round the text are dropped, and names match in any letter case. Names go
  // by this table: "green" is 0x008000, "lime" is the full 0x00FF00.
  struct Case { const char* text; int32_t expected; } cases[] = {
      {"#FF0000", C(0xFFFF0000)},     {"0xff0000", C(0xFFFF0000)}, {"0XFF0000", C(0xFFFF0000)},
      {"#ff0000", C(0xFFFF0000)},     {"0x80FF0000", C(0x80FF0000)}, {"#00000000", 0},
      {"0xFFFFFFFF", -1},             {"  red\t", C(0xFFFF0000)},  {"Red", C(0xFFFF0000)},
      {"RED", C(0xFFFF0000)},         {"transparent", 0},          {"lime", C(0xFF00FF00)},
      {"green", C(0xFF008000)},       {"\n#aBcDeF \r", C(0xFFABCDEF)}, {"brown", C(0xFF8B4513)},
  };
  for (const auto& c : cases) {
    auto got = PxColor::fromString(c.text);
    // Stops the test on a failed parse, since the next line reads through the optional.
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(got->value, c.expected) << c.text;
  }
}

TEST(ColorText, RejectsWhatIsNotColourText) {
  // Between them these fix the grammar: one prefix, which must be there, then exactly six or eight
  // hex digits, with nothing before, between or after them but blanks at the outer ends.
  const char* bad[] = {"FF0000", "#F00", "#FF00001", "# FF0000", "#red", "", "   ", "0x", "#", "0xFF00GG",
                       "#FF000000FF", "0x 80FF0000", "reds", "re d", "#FF0000;", "0xFF0000\x01", "-0xFF0000",
                       "+#FF0000", "#0xFF0000", "0x#FF0000"};
  for (const char* t : bad) EXPECT_FALSE(PxColor::fromString(t).has_value()) << '"' << t << '"';
  // Embedded NUL does not end the text.
  EXPECT_FALSE(PxColor::fromString(std::string_view("#FF0000\0", 8)).has_value());
}

TEST(ColorText, WritesHexAndWebText) {
  PxColor c(0x0A0B0C0D);
  EXPECT_EQ(c.toHexString(), "0x0A0B0C0D");
  // The first argument keeps or drops the alpha digits, the second the "0x". Leading zeros stay,
  // so the text is always eight or six digits long.
  EXPECT_EQ(c.toHexString(false), "0x0B0C0D");
  EXPECT_EQ(c.toHexString(true, false), "0A0B0C0D");
  EXPECT_EQ(c.toHexString(false, false), "0B0C0D");
  EXPECT_EQ(PxColor(C(0x800A0B0C)).toWebString(), "#0A0B0C");
  for (uint32_t v : {0u, 0xFFFFFFFFu, 0x80FF0000u, 0x0012AB34u, 0x7FFFFFFFu, 0x80000000u}) {
    PxColor col(C(v));
    EXPECT_EQ(PxColor::fromString(col.toHexString())->value, col.value);
    // Web text has no alpha, so reading it back gives an opaque colour: 0x0012AB34 returns as
    // 0xFF12AB34.
    EXPECT_EQ(PxColor::fromString(col.toWebString())->value, C(v | 0xFF000000u));
  }
}

TEST(ColorText, ChannelsClampAndRound) {
  PxColor c;
  EXPECT_EQ(c.value, 0);
  // The setter returns the value it was given, not the one stored; the stored channel is read on
  // the next line.
  EXPECT_EQ(c.set_red(300), 300);
  EXPECT_EQ(c.get_red(), 255);
  c.set_red(-5);
  EXPECT_EQ(c.get_red(), 0);
  c.set_redFloat(0.5);
  // 0.5 * 255 = 127.5 is rounded up to 128, unlike blending, which truncates.
  EXPECT_EQ(c.get_red(), 128);
  c.set_redFloat(1.2);
  EXPECT_EQ(c.get_red(), 255);
  c.set_redFloat(-0.1);
  EXPECT_EQ(c.get_red(), 0);
  c.set_alphaFloat(NAN);
  EXPECT_EQ(c.get_alpha(), 0);
  // The limit has to be applied while the value is still a double, because 1e300 * 255 fits no
  // integer type.
  c.set_alphaFloat(1e300);
  EXPECT_EQ(c.get_alpha(), 255);
  EXPECT_EQ(PxColor::fromRGB(300, -1, 128).value, C(0xFFFF0080));
  EXPECT_EQ(PxColor::fromRGB(1, 2, 3, 0).value, 0x00010203);
  EXPECT_EQ(PxColor(C(0xFF123456)).to24Bit().value, 0x00123456);
  PxColor withAlpha(C(0x80000000));
  withAlpha.set_rgb(0x123456);
  EXPECT_EQ(withAlpha.value, C(0x80123456));
  EXPECT_EQ(PxColor::WHITE.value, -1);
}

TEST(ColorText, ChannelArithmetic) {
  // 0x80 + 0x80 stops at 0xFF within its channel instead of carrying into the next one.
  EXPECT_EQ(PxColor::add(C(0xFF808080), C(0xFF808080)).value, -1);
  // Alpha is not summed: two colours of alpha 0 still give an opaque result. Subtraction below
  // also stays opaque, although the two alphas are equal.
  EXPECT_EQ(PxColor::add(0x00101010, 0x00101010).value, C(0xFF202020));
  EXPECT_EQ(PxColor::subtract(C(0xFF101010), C(0xFF202020)).value, C(0xFF000000));
  // Channels multiply as fractions of 255: 128 * 128 / 255 = 64.25, stored as 0x40.
  EXPECT_EQ(PxColor::multiply(C(0xFFFF8000), C(0xFF808080)).value, C(0xFF804000));
}

// Through reflection a colour is a plain integer, so instance methods are called on the class with
// the colour as first argument, and a failed parse arrives as null.
TEST(ColorText, CrossesTheReflectionLayerAsAnInt) {
  rt::Value cls(&PxColor::staticClass());
  EXPECT_EQ(rt::reflect::getProperty(cls, "RED").asInt(), C(0xFFFF0000));
  EXPECT_EQ(rt::reflect::getProperty(cls, "TRANSPARENT").asInt(), 0);
  rt::Value text[] = {rt::Value("#00ff00")};
  EXPECT_EQ(rt::reflect::callMethod(cls, "fromString", text).asInt(), C(0xFF00FF00));
  rt::Value bad[] = {rt::Value("nope")};
  EXPECT_TRUE(rt::reflect::callMethod(cls, "fromString", bad).isNull());
  rt::Value hex[] = {rt::Value(0x0A0B0C0D), rt::Value(false)};
  EXPECT_EQ(rt::reflect::callMethod(cls, "toHexString", hex).toString(), "0x0B0C0D");
  rt::Value rgb[] = {rt::Value(1), rt::Value(2), rt::Value(3)};
  EXPECT_EQ(rt::reflect::callMethod(cls, "fromRGB", rgb).asInt(), C(0xFF010203));
  rt::Value red[] = {rt::Value(C(0xFFFF0000))};
  EXPECT_EQ(rt::reflect::callMethod(cls, "get_red", red).asInt(), 255);
  EXPECT_EQ(rt::reflect::getProperty(cls, "colorLookup").get("PINK").asInt(), C(0xFFFFC0CB));
}

TEST(ColorText, WhatAScriptWritesIntoTheColourTableReachesNoOtherRead) {
  // The table is read-only, yet by name it was one record every mod's
  // scripts shared: one script's RED became every other script's.
  rt::Value cls(&PxColor::staticClass());
  // Each read must hand out a separate record. The writes below change an existing name and add a
  // new one; neither may show in a second read or in the name lookup of fromString.
  rt::Value table = rt::reflect::getProperty(cls, "colorLookup");
  table.asObject()->as<rt::Record>()->set("RED", rt::Value(5));
  table.asObject()->as<rt::Record>()->set("GOLD", rt::Value(6));
  rt::Value again = rt::reflect::getProperty(cls, "colorLookup");
  EXPECT_EQ(again.get("RED").asInt(), C(0xFFFF0000));
  EXPECT_TRUE(again.get("GOLD").isNull());
  EXPECT_EQ(PxColor::fromString("red")->value, C(0xFFFF0000));
}

#include <random>

#include "runtime/regex/EReg.h"

// The hand parser accepts exactly the texts the published pattern matches.
TEST(ColorText, HandParserAgreesWithThePattern) {
  const rt::Ref<rt::EReg>& re = PxColor::COLOR_REGEX();
  // A fixed seed makes the generated texts the same on each run, so a failure can be repeated.
  std::mt19937 gen(7);
  const char alphabet[] = "0xX#aFfG9 \t";
  int matched = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    if (i % 3 == 0) s = (i % 2) ? "0x" : "#";
    int len = i % 2 ? int(5 + gen() % 5) : int(gen() % 11);  // mostly near six or eight
    // Seven characters in eight are hex digits, so that many texts come close to valid; the rest
    // come from the wider alphabet. The - 1 leaves out the literal's closing NUL.
    for (int k = 0; k < len; ++k) s += gen() % 8 ? "0aF9bE"[gen() % 6] : alphabet[gen() % (sizeof alphabet - 1)];
    std::string trimmed = s;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.erase(0, 1);
    // The pattern is given trimmed text because fromString trims for itself, while the pattern is
    // compared on the colour alone.
    bool byPattern = re->match(trimmed);
    // A text the parser takes and the pattern does not is put down to a colour name, so the check
    // is strict in one direction: whatever the pattern matches, the parser must accept.
    bool named = PxColor::fromString(trimmed).has_value() && !byPattern;
    ASSERT_EQ(PxColor::fromString(s).has_value(), byPattern || named) << '"' << s << '"';
    matched += byPattern;
  }
  // Without a fair number of matches the comparison above could pass on rejections alone.
  EXPECT_GT(matched, 50);
}
