// Menu-screen tests: the generated game folder as the working folder, a
// private save folder, fresh preferences, bindings and asset state, and a
// 1280 x 720 game on a hidden window whose clock the test moves. Keys go in
// through the keyboard manager, one frame per change.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "keel/assets/Assets.h"
#include "keel/assets/Async.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/util/SaveFixture.h"
#include "prism/Lib.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/GameClasses.h"
#include "source/backend/SaveVariables.h"
#include "source/states/SongEntry.h"
#include "support/TestGame.h"

namespace menutest {

namespace fs = std::filesystem;
using pixie::PxKey;

// Collects the trace lines written while it lives.
struct TraceLines {
  std::vector<std::string> lines;
  TraceLines() {
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  }
  ~TraceLines() { rt::Log::setHook(nullptr); }
  bool has(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(PX_GAME_DIR) / "assets/shared/images/menuBG.png")) GTEST_SKIP() << "no generated game folder";
    // Every game class known by name, as in the program: the menus find the
    // play state and the screens they lead to that way.
    game::GameClasses::registerAll();
    savetest::dataHome();
    previous = fs::current_path();
    fs::current_path(PX_GAME_DIR);
    game::Mods::reset();
    game::Paths::reset();
    keel::Assets::reset();
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::keyBinds = game::ClientPrefs::defaultKeyBinds();
    game::ClientPrefs::gamepadBinds = game::ClientPrefs::defaultGamepadBinds();
    game::ClientPrefs::loadDefaultKeys();
    game::CustomFadeTransition::finishCallback = nullptr;
    pixie::PxTransitionableState::skipNextTransIn = false;
    pixie::PxTransitionableState::skipNextTransOut = false;
  }
  void TearDown() override {
    pxtest::stopTestGame(game);
    game::Controls::instance = nullptr;
    game::CustomFadeTransition::finishCallback = nullptr;
    if (!previous.empty()) fs::current_path(previous);
  }
  // Starts the game on a new state made by `make`.
  void start(std::function<rt::Ref<pixie::PxState>()> make, int32_t windowWidth = 320) {
    // A test that starts a second game ends the first, as the next test would.
    pxtest::stopTestGame(game);
    keel::WindowAttributes attrs;
    attrs.width = windowWidth;
    attrs.height = windowWidth * 9 / 16;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker(std::move(make)), &now, 60);
    // As the title screen leaves it for the whole run: one step per frame. With
    // the fixed step a 16 ms frame now and then runs no step, and a key pressed
    // and released around it would never be seen.
    pixie::PxG::fixedTimestep = false;
    game::Controls::instance = rt::make<game::Controls>();
    frame();
  }
  bool hasWindow() const { return prism::Lib::hasDisplay(); }
  // One display frame, `ms` after the previous one.
  void frame(int32_t ms = 16) {
    now += ms;
    keel::Async::poll();
    game->onEnterFrame(nullptr);
  }
  void frames(int32_t n, int32_t ms = 16) {
    for (int32_t i = 0; i < n; ++i) frame(ms);
  }
  // Frames for `seconds` of game time.
  void run(double seconds) { frames(int32_t(seconds * 1000 / 16) + 1); }
  // A key pressed for one frame, then released.
  void tap(int32_t code) {
    pixie::PxG::keys->updateKeyStates(code, true);
    frame();
    pixie::PxG::keys->updateKeyStates(code, false);
    frame();
  }
  void hold(int32_t code, bool down) { pixie::PxG::keys->updateKeyStates(code, down); }
  pixie::PxState* state() { return game ? game->_state.get() : nullptr; }
  template <class T>
  T* stateAs() {
    return state() ? dynamic_cast<T*>(state()) : nullptr;
  }
  // Runs frames until the current state is a T (at most `seconds` of game time).
  template <class T>
  T* runUntil(double seconds = 3) {
    for (int32_t i = 0; i < int32_t(seconds * 1000 / 16) && !stateAs<T>(); ++i) frame();
    return stateAs<T>();
  }

  int32_t now = 1000;
  rt::Ref<pixie::PxGame> game;
  fs::path previous;
};

}  // namespace menutest
