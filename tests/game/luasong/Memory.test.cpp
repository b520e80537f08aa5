// Memory over many rounds of play in one process: free play, the demo mod's
// song with its scripts, a restart of it, the main menu, twenty times over.
// What the program holds after the last round stays within 5% of what it
// held after the first: heap bytes in use (the sanitizer's count when built
// with it), and the resident size.
#include <malloc.h>

#include <cstdio>

#include "pixie/PxG.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "support/MemoryInUse.h"
#include "tests/game/luasong/LuaSongFixture.h"

using game::PlayState;
using namespace luasongtest;
using pxtest::heapInUse;
using pxtest::residentBytes;

namespace {

TEST_F(LuaSong, TwentyRoundsOfMenusAndSongsHoldNoMoreThanTheFirst) {
  const rt::Value chart = game::Song::loadFromJson("spark-test", "spark-test");
  startSparkTest();
  frames(30);
  auto round = [&] {
    pixie::PxG::switchState(pixie::NextState::fromMaker([] { return rt::make<game::FreeplayState>(); }));
    frames(40);
    ASSERT_NE(dynamic_cast<game::FreeplayState*>(pixie::PxG::get_state().get()), nullptr);
    PlayState::set_SONG(chart);
    pixie::PxG::switchState(pixie::NextState::fromMaker([] { return rt::make<PlayState>(); }));
    frames(80);
    ASSERT_NE(PlayState::instance, nullptr);
    pixie::PxG::resetState();
    frames(80);
    pixie::PxG::switchState(pixie::NextState::fromMaker([] { return rt::make<game::MainMenuState>(); }));
    frames(40);
    ASSERT_NE(dynamic_cast<game::MainMenuState*>(pixie::PxG::get_state().get()), nullptr);
  };
  round();
  malloc_trim(0);
  const size_t heap = heapInUse(), resident = residentBytes();
  for (int i = 1; i < 20; ++i) {
    round();
    if (HasFatalFailure()) return;
  }
  malloc_trim(0);
  const size_t heapAfter = heapInUse(), residentAfter = residentBytes();
  std::printf("heap in use after round 1: %zu, after round 20: %zu; resident %zu, %zu\n", heap, heapAfter, resident,
              residentAfter);
  EXPECT_LE(double(heapAfter), heap * 1.05);
  EXPECT_LE(double(residentAfter), resident * 1.05);
}

}  // namespace
