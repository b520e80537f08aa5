// A running game (hidden test window, a clock the test moves) whose current
// state is a plain beat-aware state that the dialogue boxes are added to. The
// working folder is a temporary game folder where each test draws the
// atlases and writes the files it needs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/backend_paths/GameFolder.h"
#include "game/objects/MenuObjectsFixture.h"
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
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/PlayStateLink.h"
#include "support/TestGame.h"

namespace cutscenes {

inline std::vector<std::string> calls;

// How often a call was recorded.
inline int count(const std::string& call) {
  int n = 0;
  for (auto& c : calls) n += c == call;
  return n;
}

// A function that records `what` each time it is called.
inline rt::Ref<rt::Function> note(const std::string& what) {
  return rt::fn([what](rt::Args) {
    calls.push_back(what);
    return rt::Value();
  });
}

struct Cutscenes : GameFolder {
  int32_t now = 1000;
  rt::Ref<pixie::PxGame> game;

  void SetUp() override {
    GameFolder::SetUp();
    calls.clear();
    game::PlayStateLink::SONG = rt::record({{"song", rt::Value("Mentor")}});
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
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker([] { return rt::make<game::MusicBeatState>(); }),
                                 &now, 60);
    frame();
  }
  void TearDown() override {
    game::PlayStateLink::SONG = rt::Value();
    // As a switch away from the play state would: the timers still running go.
    if (pixie::PxTimer::globalManager) pixie::PxTimer::globalManager->clear();
    pxtest::stopTestGame(game);
    game::Controls::instance = nullptr;
    GameFolder::TearDown();
  }
  // The current state, which the boxes join.
  pixie::PxState& host() { return *pixie::PxG::get_state(); }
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
    for (auto& m : host().members)
      if (m.get() == b.get()) return true;
    return false;
  }
};

}  // namespace cutscenes
