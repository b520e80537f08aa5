// The seeded generator: exact sequences and the edge cases of each draw.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "runtime/Reflect.h"

using pixie::PxG;
using pixie::PxRandom;

TEST(Random, SeedOneGivesTheMinimalStandardSequence) {
  PxRandom a(1);
  EXPECT_EQ(a.generate(), 48271);
  PxRandom b(1);
  EXPECT_EQ(b.int_(), 48271);
  EXPECT_EQ(b.int_(), 182605794);
  // The same recurrence as the standard library's minstd_rand.
  std::minstd_rand ref(12345);
  PxRandom c(12345);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(c.int_(), int32_t(ref())) << i;
}

TEST(Random, SeedsAreClampedAndReadBack) {
  struct Case { int32_t seed, expected; } cases[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {42, 42}};
  for (const auto& c : cases) {
    PxRandom r(c.seed);
    EXPECT_EQ(r.initialSeed, c.expected);
    EXPECT_EQ(r.get_currentSeed(), c.expected);
  }
  PxRandom r(42);
  r.int_();
  r.set_currentSeed(7);
  EXPECT_EQ(r.initialSeed, 42);
  EXPECT_EQ(r.get_currentSeed(), 7);
  PxRandom fresh;
  EXPECT_GE(fresh.initialSeed, 1);
  EXPECT_LE(fresh.initialSeed, 2147483646);
}

TEST(Random, SameSeedSameSequences) {
  PxRandom a(987), b(987);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(a.int_(-5, 17), b.int_(-5, 17));
    ASSERT_EQ(a.float_(2, 3), b.float_(2, 3));
    ASSERT_EQ(a.bool_(30), b.bool_(30));
    ASSERT_EQ(a.floatNormal(1, 2), b.floatNormal(1, 2));
  }
  // Restarting through initialSeed replays the sequence.
  PxRandom c(55);
  double first = c.float_();
  c.set_initialSeed(55);
  EXPECT_EQ(c.float_(), first);
  EXPECT_EQ(first, 55 * 48271.0 / 2147483647.0);
}

TEST(Random, RangesAndDegenerateCalls) {
  PxRandom r(3);
  int32_t seed = r.get_currentSeed();
  EXPECT_EQ(r.int_(5, 5), 5);
  EXPECT_EQ(r.float_(2, 2), 2);
  EXPECT_EQ(r.get_currentSeed(), seed);  // not advanced
  for (int i = 0; i < 500; ++i) {
    int32_t v = r.int_(10, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 10);
    double f = r.float_(1, 0);
    ASSERT_GT(f, 0);
    ASSERT_LT(f, 1);
  }
  std::vector<int32_t> zero{0};
  for (int i = 0; i < 50; ++i) ASSERT_EQ(r.int_(0, 1, &zero), 1);
  std::vector<int32_t> all{0, 1};
  int32_t v = r.int_(0, 1, &all);  // no value left open: a draw, not a hang
  EXPECT_TRUE(v == 0 || v == 1);
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(r.bool_(100));
    ASSERT_FALSE(r.bool_(0));
  }
}

TEST(Random, NormalDeviatesUseTheSpare) {
  PxRandom r(11);
  r.floatNormal();
  PxRandom probe(11);
  probe.generate();
  probe.generate();
  EXPECT_EQ(r.internalSeed, probe.internalSeed);  // two draws in the first call
  double before = r.internalSeed;
  r.floatNormal();
  EXPECT_EQ(r.internalSeed, before);  // none in the second
  PxRandom exact(11);
  double u1 = 11 * 48271.0 / 2147483647.0;
  double u2 = std::fmod(11 * 48271.0 * 48271.0, 2147483647.0) / 2147483647.0;
  EXPECT_DOUBLE_EQ(exact.floatNormal(), std::cos(2 * M_PI * u1) * std::sqrt(-2 * std::log(1 - u2)));
}

TEST(Random, WeightedAndObjectPicks) {
  PxRandom r(99);
  EXPECT_EQ(r.weightedPick({0, 0}), 0);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(r.weightedPick({0, 1}), 1);
  auto empty = rt::make<rt::Array>();
  EXPECT_TRUE(r.getObject(empty).isNull());
  auto ten = rt::make<rt::Array>();
  for (int i = 0; i < 10; ++i) ten->push(rt::Value(i));
  for (int i = 0; i < 200; ++i) {
    int32_t v = r.getObject(ten, nullptr, 5, 1).asInt();
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
  }
  std::vector<double> short3{1, 1, 1};
  for (int i = 0; i < 200; ++i) ASSERT_LT(r.getObject(ten, &short3).asInt(), 3);
}

TEST(Random, Colours) {
  PxRandom r(5);
  for (int i = 0; i < 100; ++i) {
    pixie::PxColor c = r.color(pixie::PxColor(int32_t(0xFF102030u)), std::nullopt, std::nullopt, true);
    ASSERT_EQ(c.get_red(), c.get_green());
    ASSERT_EQ(c.get_red(), c.get_blue());
    ASSERT_GE(c.get_red(), 0x10);
    pixie::PxColor d = r.color(std::nullopt, pixie::PxColor(0x00404040), 300);
    ASSERT_LE(d.get_red(), 0x40);
    ASSERT_EQ(d.get_alpha(), 255);  // the alpha argument, clamped
  }
  // Each channel is one int draw, in the order red, green, blue, alpha.
  PxRandom a(8), b(8);
  pixie::PxColor c = a.color();
  EXPECT_EQ(c.get_red(), b.int_(0, 255));
  EXPECT_EQ(c.get_green(), b.int_(0, 255));
  EXPECT_EQ(c.get_blue(), b.int_(0, 255));
  EXPECT_EQ(c.get_alpha(), b.int_(0, 255));
}

TEST(Random, ByName) {
  rt::Value seed[] = {rt::Value(1)};
  rt::Value r = rt::reflect::createInstance(PxRandom::staticClass(), seed);
  EXPECT_EQ(rt::reflect::callMethod(r, "int", {}).asInt(), 48271);
  rt::Value range[] = {rt::Value(0), rt::Value(1), rt::list({rt::Value(0)})};
  EXPECT_EQ(rt::reflect::callMethod(r, "int", range).asInt(), 1);
  EXPECT_EQ(rt::reflect::getProperty(r, "currentSeed").asInt(), rt::reflect::getField(r, "internalSeed").toInt());
  rt::Value objs[] = {rt::list({rt::Value("a")})};
  EXPECT_EQ(rt::reflect::callMethod(r, "getObject", objs).toString(), "a");
}

TEST(Random, EveryGameResetReseedsTheGlobalGenerator) {
  PxG::random->set_initialSeed(42);
  PxG::random->int_();
  PxG::reset();
  int32_t seed = PxG::random->initialSeed;
  EXPECT_NE(seed, 42);  // a fresh seed from the platform (equal once in two billion)
  EXPECT_EQ(PxG::random->get_currentSeed(), seed);  // the sequence restarts from it
  PxRandom replay(seed);
  EXPECT_EQ(PxG::random->int_(), replay.int_());
}

// The state is a field a script may write: out of its range (0, the modulus,
// no number) every draw is the same, and a draw that excludes that value
// ends instead of retrying for ever.
TEST(Random, AStateWrittenOutOfRangeNeverHangsADrawWithExcludes) {
  std::vector<int32_t> zero{0};
  for (double state : {0.0, 2147483647.0, std::nan("")}) {
    SCOPED_TRACE(state);
    PxRandom r(1);
    r.internalSeed = state;
    int32_t v = r.int_(0, 1, &zero);
    EXPECT_TRUE(v == 0 || v == 1);
  }
}
