// The options of the whole program, driven by real key events sent with
// xdotool to the game's window on an X server of this program's own: keys
// held and released as a player does, every wait bounded by the wall clock.
// One test spans two program starts (two processes sharing a save folder):
// what the first chooses, the second finds and plays a song with.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>
#include <string>
#include <thread>

#include "game/ProgramStart.h"
#include "keel/Window.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/SaveFixture.h"
#include "prism/events/KeyboardEvent.h"
#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Conductor.h"
#include "source/backend/Song.h"
#include "source/objects/Note.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/states/PlayState.h"
#include "keel/Image.h"
#include "prism/display/Stage.h"
#include "source/options/OptionsState.h"
#include "support/PrivateDisplay.h"
#include "Player.h"
#include "pixie/PxCamera.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"

namespace fs = std::filesystem;
using game::ClientPrefs;
using game::ControlsSubState;
using game::OptionsState;
using pixie::PxG;
using pixie::PxKey;

namespace {

// Set in the program starts of the test across two starts.
constexpr const char* kStartVariable = "GLOOMTALE_OPTIONS_START";
bool isStart(const char* which) { return e2e::isStart(kStartVariable, which); }
// What the first start chose, for the second to find: a file in the save folder both share.
fs::path chosenFile() { return fs::path(savetest::dataHome()) / "chosen-by-keys.txt"; }

using e2e::Clock;
using e2e::Player;
using e2e::lit;

class OptionsByKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    player = std::make_unique<Player>(whyNot, !isStart("play"));
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
  }
  void TearDown() override { player.reset(); }
  // The options menu, entered as the main menu enters it.
  OptionsState* openOptions() { return e2e::openOptions<OptionsState>(*player); }
  std::unique_ptr<Player> player;
  std::string whyNot;
};

}  // namespace

TEST_F(OptionsByKeys, ARebindingIsCancelledAndClearedByHeldKeysAndAVolumeKeyActsAtOnce) {
  Player& p = *player;
  ASSERT_TRUE(openOptions());
  ASSERT_TRUE(p.tap("Down", PxKey::DOWN));  // "Controls"
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_TRUE(p.until([] { return Player::screen<ControlsSubState>() && Player::screen<ControlsSubState>()->timeForMoving == 0; }));
  ControlsSubState* controls = Player::screen<ControlsSubState>();
  auto binds = [](const char* action) { return ClientPrefs::keyBinds->get(action).toString(); };
  const std::string noteLeft = binds("note_left");

  // Held escape: the prompt closes, the bind stays.
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_TRUE(controls->binding);
  ASSERT_TRUE(p.holdUntil("Escape", PxKey::ESCAPE, [&] { return !controls->binding; }));
  EXPECT_EQ(binds("note_left"), noteLeft);
  p.frames(5);
  EXPECT_TRUE(Player::screen<ControlsSubState>());  // the held escape was the prompt's

  // Held backspace: the slot is emptied.
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_TRUE(p.holdUntil("BackSpace", PxKey::BACKSPACE, [&] { return !controls->binding; }));
  EXPECT_EQ(ClientPrefs::keyBinds->get("note_left").length(), 1u);

  // The volume-up key rebound to F turns the volume up as soon as the prompt is gone.
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(p.tap("Down", PxKey::DOWN));
  ASSERT_EQ(controls->curSelected, 14);  // "Volume Up"
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_TRUE(p.tap("f", PxKey::F));
  ASSERT_FALSE(controls->binding);
  EXPECT_EQ(ClientPrefs::keyBinds->get("volume_up").at(0).toInt(), PxKey::F);
  PxG::sound->set_volume(0.5);
  ASSERT_TRUE(p.tap("f", PxKey::F));
  EXPECT_NEAR(PxG::sound->get_volume(), 0.6, 1e-9);
}

