// The chart editor's layer of grid sprites in a running game: a frame steps
// and draws the members the camera shows, a member passed over is given the
// time it missed when it comes into view, a member moved or added behind
// the layer's back is still stepped and drawn as a plain group would, and
// members kept at rest are left alone until touched.
#include <gtest/gtest.h>

#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "runtime/ClassBuilder.h"
#include "source/states/editors/ChartNoteLayer.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

// Sums the time it was stepped by and counts its draws.
class Ticking : public pixie::PxSprite {
  RT_CLASS(Ticking, pixie::PxSprite)
 public:
  double time = 0;
  int draws = 0;
  void update(double elapsed) override {
    time += elapsed;
    PxSprite::update(elapsed);
  }
  void draw() override {
    ++draws;
    PxSprite::draw();
  }
};

rt::Ref<Ticking> ticking(double x, double y, int32_t size) {
  auto t = rt::make<Ticking>();
  t->makeGraphic(size, size, int32_t(0xFFFFFFFF));
  t->x = x;
  t->y = y;
  return t;
}

}  // namespace

RT_REFLECT(Ticking, "tests.charting.Ticking") {}

namespace {

using pixie::PxG;

class ChartNoteLayerTest : public menutest::MenuTest {};

TEST_F(ChartNoteLayerTest, AFrameWalksTheShownMembersAndPaysTheOthersWhenShown) {
  start([] { return rt::make<pixie::PxState>(); }, 1280);
  ASSERT_TRUE(state() && PxG::camera);
  auto layer = rt::make<game::ChartNoteLayer>();
  // Eight columns of 40-pixel squares, one every 50 pixels down to 19,950.
  std::vector<rt::Ref<Ticking>> grid;
  for (int i = 0; i < 400; ++i) layer->add(grid.emplace_back(ticking(100 + 45 * (i % 8), 50.0 * i, 40)));
  // Fixed to the screen, so not placed: stepped every frame, it keeps the time.
  rt::Ref<Ticking> clock = ticking(0, 0, 4);
  clock->scrollFactor->set(0, 0);
  layer->add(clock);
  state()->add(layer);
  frame();
  ASSERT_TRUE(layer->placed());
  const double H = PxG::camera->height;
  auto shownAt = [&](const Ticking& t) {
    const double top = PxG::camera->scroll->y;
    return t.y < top + H && t.y + 40 > top;
  };
  // Down, a little further, back up, to the end and back to the start.
  for (double scroll : {0.0, 9000.0, 9010.0, 300.0, 19500.0, 0.0}) {
    std::vector<double> timeBefore;
    std::vector<int> drawsBefore;
    for (const auto& t : grid) {
      timeBefore.push_back(t->time);
      drawsBefore.push_back(t->draws);
    }
    PxG::camera->scroll->y = scroll;
    frame();
    EXPECT_TRUE(layer->placed());
    std::vector<uint32_t> expected;
    for (size_t i = 0; i < grid.size(); ++i) {
      const Ticking& t = *grid[i];
      if (shownAt(t)) {
        expected.push_back(uint32_t(i));
        EXPECT_NEAR(t.time, clock->time, 1e-9) << scroll << " " << i;
        EXPECT_EQ(t.draws, drawsBefore[i] + 1) << scroll << " " << i;
      } else {
        EXPECT_EQ(t.time, timeBefore[i]) << scroll << " " << i;
        EXPECT_EQ(t.draws, drawsBefore[i]) << scroll << " " << i;
      }
    }
    expected.push_back(uint32_t(grid.size()));
    EXPECT_EQ(layer->shownSlots(), expected) << scroll;
  }

  // A shown member moved away: that frame steps every member, the next
  // finds it where it went.
  PxG::camera->scroll->y = 0;
  frame();
  const int drawn = grid[2]->draws;
  grid[2]->y = 5000;
  frame();
  for (const auto& t : grid) EXPECT_NEAR(t->time, clock->time, 1e-9);
  EXPECT_EQ(grid[2]->draws, drawn);
  PxG::camera->scroll->y = 4800;
  frame();
  EXPECT_EQ(grid[2]->draws, drawn + 1);

  // A member added without telling the layer is stepped and drawn from its first frame.
  rt::Ref<Ticking> late = ticking(100, 4900, 40);
  layer->add(late);
  frame();
  EXPECT_EQ(late->draws, 1);
  EXPECT_GT(late->time, 0);
  frame();
  EXPECT_TRUE(layer->placed());
  EXPECT_EQ(late->draws, 2);
}

// Members of a kind the layer may keep: once drawn at rest, a shown one is
// drawn from its kept quad, neither stepped nor drawn through its own calls,
// until it is touched; one that moves is never kept.
TEST_F(ChartNoteLayerTest, KeptMembersAreLeftAloneUntilTouchedAndMovingOnesAreStepped) {
  start([] { return rt::make<pixie::PxState>(); }, 1280);
  ASSERT_TRUE(state() && PxG::camera);
  auto layer = rt::make<game::ChartNoteLayer>();
  layer->keepStill({&Ticking::staticClass()});
  std::vector<rt::Ref<Ticking>> grid;
  for (int i = 0; i < 12; ++i) layer->add(grid.emplace_back(ticking(100 + 45 * (i % 4), 50.0 * i, 40)));
  rt::Ref<Ticking> moving = ticking(400, 100, 40);
  moving->velocity->x = 30;
  layer->add(moving);
  state()->add(layer);
  frame();
  for (uint32_t i = 0; i < grid.size(); ++i) EXPECT_TRUE(layer->kept(i)) << i;
  EXPECT_FALSE(layer->kept(uint32_t(grid.size())));

  auto times = [&] {
    std::vector<double> t;
    for (const auto& g : grid) t.push_back(g->time);
    return t;
  };
  auto draws = [&] {
    std::vector<int> d;
    for (const auto& g : grid) d.push_back(g->draws);
    return d;
  };
  const std::vector<double> timeBefore = times();
  const std::vector<int> drawsBefore = draws();
  const double x = moving->x;
  const int movingDraws = moving->draws;
  frames(3);
  EXPECT_EQ(times(), timeBefore);
  EXPECT_EQ(draws(), drawsBefore);
  EXPECT_GT(moving->x, x);
  EXPECT_EQ(moving->draws, movingDraws + 3);
  EXPECT_FALSE(layer->kept(uint32_t(grid.size())));

  // Touched: stepped with the frame's time (it was owed none) and drawn in
  // full once, then kept again; the others stay as they were.
  const double movingTime = moving->time;
  layer->touched(3);
  frame();
  EXPECT_DOUBLE_EQ(grid[3]->time - timeBefore[3], moving->time - movingTime);
  EXPECT_EQ(grid[3]->draws, drawsBefore[3] + 1);
  EXPECT_EQ(grid[4]->draws, drawsBefore[4]);
  EXPECT_TRUE(layer->kept(3));
  frame();
  EXPECT_EQ(grid[3]->draws, drawsBefore[3] + 1);

  // Every member touched: each is drawn in full once.
  layer->touchedAll();
  frame();
  for (size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(grid[i]->draws, drawsBefore[i] + 1 + (i == 3)) << i;
}

}  // namespace
