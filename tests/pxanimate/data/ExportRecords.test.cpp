// Reading the export's records: the short-then-long key lookup and its
// conversions, the loop, symbol-kind, matrix and colour-text rules, and the
// colour-effect and filter readers.
#include <gtest/gtest.h>

#include <cmath>

#include "prism/filters/BlurFilter.h"
#include "prism/filters/ColorMatrixFilter.h"
#include "prism/filters/GlowFilter.h"
#include "pxanimate/ExportKit.h"
#include "pxanimate/data/AnimationData.h"
#include "pxanimate/data/ExportViews.h"
#include "pxanimate/data/Loop.h"
#include "pxanimate/data/SymbolT.h"
#include "pxanimate/effects/PxAdvanced.h"
#include "pxanimate/effects/PxBrightness.h"
#include "pxanimate/effects/PxTint.h"
#include "pxanimate/filters/BevelFilter.h"
#include "runtime/json/Json.h"

using namespace pxanimate;

namespace {
rt::Value json(const char* text) { return rt::Json::parse(text); }
}  // namespace

// Every getter tested here goes through one lookup that tries the short key, then the long one, so
// one view reads both spellings of an export.
TEST(KeyLookup, ShortKeyFirstLongKeySecondAndAPresentNullHidesTheLongOne) {
  EXPECT_EQ(view::SymbolData{{json(R"({"SN":"a","SYMBOL_name":"b"})")}}.get_SN(), "a");
  EXPECT_EQ(view::SymbolData{{json(R"({"SYMBOL_name":"b"})")}}.get_SN(), "b");
  // The presence of a key decides, not its value: SN is there with null, so the answer is nothing.
  // Falling through on null would give "b".
  EXPECT_EQ(view::SymbolData{{json(R"({"SN":null,"SYMBOL_name":"b"})")}}.get_SN(), std::nullopt);
  // A view over no record at all answers like one over a record without the key, so an absent part
  // can be viewed without a check first.
  EXPECT_EQ(view::SymbolData{{rt::Value()}}.get_SN(), std::nullopt);

  // The record starts with the long key only. The setter adds the short key and leaves "color" as
  // it was, and rec sees the write because the view holds the same record, not a copy.
  rt::Value rec = json(R"({"color":{"M":"CA"}})");
  view::Frame f{{rec}};
  f.set_C(json(R"({"M":"T"})"));
  EXPECT_EQ(rec.get("C").get("M").toString(), "T");
  EXPECT_EQ(rec.get("color").get("M").toString(), "CA");
  // The short key now hides the long one, so the colour reads as T although "color" still says CA.
  EXPECT_EQ(view::ColorEffects{{f.get_C()}}.get_M(), "T");
  // A write of no value is a read.
  EXPECT_EQ(AnimationData::setFieldBool(rec, {"C", "color"}).get("M").toString(), "T");
}

TEST(KeyLookup, Conversions) {
  // Getters fix the type of what they return: 2.9 is cut to 2, not rounded to 3, and the number 7
  // becomes the text "7" because layer and symbol names are compared as text.
  const view::Frame f{{json(R"({"I":4,"duration":2.9,"N":7})")}};
  EXPECT_EQ(f.get_I(), 4);
  EXPECT_EQ(f.get_DU(), 2);
  EXPECT_EQ(f.get_N(), "7");
  // A missing frame rate reads as 0 and not as an empty optional, so a caller can't tell it from a
  // written 0.
  EXPECT_EQ(view::MetaData{{json("{}")}}.get_FRT(), 0);
  // A flag is not a plain non-zero test: 1 and true set it, 0.5 doesn't, and a missing key reads
  // as false.
  struct Case { const char* text; bool flag; } flags[] = {{R"({"KK":1})", true}, {R"({"KK":0.5})", false},
                                                            {R"({"knockout":true})", true}, {"{}", false}};
  for (const auto& c : flags) EXPECT_EQ(view::View{json(c.text)}.flag("KK", "knockout"), c.flag) << c.text;
  EXPECT_EQ(view::Meta{{json(R"({"scale":"0.5"})")}}.get_resolution(), "0.5");
}

TEST(ExportRules, LoopModeAndDirection) {
  // Each text goes through both functions, which must agree on it: LPR and POR are the reversed
  // forms of LP and PO. Missing text plays forward in a loop.
  struct Case { std::optional<std::string> lp; Loop mode; bool reversed; } cases[] = {
      {"LP", Loop::Loop, false},        {"LPR", Loop::Loop, true},         {"POR", Loop::PlayOnce, true},
      {"loop", Loop::Loop, false},      {std::nullopt, Loop::Loop, false}, {"playonce", Loop::PlayOnce, false},
      {"SF", Loop::SingleFrame, false}, {"singleframe", Loop::SingleFrame, false}, {"PO", Loop::PlayOnce, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Loops::modeOf(c.lp), c.mode) << c.lp.value_or("(none)");
    EXPECT_EQ(Loops::reversedOf(c.lp), c.reversed) << c.lp.value_or("(none)");
  }
}