// The first start chooses by keys and quits; the second, a new process with
// the same save folder, finds the choices and plays a song with them.
TEST(OptionsAcrossStarts, ValuesChosenByKeysAreFoundAndPlayedOnTheNextStart) {
  savetest::dataHome();
  ASSERT_EQ(savetest::runInChild("OptionsByKeys.DISABLED_ChooseAndQuit", kStartVariable, "choose"), 0);
  ASSERT_TRUE(fs::exists(chosenFile()));
  EXPECT_EQ(savetest::runInChild("OptionsByKeys.DISABLED_StartAgainAndPlay", kStartVariable, "play"), 0);
}

TEST_F(OptionsByKeys, DISABLED_ChooseAndQuit) {
  if (!isStart("choose")) GTEST_SKIP() << "a start of the test across two starts";
  Player& p = *player;
  Player::titleStartUp();
  ASSERT_TRUE(openOptions());
  ASSERT_TRUE(p.tap("Up", PxKey::UP));  // "Gameplay", the last entry
  ASSERT_EQ(OptionsState::curSelected, 5);
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_TRUE(p.until([] { return Player::screen<game::GameplaySettingsSubState>(); }));
  auto* page = Player::screen<game::GameplaySettingsSubState>();
  p.frames(3);

  ASSERT_FALSE(ClientPrefs::data->downScroll);
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));  // "Downscroll"
  EXPECT_TRUE(ClientPrefs::data->downScroll);

  // The judgement window steps on while Left is held: past the first step, it repeats.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(p.tap("Down", PxKey::DOWN));
  ASSERT_EQ(page->curOption->name, "Sick! Hit Window");
  const int32_t before = ClientPrefs::data->sickWindow;
  double held = 0;
  ASSERT_TRUE(p.holdUntil("Left", PxKey::LEFT, [&] {
    held = std::max(held, page->holdTime);
    return ClientPrefs::data->sickWindow <= before - 10;
  }));
  EXPECT_GT(held, 0.5) << "reached by holding, not by single presses";
  const int32_t sick = ClientPrefs::data->sickWindow;
  EXPECT_GE(sick, 15);

  // Leave the page, then bind the left note to J on the key binding screen.
  ASSERT_TRUE(p.tap("Escape", PxKey::ESCAPE));
  ASSERT_TRUE(p.until([] { return Player::screen<OptionsState>() && !Player::screen<OptionsState>()->subState; }));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(p.tap("Up", PxKey::UP));
  ASSERT_EQ(OptionsState::curSelected, 1);  // "Controls"
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_TRUE(p.until([] { return Player::screen<ControlsSubState>() && Player::screen<ControlsSubState>()->timeForMoving == 0; }));
  ControlsSubState* controls = Player::screen<ControlsSubState>();
  ASSERT_TRUE(p.tap("Return", PxKey::ENTER));
  ASSERT_TRUE(controls->binding);
  ASSERT_TRUE(p.tap("j", PxKey::J));
  ASSERT_FALSE(controls->binding);
  ASSERT_EQ(ClientPrefs::keyBinds->get("note_left").at(0).toInt(), PxKey::J);

  // Out of the options, and the program quits as its window's close makes it.
  ASSERT_TRUE(p.tap("Escape", PxKey::ESCAPE));
  ASSERT_TRUE(p.until([] { return Player::screen<OptionsState>() && !Player::screen<OptionsState>()->subState; }));
  ASSERT_TRUE(p.tap("Escape", PxKey::ESCAPE));
  ASSERT_TRUE(p.until([] { return !Player::screen<OptionsState>(); }));
  p.program->app->quit(0);
  p.program->app->exec();
  std::ofstream(chosenFile()) << sick << "\n";
}

