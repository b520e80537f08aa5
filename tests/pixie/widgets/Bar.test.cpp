// The progress bar: value to filled length for each direction and division
// count, clamping and its callbacks, percent, range changes, parent
// tracking, shared looks, and the blit renderer's copies.
#include <cmath>
#include <memory>
#include <utility>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "pixie/ui/PxBar.h"
#include "pixie/ui/PxBarFillDirection.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"

using namespace pixie;
using D = PxBarFillDirection;

namespace {

class BarTest : public pxtest::SpriteTest {
 protected:
  static rt::Ref<PxBar> bar(int32_t dir = D::LEFT_TO_RIGHT, int32_t w = 100, int32_t h = 10) {
    return rt::make<PxBar>(0, 0, D::byIndex(dir), w, h);
  }
  static rt::Ref<rt::Function> counter(int& n) {
    return rt::fn([&n](rt::Args) -> rt::Value {
      ++n;
      return {};
    });
  }
};

struct FillCase {
  const char* name;
  int32_t direction, width, height, divisions;
  double value;
  // The filled part of the filled look (tile mode's clip rectangle).
  double x, y, w, h;
};

TEST_F(BarTest, ValueMapsToTheFilledPartOfEachDirection) {
  const FillCase cases[] = {
      {"a third", D::LEFT_TO_RIGHT, 100, 10, 100, 33.3, 0, 0, 33, 10},
      {"four steps", D::LEFT_TO_RIGHT, 100, 10, 4, 33.3, 0, 0, 25, 10},
      {"just under a half step", D::LEFT_TO_RIGHT, 100, 10, 2, 49.9, 0, 0, 0, 10},
      {"a half step", D::LEFT_TO_RIGHT, 100, 10, 2, 50, 0, 0, 50, 10},
      {"full", D::LEFT_TO_RIGHT, 100, 10, 100, 100, 0, 0, 100, 10},
      {"right to left", D::RIGHT_TO_LEFT, 100, 10, 100, 30, 70, 0, 30, 10},
      {"inside out", D::HORIZONTAL_INSIDE_OUT, 100, 10, 100, 30, 35, 0, 30, 10},
      {"outside in", D::HORIZONTAL_OUTSIDE_IN, 100, 10, 100, 30, 0, 0, 70, 10},
      {"top to bottom", D::TOP_TO_BOTTOM, 10, 100, 100, 40, 0, 0, 10, 40},
      {"bottom to top", D::BOTTOM_TO_TOP, 10, 100, 100, 40, 0, 60, 10, 40},
      {"vertical inside out", D::VERTICAL_INSIDE_OUT, 10, 100, 100, 40, 0, 30, 10, 40},
      {"vertical outside in", D::VERTICAL_OUTSIDE_IN, 10, 100, 100, 40, 0, 0, 10, 60},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = bar(c.direction, c.width, c.height);
    b->set_numDivisions(c.divisions);
    b->set_value(c.value);
    const PxRect& r = *b->_filledPxRect;
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.width, c.w);
    EXPECT_EQ(r.height, c.h);
    // The filled frame is the filled look cut to that part, at its place in the full image.
    if (c.w > 0 && c.h > 0 && b->get_percent() > 0) {
      ASSERT_TRUE(b->_frontFrame);
      EXPECT_EQ(b->_frontFrame->frame->width, c.w);
      EXPECT_EQ(b->_frontFrame->frame->height, c.h);
    }
    b->destroy();
  }
}

TEST_F(BarTest, ValuesClampIntoTheRangeAndCallTheEndCallbacks) {
  auto b = bar();
  int empty = 0, filled = 0;
  b->setCallbacks(counter(empty), counter(filled), true);
  b->set_value(150);
  EXPECT_EQ(b->get_value(), 100);
  EXPECT_EQ(filled, 1);
  EXPECT_TRUE(b->alive);
  b->set_value(-5);
  EXPECT_EQ(b->get_value(), 0);
  EXPECT_EQ(empty, 1);
  EXPECT_FALSE(b->alive);  // killed on empty
  EXPECT_FALSE(b->exists);
  // A later call keeps a callback that is not given again; the kill flag is always set.
  b->setCallbacks(nullptr, nullptr, false);
  EXPECT_TRUE(b->emptyCallback);
  EXPECT_FALSE(b->killOnEmpty);
  b->destroy();
}

