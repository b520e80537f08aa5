// The named easing curves: values at chosen points, the documented edge
// values, inputs outside 0..1, the class-level constants, and by-name access.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/tweens/PxEase.h"
#include "runtime/Reflect.h"

using pixie::EaseFunction;
using pixie::PxEase;
using rt::Value;

namespace {

// One curve under test: its reflected name, its native function and its expected results at the
// five points of `kPoints`. The point test calls `fn` directly, while the by-name test uses `name`
// to reach the same curve through reflection and compares the results with `fn`, so both must
// refer to one curve.
struct Row {
  const char* name;
  EaseFunction fn;
  double at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// Each In/Out pair mirrors the other: Out(t) is 1 - In(1 - t), up to rounding. For example,
// quadIn(0.25) is 0.0625 and quadOut(0.75) is 0.9375. At 0.25 an InOut curve gives half of its In
// curve at 0.5, as in 0.125 = 0.25 / 2 for quadInOut; elasticInOut is the exception. Both
// relations help when checking a new row.
const Row kTable[] = {
    {"linear", &PxEase::linear, {0, 0.25, 0.5, 0.75, 1}},
    {"quadIn", &PxEase::quadIn, {0, 0.0625, 0.25, 0.5625, 1}},
    {"quadOut", &PxEase::quadOut, {0, 0.4375, 0.75, 0.9375, 1}},
    {"quadInOut", &PxEase::quadInOut, {0, 0.125, 0.5, 0.875, 1}},
    {"cubeIn", &PxEase::cubeIn, {0, 0.015625, 0.125, 0.421875, 1}},
    {"cubeOut", &PxEase::cubeOut, {0, 0.578125, 0.875, 0.984375, 1}},
    {"cubeInOut", &PxEase::cubeInOut, {0, 0.0625, 0.5, 0.9375, 1}},
    {"quartIn", &PxEase::quartIn, {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {"quartOut", &PxEase::quartOut, {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {"quartInOut", &PxEase::quartInOut, {0, 0.03125, 0.5, 0.96875, 1.0}},
    {"quintIn", &PxEase::quintIn, {0, 0.0009765625, 0.03125, 0.2373046875, 1}},
    {"quintOut", &PxEase::quintOut, {0, 0.7626953125, 0.96875, 0.9990234375, 1}},
    {"quintInOut", &PxEase::quintInOut, {0.0, 0.015625, 0.5, 0.984375, 1.0}},
    {"smoothStepIn", &PxEase::smoothStepIn, {0.0, 0.0859375, 0.3125, 0.6328125, 1.0}},
    {"smoothStepOut", &PxEase::smoothStepOut, {0.0, 0.3671875, 0.6875, 0.9140625, 1.0}},
    {"smoothStepInOut", &PxEase::smoothStepInOut, {0, 0.15625, 0.5, 0.84375, 1}},
    {"smootherStepIn", &PxEase::smootherStepIn, {0.0, 0.0321044921875, 0.20703125, 0.5504150390625, 1.0}},
    {"smootherStepOut", &PxEase::smootherStepOut, {0.0, 0.4495849609375, 0.79296875, 0.9678955078125, 1.0}},
    {"smootherStepInOut", &PxEase::smootherStepInOut, {0, 0.103515625, 0.5, 0.896484375, 1}},
    {"sineIn", &PxEase::sineIn, {0.0, 0.07612046748871326, 0.2928932188134524, 0.6173165676349102, 0.9999999999999999}},
    {"sineOut", &PxEase::sineOut, {0.0, 0.3826834323650898, 0.7071067811865475, 0.9238795325112867, 1.0}},
    {"sineInOut", &PxEase::sineInOut, {0.0, 0.1464466094067262, 0.49999999999999994, 0.8535533905932737, 1.0}},
    {"bounceIn", &PxEase::bounceIn, {0.0, 0.02734375, 0.234375, 0.52734375, 1.0}},
    {"bounceOut", &PxEase::bounceOut, {0.0, 0.47265625, 0.765625, 0.97265625, 1.0}},
    {"bounceInOut", &PxEase::bounceInOut, {0.0, 0.1171875, 0.5, 0.8828125, 1.0}},
    {"circIn", &PxEase::circIn, {-0.0, 0.031754163448145745, 0.1339745962155614, 0.3385621722338523, 1.0}},
    {"circOut", &PxEase::circOut, {0.0, 0.6614378277661477, 0.8660254037844386, 0.9682458365518543, 1.0}},
    {"circInOut", &PxEase::circInOut, {-0.0, 0.0669872981077807, 0.5, 0.9330127018922193, 1.0}},
    {"expoIn", &PxEase::expoIn, {0.0009765625, 0.005524271728019903, 0.03125, 0.1767766952966369, 1}},
    {"expoOut", &PxEase::expoOut, {0, 0.8232233047033631, 0.96875, 0.99447572827198, 0.9990234375}},
    {"expoInOut", &PxEase::expoInOut, {0.00048828125, 0.015625, 0.5, 0.984375, 0.99951171875}},
    {"backIn", &PxEase::backIn, {-0.0, -0.06413656250000001, -0.08769750000000004, 0.1825903124999999, 0.9999999999999998}},
    {"backOut", &PxEase::backOut, {2.220446049250313e-16, 0.8174096875000001, 1.0876975, 1.0641365625, 1.0}},
    {"backInOut", &PxEase::backInOut, {-0.0, -0.04384875000000002, 0.5000000000000001, 1.04384875, 1.0}},
    {"elasticIn", &PxEase::elasticIn, {-0.0009765625, 0.0039062499999999952, 1.1481063742006436e-17, -0.12500000000000003, 1.0}},
    {"elasticOut", &PxEase::elasticOut, {0.0, 1.125, 1.0, 0.99609375, 1.0009765625}},
    {"elasticInOut", &PxEase::elasticInOut, {5.740531871003218e-18, -0.06250000000000001, 0.5, 1.0625, 1.0}},
};

// Index i here belongs to `Row::at[i]`, so changing a point means recomputing that column in every
// row.
const double kPoints[5] = {0, 0.25, 0.5, 0.75, 1};

Value easeClass() { return Value(&PxEase::staticClass()); }

}  // namespace

TEST(Ease, EveryCurveAtChosenPoints) {
  // Catches a row lost from or added to the table; it cannot notice a curve that was never listed.
  EXPECT_EQ(std::size(kTable), 37u);
  // The 1e-12 tolerance absorbs last-digit differences in the math functions. It also hides gaps
  // as small as 2.2e-16, which is why the next test compares exactly.
  for (const Row& r : kTable)
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.fn(kPoints[i]), r.at[i], 1e-12) << r.name << " at " << kPoints[i];
}

TEST(Ease, DocumentedEdgeValuesExactly) {
  // This is 1 - 2^-52, and `backOut(0)` below shows the same gap at the other end.
  EXPECT_EQ(PxEase::backIn(1), 0.9999999999999998);
  EXPECT_EQ(PxEase::backOut(0), 2.220446049250313e-16);
  EXPECT_EQ(PxEase::expoIn(0), 0.0009765625);
  EXPECT_EQ(PxEase::expoOut(1), 0.9990234375);
  // Half of `expoIn(0)`: 2^-11 against 2^-10.
  EXPECT_EQ(PxEase::expoInOut(0), 0.00048828125);
  EXPECT_EQ(PxEase::expoInOut(1), 0.99951171875);
  EXPECT_EQ(PxEase::elasticIn(0), -0.0009765625);
  EXPECT_EQ(PxEase::elasticIn(1), 1);
  EXPECT_EQ(PxEase::elasticOut(0), 0);
  EXPECT_EQ(PxEase::elasticOut(1), 1.0009765625);
  EXPECT_EQ(PxEase::elasticInOut(0.5), 0.5);
  EXPECT_EQ(PxEase::bounceOut(1), 1);
  // Back dips and overshoots by about a tenth.
  EXPECT_NEAR(PxEase::backIn(0.42), -0.1, 0.01);
  // 0.58 is 1 - 0.42, so the dip to -0.1 reappears mirrored as a peak of 1.1.
  EXPECT_NEAR(PxEase::backOut(0.58), 1.1, 0.01);
}

TEST(Ease, InputsAreNeverClamped) {
  // Clamping -1 to 0 would give 0 here instead of 1.
  EXPECT_EQ(PxEase::quadIn(-1), 1);
  EXPECT_EQ(PxEase::linear(2), 2);
  // The circular curves take a square root: 1 - 1.5² is -1.25, which has no real root. NaN equals
  // nothing, itself included, hence `isnan`.
  EXPECT_TRUE(std::isnan(PxEase::circIn(1.5)));
  EXPECT_TRUE(std::isnan(PxEase::circIn(-1.5)));
  EXPECT_TRUE(std::isnan(PxEase::circOut(-0.5)));
  EXPECT_TRUE(std::isnan(PxEase::circOut(2.5)));
  // `circOut` is centred on 1, so it stays real from 0 to 2: at 1.5 the root is of 1 - 0.5² =
  // 0.75.
  EXPECT_FALSE(std::isnan(PxEase::circOut(1.5)));
}

// These class values are shared by the whole process, so each one is put back before the next
// check; a leftover would change the curves for later tests too.
TEST(Ease, ClassValuesAreReadAtEveryCall) {
  Value cls = easeClass();
  EXPECT_EQ(rt::reflect::getProperty(cls, "B1").asFloat(), 1 / 2.75);
  EXPECT_EQ(rt::reflect::getProperty(cls, "PI2").asFloat(), 1.5707963267948966);

  rt::reflect::setProperty(cls, "ELASTIC_AMPLITUDE", Value(0.5));
  EXPECT_TRUE(std::isnan(PxEase::elasticIn(0.3)));
  EXPECT_TRUE(std::isnan(PxEase::elasticOut(0.3)));
  EXPECT_FALSE(std::isnan(PxEase::elasticInOut(0.3)));
  PxEase::ELASTIC_AMPLITUDE = 1;

  // Taken only after the amplitude is back at 1. A NaN baseline would satisfy the inequality below
  // whatever the period did, and then fail the final equality.
  double before = PxEase::elasticOut(0.3);
  rt::reflect::setProperty(cls, "ELASTIC_PERIOD", Value(0.2));
  EXPECT_NE(PxEase::elasticOut(0.3), before);
  PxEase::ELASTIC_PERIOD = 0.4;
  EXPECT_EQ(PxEase::elasticOut(0.3), before);

  // 0.3 lies below the usual `B1` of about 0.364 but above the temporary 0.2, so the change moves
  // the input to the other side of `B1`.
  double bounce = PxEase::bounceOut(0.3);
  rt::reflect::setProperty(cls, "B1", Value(0.2));
  EXPECT_NE(PxEase::bounceOut(0.3), bounce);
  // By the mirror rule `bounceIn(0.7)` normally matches 1 - `bounceOut(0.3)`, so a difference
  // shows that the In curve follows `B1` as well.
  EXPECT_NE(PxEase::bounceIn(0.7), 1 - bounce);
  PxEase::B1 = 1 / 2.75;
  EXPECT_EQ(PxEase::bounceOut(0.3), bounce);
}

TEST(Ease, ReachedByNameAsMethodsAndFunctionValues) {
  Value cls = easeClass();
  for (const Row& r : kTable) {
    Value fv = rt::reflect::getProperty(cls, r.name);
    // Stops the test here, since the following lines use the value as a function.
    ASSERT_TRUE(fv.isFunction()) << r.name;
    // Compares identity, not behaviour: reflection, `func` and `byName` must all hand out the same
    // function object for a curve.
    EXPECT_EQ(fv.asFunction(), PxEase::func(r.fn).get()) << r.name;
    EXPECT_EQ(PxEase::byName(r.name).get(), fv.asFunction());
    // The way back, from function object to native pointer.
    EXPECT_EQ(PxEase::resolve(fv.asFunction()), r.fn) << r.name;
    Value t[] = {Value(0.25)};
    // Exact equality is fair because both sides should run the same native curve on the same
    // input.
    EXPECT_EQ(rt::reflect::callMethod(cls, r.name, t).toFloat(), r.fn(0.25)) << r.name;
    EXPECT_EQ(rt::reflect::call(fv, t).toFloat(), r.fn(0.25)) << r.name;
  }
  // Lookup is case-sensitive: `quadOut` is found, `quadout` gives null.
  EXPECT_EQ(PxEase::byName("quadout"), nullptr);
  // A function that wraps no engine curve resolves to null. The temporary lives until the call has
  // returned.
  EXPECT_EQ(PxEase::resolve(rt::fn([](rt::Args) { return Value(); }).get()), nullptr);
}
