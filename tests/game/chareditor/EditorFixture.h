// The character editor on a hidden 1280 x 720 game whose clock the test
// moves, in a game folder of the test's own: the generated assets linked in,
// a "mods/" folder the test writes characters into, fresh preferences and a
// save of the test's own. Keys go through the keyboard manager one frame per
// press or release; a stub "zenity" first in PATH answers the save dialog
// with the path the test names (or cancels).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "keel/assets/Assets.h"
#include "keel/assets/Async.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/SaveFixture.h"
#include "prism/Lib.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/objects/Character.h"
#include "source/states/editors/CharacterEditorState.h"
#include "support/TestGame.h"

namespace chared {

namespace fs = std::filesystem;
using game::CharacterEditorState;
using pixie::PxKey;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CharacterEditorTest : ::testing::Test {
  int32_t now = 1000;
  rt::Ref<pixie::PxGame> game;
  fs::path previous, root, stubs;
  std::string pathBefore;

  void SetUp() override {
    const fs::path assets = fs::path(PX_GAME_DIR) / "assets";
    if (!fs::exists(assets / "shared/images/editors/silhouetteBF.png")) GTEST_SKIP() << "no generated game folder";
    previous = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("px_chared_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(root);
    fs::create_directories(root / "game/mods/characters");
    fs::create_directory_symlink(assets, root / "game/assets");
    if (fs::exists(fs::path(PX_GAME_DIR) / "manifest"))
      fs::create_directory_symlink(fs::path(PX_GAME_DIR) / "manifest", root / "game/manifest");
    stubs = root / "bin";
    fs::create_directories(stubs);
    // The save dialog: prints the path in "answer", or cancels without one.
    std::ofstream(stubs / "zenity") << "#!/bin/sh\necho \"$@\" >> \"" << (root / "zenity-args").string()
                                    << "\"\nsleep 0.2\n[ -f \"" << (root / "answer").string() << "\" ] || exit 1\ncat \""
                                    << (root / "answer").string() << "\"\n";
    fs::permissions(stubs / "zenity", fs::perms::owner_all);
    if (const char* p = std::getenv("PATH")) pathBefore = p;
    setenv("PATH", (stubs.string() + ":" + pathBefore).c_str(), 1);
    fs::current_path(root / "game");
    game::Mods::reset();
    game::Paths::reset();
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::data->discordRPC = false;
    game::ClientPrefs::defaultData = rt::make<game::SaveVariables>();
    game::ClientPrefs::keyBinds = game::ClientPrefs::defaultKeyBinds();
    game::ClientPrefs::gamepadBinds = game::ClientPrefs::defaultGamepadBinds();
    game::ClientPrefs::loadDefaultKeys();
    savetest::dataHome();
    pixie::PxG::save = rt::make<pixie::PxSave>();
    ASSERT_TRUE(pixie::PxG::save->bind(std::string("chared_") + info->name(), game::ClientPrefs::saveFolder()));
    pixie::PxG::save->erase();
    game::CustomFadeTransition::finishCallback = nullptr;
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
  }
  void TearDown() override {
    pxtest::stopTestGame(game);
    game::Controls::instance = nullptr;
    if (!pathBefore.empty()) setenv("PATH", pathBefore.c_str(), 1);
    if (!previous.empty()) fs::current_path(previous);
    game::Mods::reset();
    game::Paths::reset();
    if (!root.empty()) fs::remove_all(root);
  }

  // Writes a character file into the test's mods folder.
  void character(const std::string& name, const std::string& json) {
    std::ofstream(root / "game/mods/characters" / (name + ".json")) << json;
  }
  // Starts the game on the editor of the named character.
  void start(const std::string& name = "bf", bool goToPlayState = false) {
    keel::WindowAttributes attrs;
    attrs.width = 1280;
    attrs.height = 720;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    rt::Ref<pixie::PxKeyboard> earlier = pixie::PxG::keys;
    game = pxtest::startTestGame(
        1280, 720,
        pixie::InitialState::fromMaker(
            [name, goToPlayState] { return rt::Ref<pixie::PxState>(rt::make<CharacterEditorState>(name, goToPlayState)); }),
        &now, 60);
    pixie::PxG::fixedTimestep = false;
    if (earlier && earlier != pixie::PxG::keys) pixie::PxG::inputs->replace(earlier.get(), pixie::PxG::keys);
    frame();
    game::Controls::instance = rt::make<game::Controls>();
    frames(2);
  }
  CharacterEditorState* editor() { return game ? dynamic_cast<CharacterEditorState*>(game->_state.get()) : nullptr; }
  game::Character& ch() { return *editor()->character; }
  void frame(int32_t ms = 16) {
    now += ms;
    game->onEnterFrame(nullptr);
  }
  void frames(int n, int32_t ms = 16) {
    for (int i = 0; i < n; ++i) frame(ms);
  }
  static void keyDown(int32_t key) { pixie::PxG::keys->updateKeyStates(key, true); }
  static void keyUp(int32_t key) { pixie::PxG::keys->updateKeyStates(key, false); }
  void tap(int32_t key) {
    keyDown(key);
    frame();
    keyUp(key);
    frame();
  }
  // A key tapped while another is held.
  void chord(int32_t held, int32_t key) {
    keyDown(held);
    frame();
    tap(key);
    keyUp(held);
    frame();
  }
  // The text and colour of the list line at `i`.
  pixie::PxText* line(size_t i) {
    auto& m = editor()->animsTxtGroup->members;
    return i < m.size() ? m[i]->as<pixie::PxText>() : nullptr;
  }
  // Runs frames until no dialog is open and the status line shows something
  // (the outcome, not a warning shown while the dialog is open), for at most
  // ~10 s of real time.
  std::string waitForStatus() {
    for (int i = 0; i < 1000; ++i) {
      keel::Async::poll();  // the dialog's outcome, as the window layer's frame delivers it
      frame();
      if (!editor()->dialog->isOpen() && !editor()->statusLine->message.empty()) return editor()->statusLine->message;
      usleep(10000);
    }
    return {};
  }
};

}  // namespace chared
