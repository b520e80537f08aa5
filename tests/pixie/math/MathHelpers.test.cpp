// PxMath numeric helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "pixie/math/PxMath.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"

using pixie::PxMath;

// Pins down the edge cases of the numeric helpers: crossed limits, halves, huge decimal counts,
// empty ranges and missing arguments. The tests are independent and call static functions
// directly, except the last, which goes through reflection. Halves round towards positive
// infinity, so 2.5 gives 3 and -2.5 gives -2. Negative decimal places act like zero places, so
// 1234.5 becomes 1235, not 1200.
TEST(MathHelpers, BoundsAndRounding) {
  EXPECT_EQ(PxMath::bound(5, 10, 0), 0);  // max wins
  EXPECT_EQ(PxMath::bound(5), 5);
  EXPECT_TRUE(PxMath::inBounds(5, 5, 5));
  EXPECT_DOUBLE_EQ(PxMath::roundDecimal(3.14159, 2), 3.14);
  EXPECT_EQ(PxMath::roundDecimal(2.5, 0), 3);
  EXPECT_EQ(PxMath::roundDecimal(-2.5, 0), -2);
  EXPECT_EQ(PxMath::roundDecimal(1234.5, -2), 1235);
  // More places than a double holds (a mod's settings file may ask for any
  // number): the value stays itself, never NaN, and the call ends at once.
  for (int32_t places : {308, 400, std::numeric_limits<int32_t>::max()}) {
    // Ten to the power 400 is infinite in a double, so plainly multiplying and dividing by it
    // would turn both 1.5 and 0 into NaN.
    EXPECT_EQ(PxMath::roundDecimal(1.5, places), 1.5) << places;
    EXPECT_EQ(PxMath::roundDecimal(0, places), 0) << places;
  }
  EXPECT_EQ(PxMath::roundDecimal(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
  EXPECT_EQ(PxMath::getDecimals(1.25), 2);
  EXPECT_EQ(PxMath::getDecimals(3), 0);
  EXPECT_EQ(PxMath::getDecimals(1e-7), 0);  // "1e-7" has no point
  // The characters after the point are counted, and "5e-7" has four.
  EXPECT_EQ(PxMath::getDecimals(1.5e-7), 4);  // "1.5e-7": the exponent counts
}

TEST(MathHelpers, IntegerHelpers) {
  EXPECT_EQ(PxMath::maxAdd(5, 10, 12), 12);
  // The sum -5 is raised to the lower limit, which is 0 unless a fourth argument sets it.
  EXPECT_EQ(PxMath::maxAdd(5, -10, 12), 0);
  EXPECT_EQ(PxMath::maxAdd(5, 2, 12, 7), 7);
  EXPECT_EQ(PxMath::maxAdd(5, 3, 12, 7), 8);
  // Both ends belong to the range, so 0 to 9 spans ten values: -25 + 30 = 5 and 25 - 20 = 5. A
  // range of one value maps everything to it.
  struct W { int v, lo, hi, expected; } wraps[] = {
      {-1, 0, 9, 9}, {10, 0, 9, 0}, {-25, 0, 9, 5}, {25, 0, 9, 5}, {7, 3, 3, 3},
  };
  for (const auto& w : wraps) EXPECT_EQ(PxMath::wrap(w.v, w.lo, w.hi), w.expected) << w.v;
  try {
    // The span is 4 - 5 + 1 = 0, which leaves nothing to take the remainder by.
    PxMath::wrap(0, 5, 4);
    FAIL() << "no error";
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "Mod by 0 Error.");
  }
  EXPECT_EQ(PxMath::numericComparison(1, 2), -1);
  EXPECT_EQ(PxMath::numericComparison(2, 1), 1);
  EXPECT_EQ(PxMath::numericComparison(2, 2), 0);
  EXPECT_EQ(PxMath::signOf(0), 1);
  // Zero counts as positive here, in line with signOf(0) being 1.
  EXPECT_TRUE(PxMath::sameSign(0, 5));
  EXPECT_FALSE(PxMath::sameSign(0, -5));
  EXPECT_TRUE(PxMath::isEven(2.9));
  // The fraction is cut off towards zero before the test: -3.5 becomes -3, which is odd, while
  // rounding down would give an even -4.
  EXPECT_TRUE(PxMath::isOdd(-3.5));
  EXPECT_EQ(PxMath::absInt(-4), 4);
}

TEST(MathHelpers, EqualityAndQuickSine) {
  EXPECT_TRUE(PxMath::equal(0, 1e-7));
  EXPECT_FALSE(PxMath::equal(0, 2e-7));
  // A difference equal to the tolerance still counts as equal.
  EXPECT_TRUE(PxMath::equal(0, 0.5, 0.5));
  constexpr double pi = std::numbers::pi;
  EXPECT_NEAR(PxMath::fastSin(pi / 2), 1, 1e-9);
  EXPECT_NEAR(PxMath::fastCos(0), 1, 1e-9);
  // The true sine of 1 is about 0.84147, so this value shows the approximation's own error.
  EXPECT_NEAR(PxMath::fastSin(1), 0.84217, 1e-5);
  EXPECT_NEAR(PxMath::fastSin(3 * pi / 2), -1, 1e-9);
  EXPECT_NEAR(PxMath::fastSin(5 * pi / 2), 1, 1e-9);
  // The range covers several turns on both sides of zero, so the reduction of large and negative
  // angles is tested too.
  for (double r = -20; r < 20; r += 0.37) EXPECT_NEAR(PxMath::fastSin(r), std::sin(r), 0.0012) << r;
  EXPECT_TRUE(PxMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
}

TEST(MathHelpers, ByNameArgumentsDefaultToZero) {
  rt::Value cls(&PxMath::staticClass());
  rt::Value one[] = {rt::Value(4)};
  EXPECT_EQ(rt::reflect::callMethod(cls, "lerp", one).toFloat(), 4);  // lerp(4, 0, 0)
  rt::Value three[] = {rt::Value(0), rt::Value(1), rt::Value(0.5)};
  EXPECT_EQ(rt::reflect::callMethod(cls, "lerp", three).toFloat(), 0.5);
  // One above the smallest 32-bit integer, so its negation still fits.
  EXPECT_EQ(rt::reflect::getProperty(cls, "MIN_VALUE_INT").asInt(), -2147483647);
  EXPECT_EQ(rt::reflect::getProperty(cls, "SQUARE_ROOT_OF_TWO").toFloat(), 1.41421356237);
  rt::Value b[] = {rt::Value(5), rt::Value(), rt::Value(3)};
  EXPECT_EQ(rt::reflect::callMethod(cls, "bound", b).toFloat(), 3);
}
