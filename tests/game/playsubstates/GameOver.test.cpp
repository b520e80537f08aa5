// The game-over screen over a lost song: what dying opens, the death's
// phases (first death, camera, loop music), the retry that runs once and
// restarts the song, the leave that works even during a retry, and the
// names a chart may override.
#include "PlaySubstatesFixture.h"
#include "pixie/PxCamera.h"
#include "source/objects/Character.h"
#include "source/substates/GameOverSubstate.h"

using game::GameOverSubstate;
using game::PlayState;
using pixie::PxKey;
using rt::Value;

namespace {

struct GameOver : subplay::PlaySubstates {
  GameOverSubstate* die() {
    play().board.health = 0;
    frame();
    frame();
    return openAs<GameOverSubstate>();
  }
  static bool musicIs(const std::string& name) {
    pixie::PxSound* m = music();
    return m && m->get_playing() && m->_sound && m->_sound == game::Paths::music(name);
  }
  // A play of the named sound that is still sounding, or null.
  static pixie::PxSound* playing(const std::string& name) {
    rt::Ref<prism::Sound> asset = game::Paths::sound(name);
    if (!asset || !pixie::PxG::sound) return nullptr;
    for (const auto& m : pixie::PxG::sound->list->members)
      if (auto* s = m ? m->as<pixie::PxSound>() : nullptr; s && s->exists && s->_sound == asset) return s;
    return nullptr;
  }
  int count(const std::string& line) const {
    int n = 0;
    for (const std::string& c : calls) n += c == line;
    return n;
  }
};

}  // namespace

TEST_F(GameOver, DyingOpensTheScreenWhoseRetryRunsOnceAndRestartsTheSong) {
  startSong();
  rt::Ref<PlayState> first(PlayState::instance);
  GameOverSubstate* over = die();
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(GameOverSubstate::instance.get(), over);
  EXPECT_TRUE(play().isDead);
  EXPECT_EQ(PlayState::deathCounter, 1);
  EXPECT_TRUE(called("set inGameOver true"));
  EXPECT_TRUE(called("onGameOverStart"));
  ASSERT_TRUE(over->daruverod);
  EXPECT_EQ(over->daruverod->curCharacter, "bf-dead");
  EXPECT_EQ(over->daruverod->getAnimationName(), "firstDeath");

  // The first death plays out: the camera follows, then the loop and its music.
  ASSERT_TRUE(until([&] { return over->startedDeath; }, 600));
  EXPECT_TRUE(over->moveCamera);
  frames(2);
  EXPECT_EQ(over->daruverod->getAnimationName(), "deathLoop");
  EXPECT_TRUE(musicIs("gameOver"));
  EXPECT_NEAR(game::Conductor::songPosition, music()->get_time(), 1);

  tap(PxKey::ENTER);
  tap(PxKey::ENTER);
  EXPECT_TRUE(over->isEnding);
  EXPECT_EQ(over->daruverod->getAnimationName(), "deathConfirm");
  EXPECT_FALSE(musicIs("gameOver"));
  EXPECT_EQ(count("onGameOverConfirm true"), 1);
  // 0.7 s, then a 2 s fade to black, then the song again.
  ASSERT_TRUE(until([&] { return PlayState::instance && PlayState::instance != first.get(); }, 400));
  EXPECT_FALSE(PlayState::instance->isDead);
  EXPECT_EQ(PlayState::deathCounter, 1);
}

TEST_F(GameOver, AnEarlyAcceptSkipsTheLoopAndBackStillLeaves) {
  startSong();
  PlayState::chartingMode = true;
  GameOverSubstate* over = die();
  ASSERT_NE(over, nullptr);
  rt::Ref<GameOverSubstate> keep(over);
  tap(PxKey::ENTER);
  EXPECT_EQ(over->daruverod->getAnimationName(), "deathConfirm");
  frames(30);
  EXPECT_FALSE(over->startedDeath);
  EXPECT_FALSE(musicIs("gameOver"));
  tap(PxKey::ESCAPE);
  EXPECT_EQ(count("onGameOverConfirm false"), 1);
  EXPECT_EQ(PlayState::deathCounter, 0);
  EXPECT_FALSE(PlayState::chartingMode);
  ASSERT_TRUE(until([] { return !pixie::PxG::get_state()->as<PlayState>(); }, 200));
  EXPECT_TRUE(musicIs("menuTheme"));
}

