// Colour-transform helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/util/PxColorTransformUtil.h"
#include "runtime/Exception.h"

using pixie::PxColorTransformUtil;
using U = PxColorTransformUtil;

TEST(ColorTransformUtil, Tests) {
  auto t = rt::make<prism::ColorTransform>();
  // A fresh transform is the identity, so none of the four tests may report a change.
  EXPECT_FALSE(U::hasRGBMultipliers(t.get()) || U::hasRGBAMultipliers(t.get()) || U::hasRGBOffsets(t.get()) ||
               U::hasRGBAOffsets(t.get()));
  t->alphaMultiplier = 0.5;
  // Alpha counts in the RGBA tests but not in the RGB ones.
  EXPECT_FALSE(U::hasRGBMultipliers(t.get()));
  EXPECT_TRUE(U::hasRGBAMultipliers(t.get()));
  auto o = rt::make<prism::ColorTransform>();
  o->alphaOffset = -255;
  EXPECT_FALSE(U::hasRGBOffsets(o.get()));
  EXPECT_TRUE(U::hasRGBAOffsets(o.get()));
  auto r = rt::make<prism::ColorTransform>();
  // The comparison with 1 is exact, with no tolerance for nearly equal values.
  r->redMultiplier = 1.0000001;
  EXPECT_TRUE(U::hasRGBMultipliers(r.get()));
  auto n = rt::make<prism::ColorTransform>();
  n->blueOffset = NAN;
  // NaN differs from 0, so it counts as an offset.
  EXPECT_TRUE(U::hasRGBOffsets(n.get()));
  EXPECT_THROW(U::hasRGBOffsets(nullptr), rt::NullReference);
}

TEST(ColorTransformUtil, SettersChain) {
  auto t = rt::make<prism::ColorTransform>();
  // Each setter returns the pointer it was given, which lets the calls nest. Values go in the
  // order red, green, blue, alpha.
  prism::ColorTransform* same = U::setOffsets(U::setMultipliers(t.get(), 0.1, 0.2, 0.3, 2), 1, 2, 3, 400);
  EXPECT_EQ(same, t.get());
  EXPECT_EQ(t->redMultiplier, 0.1);
  EXPECT_EQ(t->alphaMultiplier, 2);  // stored unchanged, not clamped
  EXPECT_EQ(t->blueOffset, 3);
  EXPECT_EQ(t->alphaOffset, 400);
}
