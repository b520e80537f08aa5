// Interpolation and easing: the frame-rate scaling of coolLerp, the snap of
// smoothLerp, and the ends and overshoot of the easing curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "pixie/PxG.h"
#include "runtime/Reflect.h"
#include "source/util/MathUtil.h"

using game::MathUtil;
using pixie::PxG;

// Checks interpolation, logarithms and easing against worked values, by direct calls first and by
// name through reflection at the end. cameraLerp and coolLerp depend on the global PxG::elapsed,
// so the first test sets it by hand and restores it. The other functions are driven by their
// arguments alone.
TEST(MathUtil, LerpsScaleWithTheFrameLength) {
  EXPECT_DOUBLE_EQ(MathUtil::lerp(10, 20, 0.25), 12.5);
  EXPECT_DOUBLE_EQ(MathUtil::lerp(10, 20, 1.5), 25);  // not clamped
  const double saved = PxG::elapsed;
  PxG::elapsed = 1.0 / 60;
  EXPECT_DOUBLE_EQ(MathUtil::cameraLerp(0.1), 0.1);
  EXPECT_DOUBLE_EQ(MathUtil::coolLerp(0, 100, 0.1), 10);
  PxG::elapsed = 1.0 / 30;
  EXPECT_DOUBLE_EQ(MathUtil::cameraLerp(0.1), 0.2);
  EXPECT_DOUBLE_EQ(MathUtil::coolLerp(0, 100, 0.1), 20);
  // The ratio grows to 0.1 * 0.5 * 60 = 3, and nothing holds it at 1.
  PxG::elapsed = 0.5;  // a long frame overshoots
  EXPECT_GT(MathUtil::coolLerp(0, 100, 0.1), 100);
  PxG::elapsed = saved;
}

TEST(MathUtil, SmoothLerpSnapsOnlyNearAPositiveTarget) {
  struct Case {
    double current, target, elapsed, duration, want;
  } cases[] = {
      {5, 5, 0.1, 1, 5},
      {0, 100, 0.5, 1, 90},
      {99.5, 100, 1.0 / 60, 1, 100},  // lands at ~99.537, inside 1 % of 100
      {0, -100, 0.5, 1, -90},
      {-99.5, -100, 1.0 / 60, 1, -99.5 + (-0.5) * (1 - std::pow(0.01, 1.0 / 60))},  // never snaps
  };
  // By default 1 % of the distance is left after a full duration, so half a duration leaves
  // 0.01^0.5 = 0.1 of it: from 0 towards 100 that is 90.
  for (const Case& c : cases)
    EXPECT_NEAR(MathUtil::smoothLerp(c.current, c.target, c.elapsed, c.duration), c.want, 1e-9)
        << c.current << " -> " << c.target;
  // The last argument is the share left after the full duration: 0.5 leaves half of the way.
  EXPECT_NEAR(MathUtil::smoothLerp(0, 100, 1, 1, 0.5), 50, 1e-9);
}

TEST(MathUtil, LogsAndPowers) {
  EXPECT_DOUBLE_EQ(MathUtil::logBase(2, 8), 3);
  EXPECT_DOUBLE_EQ(MathUtil::logBase(10, 1), 0);
  EXPECT_DOUBLE_EQ(MathUtil::exp2(-1), 0.5);
}

TEST(MathUtil, EasingCurvesHaveExactEnds) {
  using Curve = std::function<double(double)>;
  const Curve curves[] = {
      [](double t) { return MathUtil::easeInBack(t); },
      [](double t) { return MathUtil::easeOutBack(t); },
      [](double t) { return MathUtil::easeInOutBack(t); },
      [](double t) { return MathUtil::easeInOutCirc(t); },
  };
  for (const Curve& f : curves) {
    // Compared exactly, not nearly: progress at or beyond either end must give the end value
    // itself, with no rounding residue and no overshoot.
    for (double t : {-1.0, -1e-9, 0.0}) EXPECT_EQ(f(t), 0.0) << t;
    for (double t : {1.0, 1.5}) EXPECT_EQ(f(t), 1.0) << t;
  }
  // The curve is t^3 * (s + 1) - t^2 * s, with a default overshoot s of 1.70158; at 0.5 it is
  // still below zero, about -0.088.
  EXPECT_NEAR(MathUtil::easeInBack(0.5), 0.125 * 2.70158 - 0.25 * 1.70158, 1e-12);
  EXPECT_LT(MathUtil::easeInBack(0.2), 0);       // dips below the start
  EXPECT_GT(MathUtil::easeOutBack(0.8), 1);      // rises above the end
  EXPECT_LT(MathUtil::easeInOutBack(0.1), 0);
  EXPECT_GT(MathUtil::easeInOutBack(0.9), 1);
  EXPECT_DOUBLE_EQ(MathUtil::easeInOutBack(0.5), 0.5);
  EXPECT_DOUBLE_EQ(MathUtil::easeInOutCirc(0.5), 0.5);
  // With s = 0 only t^3 is left.
  EXPECT_DOUBLE_EQ(MathUtil::easeInBack(0.5, 0), 0.125);  // no overshoot
}

TEST(MathUtil, ByNameNullMeansZeroOrTheDefault) {
  rt::Value cls(static_cast<rt::Object*>(&MathUtil::staticClass()));
  // The null stands in the overshoot's place and must select the default, not zero.
  rt::Value args[] = {rt::Value(0.5), rt::Value()};
  EXPECT_NEAR(rt::reflect::callMethod(cls, "easeInBack", rt::Args(args, 2)).toFloat(), MathUtil::easeInBack(0.5),
              1e-12);
  // Here the null is the start value, which has no default and counts as 0: halfway from 0 to 10
  // is 5.
  rt::Value lerpArgs[] = {rt::Value(), rt::Value(10.0), rt::Value(0.5)};
  EXPECT_DOUBLE_EQ(rt::reflect::callMethod(cls, "lerp", rt::Args(lerpArgs, 3)).toFloat(), 5);
  EXPECT_DOUBLE_EQ(rt::reflect::getProperty(cls, "E").toFloat(), 2.718281828459045);
}
