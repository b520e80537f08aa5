// A running game (hidden test window, a clock the test moves) whose current
// state is a stand-in play state: it has the members and statics that the
// cutscenes, the dialogue boxes and the academy stages reach by name, and
// records the calls they make. It is registered under the play state's name
// before anything looks that name up, so in these programs it is the play
// state. The working folder is a temporary game folder where each test
// draws the atlases and writes the files it needs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/backend_paths/GameFolder.h"
#include "game/objects/ObjectsFixture.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/Lib.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/MusicBeatState.h"
#include "support/TestGame.h"

namespace cutscenes {

inline std::vector<std::string> calls;

// How often a call was recorded.
inline int count(const std::string& call) {
  int n = 0;
  for (auto& c : calls) n += c == call;
  return n;
}

class FakePlay : public game::MusicBeatState {
  RT_CLASS(FakePlay, game::MusicBeatState)

 public:
  FakePlay() {
    instance = rt::Ref<FakePlay>(this);
    gfGroup = rt::make<pixie::PxTypedSpriteGroup>();
    dadGroup = rt::make<pixie::PxTypedSpriteGroup>();
    daruverodGroup = rt::make<pixie::PxTypedSpriteGroup>();
  }
  static inline rt::Ref<FakePlay> instance;
  static inline rt::Value SONG;
  static inline bool isStoryMode = false;
  static inline bool seenCutscene = false;
  static inline double daPixelZoom = 6;

  std::string songName;
  bool inCutscene = false;
  bool canPause = true;
  rt::Ref<pixie::PxCamera> camGame, camHUD;
  rt::Value dad;
  rt::Ref<pixie::PxTypedSpriteGroup> gfGroup, dadGroup, daruverodGroup;
  rt::Ref<rt::Function> startCallback;

  bool startCountdown() {
    calls.push_back("startCountdown");
    return true;
  }
  void startNextDialogue() { calls.push_back("startNextDialogue"); }
  void skipDialogue() { calls.push_back("skipDialogue"); }
  // The characters' groups, added as the play state adds them after the stage's create.
  void addGroups() {
    add(gfGroup);
    add(dadGroup);
    add(daruverodGroup);
  }
};

// The game-over screen's statics the pixel stages set.
struct FakeGameOver {
  RT_STATIC_CLASS(FakeGameOver)
 public:
  static inline std::string characterName = "bf-dead", deathSoundName = "brv_loss_sfx", loopSoundName = "gameOver",
                            endSoundName = "gameOverEnd";
};

struct Cutscenes : GameFolder {
  int32_t now = 1000;
  rt::Ref<pixie::PxGame> game;

  void SetUp() override {
    GameFolder::SetUp();
    FakePlay::staticClass();
    FakeGameOver::staticClass();
    calls.clear();
    FakePlay::SONG = rt::record({{"song", rt::Value("Mentor")}});
    FakePlay::isStoryMode = false;
    FakePlay::seenCutscene = false;
    FakeGameOver::characterName = "bf-dead";
    FakeGameOver::deathSoundName = "brv_loss_sfx";
    FakeGameOver::loopSoundName = "gameOver";
    FakeGameOver::endSoundName = "gameOverEnd";
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::keyBinds = game::ClientPrefs::defaultKeyBinds();
    game::ClientPrefs::gamepadBinds = game::ClientPrefs::defaultGamepadBinds();
    game::Controls::instance = rt::make<game::Controls>();
    keel::WindowAttributes attrs;
    attrs.width = 320;
    attrs.height = 180;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker([] { return rt::make<FakePlay>(); }), &now,
                                 60);
    frame();
    play().camGame = pixie::PxG::camera;
    play().camHUD = rt::make<pixie::PxCamera>();
    pixie::PxG::cameras->add(play().camHUD, false);
  }
  void TearDown() override {
    if (FakePlay::instance) {
      FakePlay::instance->stages.clear();
      FakePlay::instance->startCallback = nullptr;
    }
    FakePlay::instance = nullptr;
    FakePlay::SONG = rt::Value();
    // As a switch away from the play state would: the timers still running go.
    if (pixie::PxTimer::globalManager) pixie::PxTimer::globalManager->clear();
    pxtest::stopTestGame(game);
    game::Controls::instance = nullptr;
    GameFolder::TearDown();
  }
  FakePlay& play() { return *FakePlay::instance; }
  // One display frame, `ms` after the previous one (17 ms: one update of the 60 per second each).
  void frame(int32_t ms = 17) {
    now += ms;
    game->onEnterFrame(nullptr);
  }
  void frames(int n, int32_t ms = 17) {
    for (int i = 0; i < n; ++i) frame(ms);
  }
  // The accept key goes down for one frame, then up for one.
  void accept() {
    pixie::PxG::keys->updateKeyStates(pixie::PxKey::ENTER, true);
    frame();
    pixie::PxG::keys->updateKeyStates(pixie::PxKey::ENTER, false);
    frame();
  }
  bool isMember(const rt::Ref<pixie::PxBasic>& b) {
    for (auto& m : play().members)
      if (m.get() == b.get()) return true;
    return false;
  }
};

}  // namespace cutscenes
