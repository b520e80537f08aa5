// The display list drawn by GL into a real window, read back pixel by pixel.
#include "DisplayFixture.h"

#include "prism/display/Bitmap.h"
#include "prism/display/Shape.h"

using pxtest::DisplayTest;
using pxtest::near;

TEST_F(DisplayTest, BitmapAndSolidFillsLandWhereTheyShould) {
  auto bmp = rt::make<prism::BitmapData>(20, 10, true, 0xFFFF0000);
  auto b = rt::make<prism::Bitmap>(bmp);
  b->x = 10;
  b->y = 20;
  prism::Lib::current()->addChild(b);
  auto s = rt::make<prism::Shape>();
  s->graphics().beginFill(0x00FF00);
  s->graphics().drawRect(100, 100, 30, 30);
  prism::Lib::current()->addChild(s);
  auto img = frame();
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(at(img, 15, 25), 0xFF0000));
  EXPECT_TRUE(near(at(img, 9, 25), 0x000000));
  EXPECT_TRUE(near(at(img, 29, 29), 0xFF0000));
  EXPECT_TRUE(near(at(img, 30, 30), 0x000000));
  EXPECT_TRUE(near(at(img, 115, 115), 0x00FF00));
  EXPECT_TRUE(near(at(img, 131, 115), 0x000000));
}