TEST(ExportRules, SymbolKindIsExact) {
  // Case matters: "button" is a button, but "Button" matches nothing and falls back to Graphic, as
  // missing text does.
  struct Case { std::optional<std::string> st; SymbolT kind; } cases[] = {
      {"B", SymbolT::Button},         {"button", SymbolT::Button},  {"MC", SymbolT::MovieClip},
      {"movieclip", SymbolT::MovieClip}, {"Button", SymbolT::Graphic}, {"graphic", SymbolT::Graphic},
      {std::nullopt, SymbolT::Graphic}};
  for (const auto& c : cases) EXPECT_EQ(SymbolTs::fromText(c.st), c.kind) << c.st.value_or("(none)");
}

TEST(ExportRules, LoopFramesWrapClampOrStay) {
  // Loop takes the remainder with the sign of the frame: 5 of 4 gives 1, but -7 of 4 gives -3, so
  // a negative frame stays negative and callers must expect it. PlayOnce clamps to 0..length-1, so
  // 9 of 4 gives 3. Length 0 gives 0 in both, with no division by zero and no frame -1.
  // SingleFrame passes the frame on even when it is out of range.
  struct Case { Loop mode; int32_t frame, length, shown; } cases[] = {
      {Loop::Loop, 5, 4, 1},        {Loop::Loop, -1, 4, -1},      {Loop::Loop, -7, 4, -3},      {Loop::Loop, 7, 0, 0},
      {Loop::PlayOnce, 9, 4, 3},    {Loop::PlayOnce, -3, 4, 0},   {Loop::PlayOnce, 2, 0, 0},
      {Loop::SingleFrame, 9, 4, 9}, {Loop::SingleFrame, -2, 4, -2}};
  for (const auto& c : cases) EXPECT_EQ(Loops::apply(c.mode, c.frame, c.length), c.shown) << c.frame << " of " << c.length;
}