// A callback that destroys its bar (a health bar gone with its song, say)
// was freed while it ran, its field cleared by the destroy.
TEST_F(BarTest, ACallbackThatDestroysItsBarRunsToItsEnd) {
  for (bool filling : {false, true}) {
    SCOPED_TRACE(filling);
    auto b = bar();
    b->set_value(50);
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = token;
    bool freedInCall = true;
    auto destroying = rt::fn([b, token, &watch, &freedInCall](rt::Args) -> rt::Value {
      b->destroy();
      freedInCall = watch.expired();
      return {};
    });
    token = nullptr;
    if (filling) b->setCallbacks(nullptr, destroying);
    else b->setCallbacks(destroying, nullptr);
    destroying = nullptr;
    b->set_value(filling ? 100 : 0);
    EXPECT_FALSE(freedInCall);
    EXPECT_EQ(b->get_value(), filling ? 100 : 0);
  }
}

TEST_F(BarTest, PercentReadsWholeNumbersAndWritesWithinTheRange) {
  auto b = bar();
  b->set_value(99.9);
  EXPECT_EQ(b->get_percent(), 99);
  b->set_percent(150);  // outside 0..100: ignored
  EXPECT_EQ(b->get_value(), 99.9);
  b->set_percent(25);
  EXPECT_EQ(b->get_value(), 25);
  // On a range that does not start at 0 the percent is of that range.
  b->setRange(100, 200);
  b->set_percent(50);
  EXPECT_EQ(b->get_value(), 150);
  EXPECT_EQ(b->get_percent(), 50);
  b->destroy();
}

TEST_F(BarTest, RangeChangesClampTheValueAndRejectAnEmptyRange) {
  auto b = bar();
  b->set_value(50);
  EXPECT_THROW(b->setRange(5, 5), rt::Exception);
  EXPECT_EQ(b->max, 100);  // nothing changed
  b->setRange(0, 10);
  EXPECT_EQ(b->get_value(), 10);
  EXPECT_EQ(b->pct, 0.1);
  for (int32_t bad : {0, -3}) {
    b->set_numDivisions(bad);
    EXPECT_EQ(b->numDivisions, 100);
  }
  b->destroy();
}

// A range from a script's sum that is no number (0 / 0 before a song's
// length is known) was taken: the bar read a percent of -2147483648.
TEST_F(BarTest, ARangeWithAnEndThatIsNoNumberIsRefused) {
  auto b = bar();
  b->set_value(40);
  const double nan = std::nan("");
  for (auto [low, high] : {std::pair{nan, 100.0}, {0.0, nan}, {nan, nan}}) {
    EXPECT_THROW(b->setRange(low, high), rt::Exception);
    EXPECT_EQ(b->min, 0);
    EXPECT_EQ(b->max, 100);
    EXPECT_EQ(b->get_percent(), 40);
  }
  b->destroy();
}

TEST_F(BarTest, ChangingTheDirectionAloneDoesNotRedraw) {
  auto b = bar();
  b->set_value(30);
  b->set_fillDirection(D::byIndex(D::RIGHT_TO_LEFT));
  EXPECT_EQ(b->_filledPxRect->x, 0);
  b->set_value(30);
  EXPECT_EQ(b->_filledPxRect->x, 70);
  b->destroy();
}

