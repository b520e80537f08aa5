// The facade's pixel-perfect overlap of two sprites, directly and by name.
#include <gtest/gtest.h>

#include "../sprite/SpriteTestSupport.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

using PixelOverlap = pxtest::SpriteWindowTest;

TEST_F(PixelOverlap, DefaultsToFullOpacity) {
  auto a = solid(0, 0, 10, 10, 0xFFFFFFFFu), b = solid(9, 9, 10, 10, 0xFFFFFFFEu);  // a graphic of its own
  EXPECT_TRUE(PxG::pixelPerfectOverlap(a.get(), b.get()));
  // The one shared pixel half transparent: it counts only with a lower tolerance.
  b->get_pixels()->setPixel32(0, 0, 0x80FFFFFFu);
  b->dirty = true;
  EXPECT_FALSE(PxG::pixelPerfectOverlap(a.get(), b.get()));
  EXPECT_TRUE(PxG::pixelPerfectOverlap(a.get(), b.get(), 128));
  rt::Value ab[] = {rt::Value(a), rt::Value(b)};
  EXPECT_FALSE(rt::reflect::callMethod(rt::Value(&PxG::staticClass()), "pixelPerfectOverlap", ab).toBool());
  a->destroy();
  b->destroy();
}

}  // namespace
