// The options screens in a running game on a hidden test window, in the
// generated game folder, with a clock the test moves by hand, saves in a
// private folder, fresh preferences and key binds, and keys and pad buttons
// pressed between frames as the input managers would see them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/backend_paths/GameFolder.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSubState.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadButton.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/PxGamepadModel.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/SaveFixture.h"
#include "prism/Lib.h"
#include "prism/media/Sound.h"
#include "runtime/Array.h"
#include "runtime/ds/Map.h"
#include "runtime/fs/File.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "support/TestGame.h"

namespace optest {

using pixie::PxG;
using pixie::PxKey;
using Pad = pixie::PxGamepadInputID;

// The game folder tests' silent sound files.
struct Waves : GameFolder {
  static void write(const std::string& path, uint32_t samples) { wav(path, samples); }
};

// A plain screen for the pages to open over.
class Host : public game::MusicBeatState {};

inline rt::Array* list(const rt::Value& v) { return v.isArray() ? v.asArray() : nullptr; }

// The codes of an action's key (or pad) list.
inline std::vector<int32_t> codes(const rt::Ref<rt::Record>& binds, const std::string& action) {
  std::vector<int32_t> out;
  if (rt::Array* a = list(binds->get(action)))
    for (const rt::Value& v : a->items) out.push_back(v.toInt());
  return out;
}

inline void setCodes(const rt::Ref<rt::Record>& binds, const std::string& action, std::vector<int32_t> values) {
  auto a = rt::make<rt::Array>();
  for (int32_t v : values) a->push(rt::Value(v));
  binds->set(action, rt::Value(a));
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path folder = PX_GAME_DIR;
    if (!std::filesystem::exists(folder / "assets/shared/images/alphabet.png")) GTEST_SKIP() << "no generated game folder";
    savetest::dataHome();
    back_ = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    game::Paths::reset();
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::defaultData = rt::make<game::SaveVariables>();
    game::ClientPrefs::data->discordRPC = false;
    game::ClientPrefs::keyBinds = game::ClientPrefs::defaultKeyBinds();
    game::ClientPrefs::gamepadBinds = game::ClientPrefs::defaultGamepadBinds();
    game::ClientPrefs::loadDefaultKeys();
    game::Controls::instance = rt::make<game::Controls>();
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    started_ = true;
  }
  void TearDown() override {
    if (!started_) return;
    // The pad manager outlives the game: the next test starts without pads.
    if (PxG::gamepads)
      for (int32_t id = 0; id < int32_t(PxG::gamepads->_gamepads.size()); ++id) PxG::gamepads->removeByID(id);
    pxtest::stopTestGame(game);
    game::Controls::instance = nullptr;
    game::CustomFadeTransition::finishCallback = nullptr;
    pixie::PxTransitionableState::skipNextTransIn = false;
    pixie::PxTransitionableState::skipNextTransOut = false;
    game::Paths::reset();
    std::filesystem::current_path(back_);
  }