TEST_F(BarTest, BarsOfOneLookShareTheirCachedGraphics) {
  auto a = bar(), b = bar();
  ASSERT_TRUE(a->graphic && a->get_frontFrames());
  EXPECT_EQ(a->graphic, b->graphic);
  EXPECT_EQ(a->get_frontFrames()->parent, b->get_frontFrames()->parent);
  EXPECT_EQ(*a->graphic->key, "empty: 100x10:0xFF005100");
  EXPECT_EQ(*a->get_frontFrames()->parent->key, "filled: 100x10:0xFF00F400");
  a->createFilledBar(int32_t(0xFF000000), int32_t(0xFFFF0000), true);
  EXPECT_EQ(*a->graphic->key, "empty: 100x10:0xFF000000,border: 0xFFFFFFFF");
  // The border is the outer pixel ring.
  EXPECT_EQ(a->graphic->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(a->graphic->bitmap->getPixel32(1, 1), 0xFF000000u);
  auto colors = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(int32_t(0xFF0000FF)), rt::Value(int32_t(0xFF00FF00))});
  a->createGradientBar(colors, colors);
  EXPECT_EQ(a->graphic, a->get_frontFrames()->parent);  // empty and filled gradients of the same colours
  EXPECT_EQ(*a->graphic->key, "Gradient:100x10,colors:[0xFF0000FF,0xFF00FF00,],chunkSize: 1,rotation: 180");
  EXPECT_EQ(b->toString(), "(min: 0 | max: 100 | range: 100 | %: 1 | px/%: 1 | value: 0)");
  a->destroy();
  b->destroy();
}

TEST_F(BarTest, FollowsAParentsFieldAndPosition) {
  auto source = solid(40, 30, 4, 4, 0xFFFFFFFF);
  source->health = 0.25;
  auto b = rt::make<PxBar>(0, 0, nullptr, 100, 10, rt::Value(source), "health", 0, 1);
  b->update(0);
  EXPECT_EQ(b->get_value(), 0.25);
  source->health = 0.75;
  source->scrollFactor->set(0.5, 0.5);
  b->trackParent(5, -10);
  b->update(0);
  EXPECT_EQ(b->get_value(), 0.75);
  EXPECT_EQ(b->x, 45);
  EXPECT_EQ(b->y, 20);
  EXPECT_EQ(b->scrollFactor->x, 0.5);
  b->stopTrackingParent(1, 2);
  source->set_x(100);
  b->update(0);
  EXPECT_EQ(b->x, 1);
  // A field the parent does not have reads as 0.
  b->setParent(rt::Value(source), "noSuchField");
  EXPECT_EQ(b->get_value(), 0);
  // Records work as parents too, by name.
  auto record = rt::make<rt::Record>();
  record->set("progress", rt::Value(0.5));
  b->setParent(rt::Value(record), "progress");
  EXPECT_EQ(b->get_value(), 0.5);
  b->destroy();
  source->destroy();
}

TEST_F(BarTest, ScriptsReachTheBarByName) {
  const rt::ClassInfo* cls = rt::registry::findClass("pixie.ui.PxBar");
  if (!cls) cls = &PxBar::staticClass();
  rt::Value b = rt::reflect::createInstance(*cls, {});
  ASSERT_TRUE(b.objectAs<PxBar>());
  rt::reflect::setProperty(b, "value", rt::Value(42.0));
  EXPECT_EQ(rt::reflect::getProperty(b, "percent").toInt(), 42);
  EXPECT_EQ(rt::reflect::getProperty(b, "fillDirection").asEnum()->ctorName(), "LEFT_TO_RIGHT");
  b.objectAs<PxBar>()->destroy();
}

// The blit renderer copies the looks into the bar's own pixels.
TEST_F(BarTest, BlitModeCopiesTheFilledPartIntoTheBarsPixels) {
  PxG::renderBlit = true;
  PxG::renderTile = false;
  struct Case {
    int32_t direction;
    int from, to;  // filled x range in the bar's pixels
  } cases[] = {{D::RIGHT_TO_LEFT, 70, 99}, {D::HORIZONTAL_INSIDE_OUT, 35, 64}, {D::HORIZONTAL_OUTSIDE_IN, 15, 84}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    auto b = bar(c.direction);
    EXPECT_FALSE(b->get_frontFrames());  // no frames in blit mode
    b->set_value(30);
    rt::Ref<prism::BitmapData> px = b->get_pixels();
    for (int x = 0; x < 100; ++x) {
      const uint32_t want = x >= c.from && x <= c.to ? 0xFF00F400u : 0xFF005100u;
      EXPECT_EQ(px->getPixel32(x, 5), want) << "x " << x;
    }
    b->destroy();
  }
  PxG::renderBlit = false;
  PxG::renderTile = true;
}

}  // namespace