TEST_F(OptionsByKeys, DISABLED_StartAgainAndPlay) {
  if (!isStart("play")) GTEST_SKIP() << "a start of the test across two starts";
  Player& p = *player;
  Player::titleStartUp();
  int32_t sick = 0;
  std::ifstream(chosenFile()) >> sick;
  EXPECT_TRUE(ClientPrefs::data->downScroll);
  EXPECT_EQ(ClientPrefs::data->sickWindow, sick);
  ASSERT_EQ(ClientPrefs::keyBinds->get("note_left").at(0).toInt(), PxKey::J);

  // The first song, entered as the song list enters it; the other lanes' notes
  // pass unplayed, so misses cost no health here.
  ClientPrefs::data->gameplaySettings->set("healthloss", rt::Value(0.0));
  game::PlayState::set_SONG(game::Song::loadFromJson("dusklight", "dusklight"));
  pixie::PxTransitionableState::skipNextTransIn = true;
  game::MusicBeatState::switchState(rt::make<game::PlayState>());
  ASSERT_TRUE(p.until([] { return game::PlayState::instance && game::PlayState::instance->unspawnNotes; }));
  game::PlayState& play = *game::PlayState::instance;
  ASSERT_TRUE(play.board.ratingAt(0));
  EXPECT_EQ(play.board.ratingAt(0)->hitWindow.value_or(-1), sick);

  // The player's left-lane notes, in time order, before any comes on screen.
  std::vector<std::pair<double, double>> lefts;  // strum time, hold length
  for (const rt::Value& v : play.unspawnNotes->items)
    if (game::Note* n = game::PlayState::noteOf(v); n && n->mustPress && !n->isSustainNote && n->noteData == 0)
      lefts.emplace_back(n->strumTime, n->sustainLength);
  ASSERT_GE(lefts.size(), 2u);
  if (lefts.size() > 3) lefts.resize(3);
  ASSERT_TRUE(p.until([&] { return play.startedCountdown && !play.startingSong; }));

  // Each left note is hit with the key bound on the first start.
  for (const auto& [time, hold] : lefts) {
    SCOPED_TRACE(time);
    // Frames run until the note is near; then the music's own position is
    // watched without a frame in between, so that a slow frame cannot make
    // the press late; it goes a little early, for the key event's way to the game.
    ASSERT_TRUE(p.until([&] { return play.musicTimeNow() >= time - 250; }));
    const auto giveUp = Clock::now() + std::chrono::seconds(1);
    while (play.musicTimeNow() < time - 50 && Clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    const int32_t hits = play.board.songHits;
    ASSERT_TRUE(pxtest::xdo("keydown j"));
    EXPECT_TRUE(p.until([&] { return play.board.songHits > hits; }));
    p.until([] { return false; }, (hold + 80) / 1000);
    ASSERT_TRUE(pxtest::xdo("keyup j"));
  }
  EXPECT_EQ(play.board.songHits, int32_t(lefts.size()));

  // Notes come from above and fall onto receptors at the bottom: seen in a frame read back.
  // A note of the player's still well above its receptor, followed over a few frames.
  auto comingNote = [&]() -> rt::Ref<game::Note> {
    for (const auto& m : play.notes->members)
      if (game::Note* n = game::PlayState::noteOf(m.get());
          n && n->mustPress && n->alive && !n->isSustainNote && n->strumTime > play.musicTimeNow() + 600)
        return rt::Ref<game::Note>(n);
    return nullptr;
  };
  ASSERT_TRUE(p.until([&] { return bool(comingNote()); })) << "music at " << play.musicTimeNow();
  rt::Ref<game::Note> coming = comingNote();
  const double noteY = coming->y;
  p.frames(5);
  rt::Ref<keel::Image> shot = p.program->stage->capture();
  ASSERT_TRUE(shot);
  shot->savePNG((fs::temp_directory_path() / "gloomtale-options-downscroll.png").string());
  for (const auto& m : play.playerStrums->members) EXPECT_GT(static_cast<pixie::PxSprite*>(m.get())->y, 500);
  EXPECT_GT(coming->y, noteY) << "the note moved down towards its receptor";
  for (const auto& m : play.playerStrums->members) EXPECT_LT(coming->y, static_cast<pixie::PxSprite*>(m.get())->y);
  const int bottom = lit(*shot, 700, 560, 1250, 690);
  EXPECT_GT(bottom, 1500) << "the receptors at the bottom";
}
