// Play-state tests: a game folder of the test's own whose "assets" is the
// generated game's (PX_GAME_DIR), read-only, beside a "mods" folder the test
// writes charts and files into; fresh preferences, bindings, scores and
// class-level play-state fields; and a 1280 x 720 game on a hidden window
// whose clock the test moves by hand, its first state a play state of the
// chart the test gives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "keel/assets/Assets.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/Lib.h"
#include "prism/utils/Assets.h"
#include "runtime/fs/File.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/Highscore.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/objects/Note.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/PlayState.h"
#include "support/TestGame.h"
#include "tests/pixie/util/SaveFixture.h"

namespace playtest {

namespace fs = std::filesystem;

inline void freshPlayState() {
  using game::PlayState;
  PlayState::set_SONG(rt::Value());
  PlayState::isStoryMode = false;
  PlayState::storyWeek = 0;
  PlayState::storyPlaylist = rt::make<rt::Array>();
  PlayState::storyDifficulty = 1;
  PlayState::prevCamFollow = nullptr;
  PlayState::changedDifficulty = false;
  PlayState::chartingMode = false;
  PlayState::campaignScore = 0;
  PlayState::campaignMisses = 0;
  PlayState::seenCutscene = false;
  PlayState::deathCounter = 0;
  PlayState::startOnTime = 0;
  PlayState::set_stageUI("normal");
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(PX_GAME_DIR) / "assets/shared/data/dusklight/dusklight.json"))
      GTEST_SKIP() << "no generated game folder";
    savetest::dataHome();
    previous = fs::current_path();
    outside = fs::temp_directory_path() / ("px_play_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(outside);
    root = outside / "game";
    fs::create_directories(root / "mods");
    fs::create_directory_symlink(fs::path(PX_GAME_DIR) / "assets", root / "assets");
    fs::current_path(root);
    game::Mods::reset();
    game::Paths::reset();
    keel::Assets::reset();
    pixie::PxGraphicCache::reset();
    // The asset store keeps the images an earlier test of this program
    // loaded, and its graphics were destroyed with that test.
    prism::Assets::cache().clear();
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::defaultData = rt::make<game::SaveVariables>();
    game::ClientPrefs::data->discordRPC = false;
    game::ClientPrefs::keyBinds = game::ClientPrefs::defaultKeyBinds();
    game::ClientPrefs::gamepadBinds = game::ClientPrefs::defaultGamepadBinds();
    game::Controls::instance = rt::make<game::Controls>();
    game::Conductor::songPosition = 0;
    game::Conductor::bpmChangeMap = rt::make<rt::Array>();
    game::Highscore::songScores = rt::make<rt::Record>();
    game::Highscore::songRating = rt::make<rt::Record>();
    game::Highscore::weekScores = rt::make<rt::Record>();
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    freshPlayState();
    traces.clear();
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view m) { traces.emplace_back(m); });
  }
  void TearDown() override {
    stopGame();
    rt::Log::setHook(nullptr);
    freshPlayState();
    game::Mods::reset();
    game::Paths::reset();
    keel::Assets::reset();
    pixie::PxGraphicCache::reset();
    if (!previous.empty()) fs::current_path(previous);
    if (!outside.empty()) fs::remove_all(outside);
  }

  // Writes a file (making its folders) below the game folder.
  static void put(const std::string& path, const std::string& text) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    rt::File::saveContent(path, text);
  }
  // A chart of the given sections (JSON text of the "notes" list's items),
  // 120 BPM (a step of 125 ms), no voices, on the generated stage.
  static rt::Value chart(const std::string& sections, const std::string& events = "[]",
                         const std::string& extra = "") {
    return game::Song::parseChartText(
        R"({"song": {"song": "Test Tune", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
           "player2": "morrow", "gfVersion": "gf", "stage": "lanternrow", "events": )" +
            events + extra + R"(, "notes": [)" + sections + "]}}",
        "test chart");
  }
  void stopGame() {
    // Running timers and tweens hold their managers; a next game of this
    // program must not meet the last one's.
    if (pixie::PxTimer::globalManager) pixie::PxTimer::globalManager->clear();
    if (pixie::PxTween::globalManager) pixie::PxTween::globalManager->clear();
    pxtest::stopTestGame(game);
  }
  // Starts the game on a play state of `song`.
  void start(const rt::Value& song) {
    launch(song);
    frame();
    ASSERT_NE(game::PlayState::instance, nullptr) << "no play state";
  }
  // Starts the game on a play state of `song`, whatever its making does.
  void launch(const rt::Value& song) {
    game::PlayState::set_SONG(song);
    keel::WindowAttributes attrs;
    attrs.width = 640;
    attrs.height = 360;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker([] { return rt::make<game::PlayState>(); }),
                                 &now, 60);
  }
  // One display frame, `ms` after the previous one.
  void frame(int32_t ms = 16) {
    now += ms;
    game->onEnterFrame(nullptr);
  }
  void frames(int n, int32_t ms = 16) {
    for (int i = 0; i < n; ++i) frame(ms);
  }
  // Frames until the condition holds; false after `limit` frames.
  bool until(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  game::PlayState& play() { return *game::PlayState::instance; }
  bool traced(const std::string& part) const {
    for (const std::string& t : traces)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

  int32_t now = 1000;
  rt::Ref<pixie::PxGame> game;
  fs::path previous, outside, root;
  std::vector<std::string> traces;
};

}  // namespace playtest