TEST(ExportRules, MatrixAsListRecordOrNothing) {
  using V = std::vector<double>;
  // The result always has six values here. No matrix, or a value that is neither list nor record,
  // gives the identity, so the piece is drawn unmoved.
  EXPECT_EQ(AnimationData::matrixValues(rt::Value()), (V{1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(AnimationData::matrixValues(json("\"broken\"")), (V{1, 0, 0, 1, 0, 0}));
  // A list is taken as a 4 × 4 matrix, of which entries 0, 1, 4, 5, 12 and 13 are kept: 2, 0, 0, 3
  // and the offsets 10, 20.
  EXPECT_EQ(AnimationData::matrixValues(json("[2,0,0,0,0,3,0,0,0,0,1,0,10,20,0,1]")), (V{2, 0, 0, 3, 10, 20}));
  // The same positions are used for a short list: entry 4 gives 0.5, entry 5 gives 3, and the
  // missing 12 and 13 read as 0. Six numbers are therefore not taken as the six results in order.
  EXPECT_EQ(AnimationData::matrixValues(json("[2,1,0,0,0.5,3]")), (V{2, 1, 0.5, 3, 0, 0}));
  // Numbered fields in any order sort by the number after their first letter.
  EXPECT_EQ(AnimationData::matrixValues(json(R"({"m13":20,"m00":2,"m12":10,"m05":3,"m01":0,"m04":0,
      "m02":0,"m03":0,"m06":0,"m07":0,"m08":0,"m09":0,"m10":1,"m11":0,"m14":0,"m15":1})")),
            (V{2, 0, 0, 3, 10, 20}));
}

TEST(ExportRules, ColourText) {
  // The first character is dropped whatever it is, so "xff0000" reads like "#ff0000", while
  // "FF8000" loses a digit and becomes F8000. Nothing readable after it gives no colour, which
  // differs from black.
  struct Case { std::optional<std::string> text; std::optional<int32_t> color; } cases[] = {
      {"#ff0000", 0xFF0000}, {"xff0000", 0xFF0000}, {"#00FF00", 0x00FF00}, {"FF8000", 0xF8000},
      {"#zz", std::nullopt}, {"#", std::nullopt},   {std::nullopt, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(AnimationData::colorFromString(c.text), c.color) << c.text.value_or("(none)");
}

TEST(ColourEffectRecords, EveryModeAndTheBadOne) {
  // The log is emptied first because the checks below depend on which messages have been written
  // so far.
  pxatest::clearLog();
  ColorEffect tint = AnimationData::fromColorJson(json(R"({"M":"T","TC":"#FF0000","TM":0.5})"));
  EXPECT_EQ(tint.kind, ColorEffect::Tint);
  EXPECT_EQ(tint.color, 0xFF0000);
  EXPECT_EQ(tint.amount, 0.5);
  ColorEffect bright = AnimationData::fromColorJson(json(R"({"mode":"Brightness","Brightness":-0.3})"));
  EXPECT_EQ(bright.kind, ColorEffect::Brightness);
  EXPECT_EQ(bright.amount, -0.3);
  ColorEffect adv = AnimationData::fromColorJson(json(R"({"M":"AD","RM":1,"GO":12})"));
  // An assertion that stops the test, since the next lines read through transform.
  ASSERT_EQ(adv.kind, ColorEffect::Advanced);
  EXPECT_EQ(adv.transform->redMultiplier, 1);
  EXPECT_EQ(adv.transform->greenMultiplier, 0);  // a missing multiplier reads as 0
  EXPECT_EQ(adv.transform->greenOffset, 12);
  EXPECT_EQ(AnimationData::fromColorJson(json(R"({"M":"CA","AM":0.25})")).amount, 0.25);
  EXPECT_EQ(AnimationData::fromColorJson(rt::Value()).kind, ColorEffect::None);
  // This has to come before the two bad modes below, which do log. It shows that the good modes
  // and a missing record pass silently.
  EXPECT_FALSE(pxatest::logged("invalid"));
  EXPECT_EQ(AnimationData::fromColorJson(json(R"({"M":"Glow"})")).kind, ColorEffect::None);
  EXPECT_TRUE(pxatest::logged("color Effect mode \"Glow\" is invalid or not supported!"));
  // Unlike a missing record, an empty one counts as a bad mode: it gives no effect too, but is
  // logged with "null" as its mode.
  EXPECT_EQ(AnimationData::fromColorJson(json("{}")).kind, ColorEffect::None);
  EXPECT_TRUE(pxatest::logged("color Effect mode \"null\" is invalid or not supported!"));
  EXPECT_EQ(AnimationData::parseColorEffect(ColorEffect::none()), nullptr);
  EXPECT_NE(AnimationData::parseColorEffect(tint)->as<PxTint>(), nullptr);
}

TEST(FilterRecords, OneFilterPerKnownKeyInTheRecordsOrder) {
  // No filter record gives no list, while an empty record gives an empty list. Callers can tell
  // the two apart.
  EXPECT_FALSE(AnimationData::fromFilterJson(rt::Value()).has_value());
  EXPECT_TRUE(AnimationData::fromFilterJson(json("{}"))->empty());
  // DropShadow is not a known key, so it is passed over without a gap in the list or a failure.
  auto blurOnly = AnimationData::fromFilterJson(json(R"({"BLF":{"BLX":4,"BLY":4,"Q":1},"DropShadow":{}})"));
  ASSERT_EQ(blurOnly->size(), 1u);
  auto* blur = (*blurOnly)[0]->as<prism::BlurFilter>();
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->get_blurX(), 4);

  // The three keys mix long and short names, and the list must keep their order, which the indices
  // below rely on.
  auto list = AnimationData::fromFilterJson(json(R"({
      "AdjustColorFilter":{"brightness":0,"contrast":0,"saturation":-100,"hue":0},
      "BF":{"DST":4,"AL":180,"HC":"#ff0000","HA":1,"SC":"#zz","SA":1,"BLX":2,"BLY":2,"STR":1,"Q":1,"TP":"full","KK":0},
      "GF":{"C":"#00ff00","A":0.5,"BLX":3,"BLY":3,"STR":2,"Q":1,"IN":1,"KK":0}})"));
  ASSERT_EQ(list->size(), 3u);
  auto* matrix = (*list)[0]->as<prism::ColorMatrixFilter>();
  ASSERT_NE(matrix, nullptr);
  EXPECT_NEAR(matrix->get_matrix()[0], 0.3086, 1e-9);  // grey
  auto* bevel = (*list)[1]->as<BevelFilter>();
  ASSERT_NE(bevel, nullptr);
  EXPECT_EQ(bevel->__highlightColor, 0xFF0000);
  EXPECT_EQ(bevel->__shadowColor, 0);  // an unreadable colour keeps the default
  EXPECT_EQ(bevel->__type, "full");
  // The angle is in degrees: distance 4 at 180 gives 4 × cos 180° = -4.
  EXPECT_EQ(bevel->__offsetX, -4);
  auto* glow = (*list)[2]->as<prism::GlowFilter>();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->color, 0x00FF00);
  EXPECT_TRUE(glow->inner);
  EXPECT_EQ(glow->alpha, 0.5);
}
