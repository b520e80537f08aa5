// Texts the screens put in the top left corner keep clear of the frame
// counter while it shows: a song's script message lines start below it and
// the story menu's week score right of it; without it they stand where they
// always did.
#include "prism/Lib.h"
#include "pixie/text/PxText.h"
#include "source/backend/ScriptMessages.h"
#include "source/debug/FPSCounter.h"
#include "source/states/StoryMenuState.h"
#include "tests/game/playsong/PlayFixture.h"

namespace {

class CornerTexts : public playtest::PlayTest {
 protected:
  // The newest message line of the song.
  pixie::PxText* newestLine() {
    pixie::PxText* newest = nullptr;
    for (const auto& m : play().luaDebugGroup->members)
      if (auto* t = m ? m->as<pixie::PxText>() : nullptr; t && t->alive && (!newest || t->y < newest->y)) newest = t;
    return newest;
  }
};

TEST_F(CornerTexts, MessageLinesAndTheWeekScoreKeepClearOfTheFrameCounter) {
  start(chart(R"({"mustHitSection": true, "sectionNotes": []})"));
  auto counter = rt::make<game::FPSCounter>(10, 3, 0xFFFFFF);
  counter->__enterFrame(16);  // its text as it shows it
  prism::Lib::current()->addChild(counter);
  const double right = game::FPSCounter::rightInGame(), bottom = game::FPSCounter::bottomInGame();
  ASSERT_GT(right, 100);
  ASSERT_GT(bottom, 20);

  play().addTextToDebug("ERROR (onUpdate): mods/x.lua:3: attempt to index a nil value", game::ScriptMessages::RED);
  ASSERT_NE(newestLine(), nullptr);
  EXPECT_GE(newestLine()->y, bottom) << "the line lies under the counter";
  auto menu = rt::make<game::StoryMenuState>();
  menu->create();
  EXPECT_GE(menu->scoreText->x, right) << "the week score lies under the counter";
  menu->destroy();

  // Switched off: the corner is free again.
  counter->visible = false;
  EXPECT_EQ(game::FPSCounter::bottomInGame(), 0);
  play().addTextToDebug("a second line", game::ScriptMessages::WHITE);
  EXPECT_DOUBLE_EQ(newestLine()->y, 10);
  auto plain = rt::make<game::StoryMenuState>();
  plain->create();
  EXPECT_LT(plain->scoreText->x, 20) << "the week score is not in the corner";
  plain->destroy();
  prism::Lib::current()->removeChild(counter);
}

}  // namespace
