// A game started after another in the same process reads its own keyboard and
// touches: the input front end keeps one manager of a class, so the new ones
// take the old ones' places instead of being turned away.
#include <gtest/gtest.h>

#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "prism/Lib.h"
#include "support/TestGame.h"

using namespace pixie;

namespace {

rt::Ref<PxGame> startGame(int32_t* clock) {
  keel::WindowAttributes a;
  a.width = 64;
  a.height = 64;
  a.hidden = true;
  prism::Lib::init(a);
  return pxtest::startTestGame(64, 64, InitialState::fromMaker([] { return rt::make<PxState>(); }), clock);
}

bool driven(rt::Object* manager) {
  for (const auto& e : PxG::inputs->list)
    if (e.get() == manager) return true;
  return false;
}

}  // namespace

TEST(LaterGame, ReadsItsOwnKeyboardAndTouches) {
  int32_t clock = 0;
  rt::Ref<PxGame> game = startGame(&clock);
  game->step();
  const size_t managers = PxG::inputs->list.size();
  pxtest::stopTestGame(game);

  game = startGame(&clock);
  game->step();
  EXPECT_TRUE(driven(PxG::keys.get()));
  EXPECT_TRUE(driven(PxG::touches.get()));
  EXPECT_EQ(PxG::inputs->list.size(), managers);
  // A key held through two steps is "just pressed" in the first only.
  PxG::keys->updateKeyStates(PxKey::A, true);
  game->step();
  EXPECT_TRUE(PxG::keys->checkStatus(PxKey::A, PxInputState::JUST_PRESSED));
  game->step();
  EXPECT_TRUE(PxG::keys->checkStatus(PxKey::A, PxInputState::PRESSED));
  EXPECT_FALSE(PxG::keys->checkStatus(PxKey::A, PxInputState::JUST_PRESSED));
  PxG::keys->updateKeyStates(PxKey::A, false);
  pxtest::stopTestGame(game);
}