  // A 1280 x 720 game on a new state, in a small hidden window, its saves
  // under a name of the test's own, and the first frames run.
  void start(std::function<rt::Ref<pixie::PxState>()> make, int32_t windowWidth = 320) {
    keel::WindowAttributes attrs;
    attrs.width = windowWidth;
    attrs.height = windowWidth * 9 / 16;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    // The input managers of an earlier game would keep this game's keyboard out.
    PxG::inputs = rt::make<pixie::InputFrontEnd>();
    if (PxG::log) PxG::log->clear();
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker(std::move(make)), &now, 60);
    PxG::fixedTimestep = false;  // as the game runs: one update per frame
    longMenuSounds();
    game::ClientPrefs::reloadVolumeKeys();
    PxG::save = rt::make<pixie::PxSave>();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    PxG::save->bind(std::string("opt_") + info->test_suite_name() + "_" + info->name(), game::ClientPrefs::saveFolder());
    PxG::save->erase();
    pixie::PxSave controls;
    controls.bind("controls_v3", game::ClientPrefs::saveFolder());
    controls.erase();
    controls.flush();
    frames(2);
  }
  // A page opened over a plain screen, past the frames in which it takes no input.
  template <class Page>
  Page* openPage(std::function<rt::Ref<pixie::PxSubState>()> make = [] { return rt::make<Page>(); }) {
    start([] { return rt::make<Host>(); });
    state()->openSubState(make());
    frames(7);
    return page<Page>();
  }
  template <class Page>
  Page* page() {
    return state() ? dynamic_cast<Page*>(state()->subState.get()) : nullptr;
  }

  // One display frame, `ms` after the previous one (the pads' buttons then
  // move on, as a pad's own update would).
  void frame(int32_t ms = 17) {
    now += ms;
    game->onEnterFrame(nullptr);
    if (PxG::gamepads)
      for (const auto& pad : PxG::gamepads->_activeGamepads)
        if (pad)
          for (auto& b : pad->buttons)
            if (b) b->update();
  }
  void frames(int n, int32_t ms = 17) {
    for (int i = 0; i < n; ++i) frame(ms);
  }
  // Keys go down or up between frames; the next frame sees them.
  void down(int32_t code) { PxG::keys->updateKeyStates(code, true); }
  void up(int32_t code) { PxG::keys->updateKeyStates(code, false); }
  void tap(int32_t code) {
    down(code);
    frame();
    up(code);
    frame();
  }
  // Held for about `seconds` of frames, then released.
  void hold(int32_t code, double seconds) {
    down(code);
    for (double t = 0; t < seconds; t += 0.017) frame();
    up(code);
    frame();
  }
  static pixie::PxGamepad* pad(pixie::PxGamepadModel model = pixie::PxGamepadModel::XINPUT) {
    return PxG::gamepads->createByID(0, model);
  }
  static void button(pixie::PxGamepad* p, int32_t id, bool isDown) {
    auto b = p->getButton(p->mapping->getRawID(id));
    isDown ? b->press() : b->release();
  }
  pixie::PxState* state() { return game ? game->_state.get() : nullptr; }

  // The menu sounds last long enough to be counted while they play: silent
  // files of those names take their place in the sound cache.
  static void longMenuSounds() {
    if (!game::Paths::currentTrackedSounds) game::Paths::currentTrackedSounds = rt::make<rt::StringMap>();
    const std::string dir = savetest::dataHome() + "/long-sounds/";
    for (const char* name : {"scrollMenu", "cancelMenu", "confirmMenu", "hitsound"}) {
      const std::string file = dir + name + ".ogg";
      if (!std::filesystem::exists(file)) Waves::write(file, 8000 * 30);
      game::Paths::currentTrackedSounds->set(rt::Value(std::string("assets/shared/sounds/") + name + ".ogg"),
                                             rt::Value(prism::Sound::fromFile(file)));
    }
  }
  // Sounds of a name (e.g. "scrollMenu") started since the last `quiet`.
  static int played(const std::string& name) {
    int n = 0;
    for (const auto& m : PxG::sound->list->members) {
      auto* s = dynamic_cast<pixie::PxSound*>(m.get());
      if (s && s->exists && s->_sound && s->_sound->url.find("/" + name + ".") != std::string::npos) ++n;
    }
    return n;
  }
  static void quiet() {
    for (const auto& m : PxG::sound->list->members)
      if (auto* s = dynamic_cast<pixie::PxSound*>(m.get())) s->kill();
  }
  // "Settings saved!" lines in the engine log.
  static int saves() {
    int n = 0;
    for (const auto& e : PxG::log->entries) n += e.text.find("Settings saved!") != std::string::npos;
    return n;
  }

  int32_t now = 1000;
  rt::Ref<pixie::PxGame> game;

 private:
  std::filesystem::path back_;
  bool started_ = false;
};

}  // namespace optest
