// The substates over a plain beat-aware screen: a 1280 x 720 game on a hidden
// window whose clock the test moves, in the generated game folder (its
// letters, sounds and characters), with fresh preferences, bindings and a
// save of the test's own. Keys go through the keyboard manager as the window
// layer hands them on, one frame per press or release; every frame is one
// update.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "keel/Image.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSubState.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/SaveFixture.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Mods.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "support/TestGame.h"

namespace subtest {

namespace fs = std::filesystem;

class Host : public game::MusicBeatState {};

struct Substates : ::testing::Test {
  int32_t now = 1000;
  rt::Ref<pixie::PxGame> game;
  fs::path previous;

  void SetUp() override {
    const fs::path folder = PX_GAME_DIR;
    if (!fs::exists(folder / "assets/shared/images/alphabet.png")) GTEST_SKIP() << "no generated game folder";
    previous = fs::current_path();
    fs::current_path(folder);
    game::Mods::reset();
    game::Paths::reset();
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::defaultData = rt::make<game::SaveVariables>();
    game::ClientPrefs::keyBinds = game::ClientPrefs::defaultKeyBinds();
    game::ClientPrefs::gamepadBinds = game::ClientPrefs::defaultGamepadBinds();
    game::ClientPrefs::loadDefaultKeys();
    savetest::dataHome();
    pixie::PxG::save = rt::make<pixie::PxSave>();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_TRUE(pixie::PxG::save->bind(std::string("substates_") + info->name(), game::ClientPrefs::saveFolder()));
    pixie::PxG::save->erase();
    game::CustomFadeTransition::finishCallback = nullptr;
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
  }
  void TearDown() override {
    pxtest::stopTestGame(game);
    game::Controls::instance = nullptr;
    if (!previous.empty()) fs::current_path(previous);
  }
  // Starts the game on a host screen made by `make` (a plain one by default).
  void start(std::function<rt::Ref<pixie::PxState>()> make = nullptr, int32_t windowWidth = 320,
             int32_t windowHeight = 180) {
    if (!make) make = [] { return rt::Ref<pixie::PxState>(rt::make<Host>()); };
    keel::WindowAttributes attrs;
    attrs.width = windowWidth;
    attrs.height = windowHeight;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    rt::Ref<pixie::PxKeyboard> earlier = pixie::PxG::keys;
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker(std::move(make)), &now, 60);
    pixie::PxG::fixedTimestep = false;  // as the game runs: one update per frame
    // The input front end keeps one keyboard of a kind: the keyboard of an
    // earlier game of this program would be updated in place of this one's.
    if (earlier && earlier != pixie::PxG::keys) pixie::PxG::inputs->replace(earlier.get(), pixie::PxG::keys);
    frame();
    game::Controls::instance = rt::make<game::Controls>();
    if (pixie::PxG::mouse) pixie::PxG::mouse->set_visible(false);
  }
  pixie::PxState* host() { return game->_state.get(); }
  pixie::PxSubState* open() { return host() ? host()->subState.get() : nullptr; }
  // Opens the substate over the host; it is open after the next frame.
  template <class T>
  T* openOver(rt::Ref<T> sub) {
    host()->openSubState(sub);
    frame();
    return sub.get();
  }
  // One display frame, `ms` after the previous one.
  void frame(int32_t ms = 16) {
    now += ms;
    game->onEnterFrame(nullptr);
  }
  void frames(int n, int32_t ms = 16) {
    for (int i = 0; i < n; ++i) frame(ms);
  }
  static void keyDown(int32_t key) { pixie::PxG::keys->updateKeyStates(key, true); }
  static void keyUp(int32_t key) { pixie::PxG::keys->updateKeyStates(key, false); }
  // Down in one frame, up in the next.
  void tap(int32_t key) {
    keyDown(key);
    frame();
    keyUp(key);
    frame();
  }
  static rt::Ref<keel::Image> capture() { return prism::Lib::stage()->capture(); }
  // How many plays of the named sound are still sounding (each play takes
  // its own sound object from the front end's list until it ends).
  static int sounding(const std::string& name) {
    rt::Ref<prism::Sound> asset = game::Paths::sound(name);
    int n = 0;
    if (!asset || !pixie::PxG::sound) return 0;
    for (const auto& m : pixie::PxG::sound->list->members) {
      auto* s = m ? m->as<pixie::PxSound>() : nullptr;
      if (s && s->exists && s->_sound == asset) ++n;
    }
    return n;
  }
};

}  // namespace subtest