TEST_F(GameOver, BackLateInTheRetrysFadeStillLeavesForTheMenu) {
  startSong();
  GameOverSubstate* over = die();
  ASSERT_NE(over, nullptr);
  rt::Ref<GameOverSubstate> keep(over);
  tap(PxKey::ENTER);
  // With the screen transition a player sees, the retry's fade to black ends
  // while the way out to the menu is still fading.
  pixie::PxTransitionableState::skipNextTransIn = false;
  ASSERT_TRUE(until([] { return pixie::PxG::camera && pixie::PxG::camera->_fxFadeAlpha > 0.9; }, 400));
  tap(PxKey::ESCAPE);
  EXPECT_EQ(count("onGameOverConfirm false"), 1);
  ASSERT_TRUE(until([] { return !pixie::PxG::get_state()->as<PlayState>(); }, 200));
  frames(120);
  EXPECT_EQ(pixie::PxG::get_state()->as<PlayState>(), nullptr);
  EXPECT_TRUE(musicIs("menuTheme"));
}

TEST_F(GameOver, ARetryAfterAScriptTookTheDeadCharacterAwayStillRestartsTheSong) {
  startSong();
  rt::Ref<PlayState> first(PlayState::instance);
  GameOverSubstate* over = die();
  ASSERT_NE(over, nullptr);
  rt::Ref<GameOverSubstate> keep(over);
  over->daruverod = nullptr;  // the field is open to scripts by name
  frames(3);
  tap(PxKey::ENTER);
  EXPECT_TRUE(over->isEnding);
  EXPECT_EQ(count("onGameOverConfirm true"), 1);
  ASSERT_TRUE(until([&] { return PlayState::instance && PlayState::instance != first.get(); }, 400));
}

TEST_F(GameOver, AChartOverridesTheNamesWithAnythingButWhiteSpace) {
  struct Case {
    const char* chart;  // extra fields of the song record, or null for no chart
    const char* character;
    const char* death;
    const char* loop;
    const char* end;
  };
  const Case cases[] = {
      {nullptr, "bf-dead", "brv_loss_sfx", "gameOver", "gameOverEnd"},
      {R"("gameOverChar": "  ", "gameOverSound": "")", "bf-dead", "brv_loss_sfx", "gameOver", "gameOverEnd"},
      {R"("gameOverChar": " pico-dead ", "gameOverSound": "thud", "gameOverLoop": "dirge", "gameOverEnd": "rise")",
       " pico-dead ", "thud", "dirge", "rise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart ? c.chart : "no chart");
    GameOverSubstate::characterName = "someone else";
    PlayState::set_SONG(c.chart ? rt::Json::parse(std::string(R"({"song": "x", )") + c.chart + "}") : Value());
    GameOverSubstate::resetVariables();
    EXPECT_EQ(GameOverSubstate::characterName, c.character);
    EXPECT_EQ(GameOverSubstate::deathSoundName, c.death);
    EXPECT_EQ(GameOverSubstate::loopSoundName, c.loop);
    EXPECT_EQ(GameOverSubstate::endSoundName, c.end);
  }
}

TEST_F(GameOver, OnTheRoverStageAJeerHushesTheLoopUntilItEndsUnlessARetryBegan) {
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "retry during the jeer" : "the jeer ends");
    startSong("rover");
    GameOverSubstate* over = die();
    ASSERT_NE(over, nullptr);
    rt::Ref<GameOverSubstate> keep(over);
    ASSERT_TRUE(until([&] { return over->startedDeath; }, 600));
    EXPECT_TRUE(over->playingDeathSound);
    ASSERT_TRUE(musicIs("gameOver"));
    EXPECT_NEAR(music()->get_volume(), 0.2, 0.01);
    pixie::PxSound* jeer = nullptr;
    for (int n = 1; n <= 25 && !jeer; ++n) jeer = playing("roverjeer/roverjeer-" + std::to_string(n));
    ASSERT_NE(jeer, nullptr);
    if (retry) tap(PxKey::ENTER);
    jeer->stopped();  // the end of its channel, as the audio layer tells it
    frames(30);
    if (retry) {
      EXPECT_FALSE(musicIs("gameOver"));
    } else {
      EXPECT_TRUE(musicIs("gameOver"));
      EXPECT_NEAR(music()->get_volume(), 1, 0.01);
    }
    stopGame();
    playtest::freshPlayState();
  }
}
