// One real frame of every widget, read back from the window: progress bars
// at several fills and directions, a button in each of its three statuses,
// a circle, a scrolled backdrop, a grid overlay, a trail behind a moving
// sprite, a half-turned pie dial and typewriter text part-way typed.
#include <cstdlib>

#include "pixie/addons/display/PxBackdrop.h"
#include "pixie/addons/display/PxGridOverlay.h"
#include "pixie/addons/display/PxPieDial.h"
#include "pixie/addons/display/shapes/PxShapeCircle.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/addons/text/PxTypeText.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "pixie/ui/PxBar.h"
#include "pixie/ui/PxBarFillDirection.h"
#include "pixie/ui/PxButton.h"
#include "pixie/util/PxAxes.h"

using namespace pixie;
using pxtest::near;
using D = PxBarFillDirection;

namespace {

constexpr uint32_t kFilled = 0x00F400, kEmpty = 0x005100, kRed = 0xFF0000, kBlue = 0x0000FF;

class WidgetScene : public pxtest::SpriteWindowTest {
 protected:
  void SetUp() override {
    SpriteWindowTest::SetUp();
    if (stage) stage->addChild(camera->flashSprite);
  }
  void TearDown() override {
    for (auto& s : all) s->destroy();
    SpriteWindowTest::TearDown();
  }
  template <class T>
  rt::Ref<T> keep(rt::Ref<T> s) {
    all.push_back(s);
    return s;
  }
  rt::Ref<PxBar> bar(double x, double y, int32_t dir, int32_t w, int32_t h, double value) {
    auto b = keep(rt::make<PxBar>(x, y, D::byIndex(dir), w, h));
    b->set_value(value);
    return b;
  }
  // Whether any pixel of the row between x0 and x1 (both included) is lit.
  static bool lit(const rt::Ref<keel::Image>& img, int x0, int x1, int y) {
    for (int x = x0; x <= x1; ++x)
      if (pxtest::pixelAt(img, x, y) != 0) return true;
    return false;
  }
  std::vector<rt::Ref<PxSprite>> all;
};

TEST_F(WidgetScene, EveryWidgetShowsInOneFrame) {
  // Bars: a third from the left, half from the right, a quarter from the bottom, 40 from the middle out.
  bar(10, 10, D::LEFT_TO_RIGHT, 100, 10, 30);
  bar(10, 25, D::RIGHT_TO_LEFT, 100, 10, 50);
  bar(120, 10, D::BOTTOM_TO_TOP, 10, 60, 25);
  bar(10, 40, D::HORIZONTAL_INSIDE_OUT, 100, 10, 40);

  // A button in each status.
  for (int32_t st : {PxButton::NORMAL, PxButton::HIGHLIGHT, PxButton::PRESSED}) {
    auto b = keep(rt::make<PxButton>(140, 10 + 25 * st, std::string("Go")));
    b->set_status(st);
    b->updateStatusAnimation();
  }

  auto white = rt::make<rt::Record>();
  white->set("thickness", rt::Value(0));
  keep(rt::make<PxShapeCircle>(240, 10, 10, white, int32_t(0xFFFFFFFF)));

  // A backdrop of red and blue 8-pixel cells along X, scrolled 5 pixels.
  rt::Ref<prism::BitmapData> cells = PxGridOverlay::createGrid(8, 8, 16, 8, true, int32_t(0xFFFF0000), int32_t(0xFF0000FF));
  auto backdrop = keep(rt::make<PxBackdrop>(rt::Value(cells), PxAxes::X));
  backdrop->setPosition(-5, 90);

  auto grid = PxGridOverlay::create(10, 10, 60, 20, true, int32_t(0xFFFF0000), int32_t(0xFF0000FF));
  ASSERT_TRUE(grid);
  grid->setPosition(10, 110);
  keep(grid);

  // A square moving right 20 pixels an update leaves fading copies; the newest
  // lies under the square, since the snapshot follows the move.
  auto mover = keep(solid(100, 150, 10, 10, 0xFFFFFFFF));
  auto trail = keep(rt::make<PxTrail>(mover, rt::Value(), 3, 1, 0.9, 0.3));
  for (int i = 0; i < 4; ++i) {
    mover->set_x(100 + 20 * i);
    trail->update(0.016);
  }

  auto dial = keep(rt::make<PxPieDial>(240, 110, 16, int32_t(0xFFFFFFFF)));
  dial->set_amount(0.5);

  auto typed = keep(rt::make<PxTypeText>(10, 190, 0, "Hello world", 16));
  typed->setFormat(std::nullopt, 16, int32_t(0xFFFFFFFF));
  typed->start(0.05);
  for (int i = 0; i < 5; ++i) typed->update(0.05);
  ASSERT_EQ(typed->text, "Hello");
  auto hello = keep(rt::make<PxText>(0, 0, 0, std::string("Hello"), 16));
  auto full = keep(rt::make<PxText>(0, 0, 0, std::string("Hello world"), 16));
  const int helloW = int(hello->get_width()), fullW = int(full->get_width());

  drawFrame({camera.get()}, [&] {
    for (auto& s : all)
      if (s != hello && s != full) s->draw();
  });
  rt::Ref<keel::Image> img = stage->capture();
  if (const char* dir = std::getenv("PX_SCREENSHOT_DIR")) img->savePNG(std::string(dir) + "/widgets.png");

  // Bars.
  EXPECT_TRUE(near(at(img, 12, 15), kFilled));
  EXPECT_TRUE(near(at(img, 39, 15), kFilled));
  EXPECT_TRUE(near(at(img, 40, 15), kEmpty));
  EXPECT_TRUE(near(at(img, 59, 30), kEmpty));
  EXPECT_TRUE(near(at(img, 60, 30), kFilled));
  EXPECT_TRUE(near(at(img, 125, 54), kEmpty));
  EXPECT_TRUE(near(at(img, 125, 55), kFilled));
  EXPECT_TRUE(near(at(img, 39, 45), kEmpty));
  EXPECT_TRUE(near(at(img, 40, 45), kFilled));
  EXPECT_TRUE(near(at(img, 79, 45), kFilled));
  EXPECT_TRUE(near(at(img, 80, 45), kEmpty));

  // The button's three faces (clear of the label).
  EXPECT_TRUE(near(at(img, 145, 14), 0xC0C0C0));
  EXPECT_TRUE(near(at(img, 145, 39), 0xD3D3D3));
  EXPECT_TRUE(near(at(img, 145, 64), 0xA1A1A1));
  EXPECT_TRUE(near(at(img, 140, 15), 0x000000));  // outline

  EXPECT_TRUE(near(at(img, 250, 20), 0xFFFFFF));  // circle centre
  EXPECT_TRUE(near(at(img, 241, 11), 0x000000));  // outside it

  // The backdrop covers the whole row, one period every 16 pixels, moved left by 5.
  for (int x = 0; x < W - 16; x += 3) EXPECT_EQ(at(img, x, 94), at(img, x + 16, 94)) << x;
  EXPECT_TRUE(near(at(img, 2, 94), kRed));
  EXPECT_TRUE(near(at(img, 4, 94), kBlue));

  EXPECT_TRUE(near(at(img, 15, 115), kRed));
  EXPECT_TRUE(near(at(img, 25, 115), kBlue));
  EXPECT_TRUE(near(at(img, 15, 125), kBlue));

  // The moving square and its copies, fainter towards the back.
  const int grey[] = {int(at(img, 165, 155) & 0xFF), int(at(img, 145, 155) & 0xFF), int(at(img, 125, 155) & 0xFF),
                      int(at(img, 105, 155) & 0xFF)};
  EXPECT_GT(grey[0], 250);
  EXPECT_NEAR(grey[1], 0.6 * 255, 4);
  EXPECT_NEAR(grey[2], 0.3 * 255, 4);
  EXPECT_EQ(grey[3], 0);

  EXPECT_TRUE(near(at(img, 262, 126), 0xFFFFFF));  // the dial's right half
  EXPECT_TRUE(near(at(img, 246, 126), 0x000000));  // its left half is not drawn

  // "Hello" of "Hello world": lit where it stands, dark where the rest will come.
  bool helloLit = false;
  for (int y = 192; y < 210; ++y) helloLit = helloLit || lit(img, 10, 10 + helloW, y);
  EXPECT_TRUE(helloLit);
  for (int y = 190; y < 215; ++y) EXPECT_FALSE(lit(img, 10 + helloW + 6, 10 + fullW - 2, y)) << y;
}

}  // namespace
