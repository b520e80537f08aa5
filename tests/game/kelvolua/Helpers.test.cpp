// The name tables, tween options, index lists, Lua type names, the sprite's
// animation offsets and the fading message line.
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/PxG.h"
#include "runtime/Exception.h"
#include "source/kelvolua/DebugLuaText.h"
#include "source/kelvolua/LuaUtils.h"
#include "source/kelvolua/ModchartSprite.h"

using game::LuaUtils;
using pixie::PxEase;
using pixie::PxTween;
using prism::BlendMode;
using rt::Value;

namespace {

TEST(LuaUtilsNames, EasesTypesAndBlends) {
  struct Ease {
    const char* text;
    pixie::EaseFunction fn;
  } eases[] = {{" QuadInOut \n", &PxEase::quadInOut}, {"quad", &PxEase::linear},          {"linear", &PxEase::linear},
               {"smoothstepout", &PxEase::smoothStepOut}, {"", &PxEase::linear},          {"ElasticIn", &PxEase::elasticIn}};
  // Functions are compared by address, so a fallback shows as exactly linear. Case and outer
  // blanks don't count: " QuadInOut \n" finds quadInOut, while the incomplete "quad" and the empty
  // text give linear.
  for (const Ease& e : eases) EXPECT_EQ(LuaUtils::getTweenEaseByString(e.text), e.fn) << e.text;
  struct Type {
    const char* text;
    int32_t type;
  } types[] = {{"Looping", PxTween::LOOPING}, {"loop", PxTween::LOOPING}, {"oneshot", PxTween::ONESHOT},
               {" pingpong", PxTween::PINGPONG}, {"BACKWARD", PxTween::BACKWARD}, {"persist", PxTween::PERSIST},
               {"", PxTween::ONESHOT}};
  // "loop" and "Looping" name the same type, and empty text means ONESHOT, so a tween without a
  // type runs once.
  for (const Type& t : types) EXPECT_EQ(LuaUtils::getTweenTypeByString(t.text), t.type) << t.text;
  struct Blend {
    const char* text;
    BlendMode mode;
  } blends[] = {{"Normal", BlendMode::NORMAL}, {"", BlendMode::NORMAL}, {"ADD ", BlendMode::ADD},
                {"hard light", BlendMode::NORMAL}, {"hardlight", BlendMode::HARDLIGHT}, {"subtract", BlendMode::SUBTRACT}};
  // Only blanks at the ends are dropped: "ADD " still matches, but "hard light" keeps its inner
  // space, matches nothing and falls back to NORMAL.
  for (const Blend& b : blends) EXPECT_EQ(LuaUtils::blendModeFromString(b.text), b.mode) << b.text;
  // Camera names are the running play state's cameras: without one, every name is the null-reference fault.
  for (const char* cam : {"hud", "camOther", "game", ""}) EXPECT_THROW(LuaUtils::cameraFromString(cam), rt::Exception) << cam;
}

TEST(LuaUtilsNames, TweenOptionsIndicesAndTypeNames) {
  // With only startDelay given, type and ease must come back filled with their defaults, while
  // loopDelay stays null instead of turning into 0.
  Value o = LuaUtils::getLuaTween(rt::record({{"startDelay", Value(0.5)}}));
  EXPECT_EQ(o.get("type"), Value(PxTween::ONESHOT));
  // The ease is held as a script function value; resolve turns it back into the native pointer,
  // which can be compared.
  EXPECT_EQ(PxEase::resolve(o.get("ease").asFunction()), &PxEase::linear);
  EXPECT_EQ(o.get("startDelay"), Value(0.5));
  EXPECT_TRUE(o.get("loopDelay").isNull());
  struct Case {
    Value in;
    const char* out;
  } cases[] = {{Value("0, 2,4"), "[0,2,4]"}, {Value("1,a,3"), "[1,0,3]"}, {Value(), "[0]"},
               {rt::list({Value(5)}), "[5]"}, {Value("0x10"), "[16]"}};
  // A piece that is no number becomes 0 and keeps its place, so "1,a,3" still has three entries.
  // Null gives the single index 0, not an empty list.
  for (const Case& c : cases) EXPECT_EQ(Value(LuaUtils::indicesFromValue(c.in)).toString(), c.out) << c.in.toString();
  struct Name {
    int32_t type;
    const char* name;
  } names[] = {{-1, "nil"}, {0, "nil"}, {1, "boolean"}, {2, "unknown"}, {3, "number"},
               {4, "string"}, {5, "table"}, {6, "function"}, {7, "unknown"}, {8, "unknown"}};
  for (const Name& n : names) EXPECT_EQ(LuaUtils::typeToString(n.type), n.name);
}

TEST(ModchartSpriteTest, OffsetsApplyWhenTheirAnimationPlays) {
  auto s = rt::make<game::ModchartSprite>(3, 4);
  EXPECT_EQ(s->x, 3);
  // Start from an offset unlike the stored 5, 6, so the next check can tell storing from applying.
  s->offset.set(1, 1);
  s->addOffset("hop", 5, 6);
  EXPECT_EQ(s->offset->x, 1);  // storing does not move the sprite
  s->playAnim("hop");
  EXPECT_EQ(s->offset->x, 5);
  EXPECT_EQ(s->offset->y, 6);
  s->playAnim("other");  // no stored offset: the earlier one stays
  EXPECT_EQ(s->offset->x, 5);
  // Storing under a known name replaces the whole pair: the omitted y becomes 0 and the earlier 6
  // is not kept.
  s->addOffset("hop", 7);
  s->playAnim("hop", true);
  EXPECT_EQ(s->offset->x, 7);
  EXPECT_EQ(s->offset->y, 0);
}

TEST(DebugLuaTextTest, StaysFiveSecondsFadesOverTheSixthAndDies) {
  // The height is shared by the whole program, so it is put back at the end for later tests.
  int32_t savedHeight = pixie::PxG::height;
  pixie::PxG::height = 720;
  auto t = rt::make<game::DebugLuaText>();
  EXPECT_EQ(t->x, 10);
  t->update(4.0);
  EXPECT_EQ(t->alpha, 1);
  EXPECT_TRUE(t->alive);
  // 5.5 seconds in total, which leaves 6 - 5.5 = 0.5 of the fade.
  t->update(1.5);
  EXPECT_NEAR(t->alpha, 0.5, 1e-9);
  // The total is now 6.1 seconds; alpha stops at 0 and does not go below it.
  t->update(0.6);
  EXPECT_EQ(t->alpha, 0);
  EXPECT_FALSE(t->alive);
  auto low = rt::make<game::DebugLuaText>();
  // A y equal to the height already counts as off the screen. After 0.01 seconds, age cannot be
  // what ends this line.
  low->y = pixie::PxG::height;
  low->update(0.01);
  EXPECT_FALSE(low->alive);
  pixie::PxG::height = savedHeight;
}

}  // namespace
