// A sprite follows the route a tile map finds, in a real engine state
// stepped by the engine's own update: it never overlaps a wall on the way,
// takes no diagonal past a wall's corner, and ends on the goal with its path
// finished and the completion called once.
#include <gtest/gtest.h>

#include "TileTestSupport.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/path/PxPath.h"
#include "support/TestGame.h"

using namespace pixie;

namespace {

int32_t now = 0;

class FollowState : public PxState {
 public:
  rt::Ref<pxtest::GridTilemap> map;
  rt::Ref<PxSprite> walker;
  void create() override {
    map = rt::make<pxtest::GridTilemap>();
    // Two walls across with their openings at opposite ends, and a pillar.
    map->loadMapFromCSV(
        "0,0,0,0,0,0,0,0\n"
        "1,1,1,1,1,1,0,0\n"
        "0,0,0,0,0,0,0,0\n"
        "0,0,1,0,0,0,0,0\n"
        "0,0,1,1,1,1,1,1\n"
        "0,0,0,0,0,0,0,0\n",
        rt::Value(), 16, 16);
    add(map);
    walker = rt::make<PxSprite>(2, 2);
    walker->makeGraphic(12, 12, int32_t(0xFFFFC132));
    add(walker);
  }
};

class Follow : public pxtest::SpriteWindowTest {
 protected:
  void SetUp() override {
    SpriteWindowTest::SetUp();
    if (IsSkipped()) return;
    game = pxtest::startTestGame(W, H, InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<FollowState>()); }),
                                 &now, 60);
    step(2);
  }
  void TearDown() override {
    pxtest::stopTestGame(game);
    SpriteWindowTest::TearDown();
  }
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      now += 16;
      prism::Lib::application()->runFrames(1);
    }
  }
  rt::Ref<PxGame> game;
};

}  // namespace

TEST_F(Follow, TheWalkerGoesRoundTheWallsToTheGoal) {
  auto* state = dynamic_cast<FollowState*>(PxG::get_state().get());
  ASSERT_TRUE(state);
  PxPoint from = state->walker->getMidpoint(), goal = PxPoint::get(8, 88);  // bottom-left cell
  rt::Ref<rt::Array> route = state->map->findPath(from, goal);
  ASSERT_TRUE(route);
  auto path = rt::make<PxPath>();
  int completions = 0;
  path->onComplete = rt::fn([&](rt::Args) {
    ++completions;
    return rt::Value();
  });
  state->walker->set_path(path);
  path->start(rt::ValueTraits<std::vector<PxPoint>>::from(rt::Value(route)), 200);

  int frames = 0;
  for (; frames < 2000 && !path->finished; ++frames) {
    step();
    ASSERT_FALSE(state->map->overlaps(state->walker.get())) << "on a wall at frame " << frames << ": "
                                                            << state->walker->x << ", " << state->walker->y;
  }
  EXPECT_TRUE(path->finished);
  EXPECT_FALSE(path->active);
  EXPECT_EQ(completions, 1);
  EXPECT_DOUBLE_EQ(state->walker->x + 6, 8);
  EXPECT_DOUBLE_EQ(state->walker->y + 6, 88);
  EXPECT_EQ(state->walker->velocity->x, 0);
  EXPECT_GT(frames, 60);  // a real walk, round both walls
  step(5);
  EXPECT_EQ(completions, 1);
  from->put();
  goal->put();
}
