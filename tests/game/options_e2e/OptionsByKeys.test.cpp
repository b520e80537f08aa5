// The options of the whole program, driven by real key events sent with
// xdotool to the game's window on an X server of this program's own: keys
// held and released as a player does, every wait bounded by the wall clock.
#include <gtest/gtest.h>

#include <chrono>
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
#include "source/options/ControlsSubState.h"
#include "source/options/OptionsState.h"
#include "support/PrivateDisplay.h"
#include "pixie/PxCamera.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"

namespace fs = std::filesystem;
using game::ClientPrefs;
using game::ControlsSubState;
using game::OptionsState;
using pixie::PxG;
using pixie::PxKey;

namespace {

using Clock = std::chrono::steady_clock;

// The program on the private display, and the hands on its keyboard.
class Player {
 public:
  explicit Player(std::string& whyNot) {
    const std::string& display = pxtest::PrivateDisplay::name();
    if (display.empty()) {
      whyNot = "needs Xvfb and xdotool";
      return;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    savetest::dataHome();  // saves in a folder of this program's own
    program = std::make_unique<gametest::ProgramStart>(PX_GAME_DIR);
    if (!program->hasDisplay() || !program->stage || !program->stage->window()) {
      whyNot = "no window on " + display;
      return;
    }
    if (!program->waitForMain()) {
      whyNot = "the game did not start";
      return;
    }
    gametest::ProgramStart::steadyClock();
    // Every key event that reaches the stage, by the engine's key code: a
    // press may open a screen that resets the keys within its own frame.
    for (const char* type : {prism::KeyboardEvent::KEY_DOWN, prism::KeyboardEvent::KEY_UP}) {
      auto& log = std::string(type) == prism::KeyboardEvent::KEY_DOWN ? downs : ups;
      listeners.push_back(rt::fn([&log](rt::Args a) {
        if (auto* e = a.size() ? a[0].objectAs<prism::KeyboardEvent>() : nullptr) ++log[PxG::keys->resolveKeyCode(*e)];
        return rt::Value();
      }));
      program->stage->addEventListener(type, listeners.back());
    }
    window = std::to_string(program->stage->window()->nativeHandle());
    pxtest::xdo("windowfocus --sync " + window);
  }

  ~Player() {
    if (!program || !PxG::game) return;
    // The cameras go while the shared draw storage they return batches to still exists.
    if (PxG::cameras) PxG::cameras->list.clear();
    if (pixie::PxCamera::_defaultCameras) pixie::PxCamera::_defaultCameras->items.clear();
    PxG::camera = nullptr;
  }

  // Display frames until the condition holds, for at most `seconds` of wall clock.
  bool until(const std::function<bool()>& done, double seconds = 5) {
    const auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (Clock::now() < end) {
      program->app->runFrames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) program->app->runFrames(1);
  }
  // A key goes down, or comes up again, and the game has had it.
  bool down(const std::string& key, int32_t code) {
    const int before = downs[code];
    return pxtest::xdo("keydown " + key) && until([&, code] { return downs[code] > before; });
  }
  bool up(const std::string& key, int32_t code) {
    const int before = ups[code];
    return pxtest::xdo("keyup " + key) && until([&, code] { return ups[code] > before; });
  }
  // Pressed and released as a quick tap: down, seen, up, seen.
  bool tap(const std::string& key, int32_t code) {
    const bool ok = down(key, code) && up(key, code);
    frames(2);
    return ok;
  }
  // Held until the condition holds (the game's own clock runs meanwhile), then released.
  bool holdUntil(const std::string& key, int32_t code, const std::function<bool()>& done) {
    const bool ok = down(key, code) && until(done, 10);
    return up(key, code) && ok;
  }

  template <class T>
  static T* screen() {
    pixie::PxState* s = PxG::get_state().get();
    if (auto* t = dynamic_cast<T*>(s)) return t;
    return s ? dynamic_cast<T*>(s->subState.get()) : nullptr;
  }

  std::unique_ptr<gametest::ProgramStart> program;
  std::string window;
  std::map<int32_t, int> downs, ups;
  std::vector<rt::Ref<rt::Function>> listeners;
};

class OptionsByKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    player = std::make_unique<Player>(whyNot);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
  }
  void TearDown() override { player.reset(); }
  // The options menu, entered as the main menu enters it.
  OptionsState* openOptions() {
    OptionsState::curSelected = 0;
    pixie::PxTransitionableState::skipNextTransIn = true;
    game::MusicBeatState::switchState(rt::make<OptionsState>());
    OptionsState::onPlayState = false;
    // Up once its fade-in has gone.
    player->until([] {
      auto* menu = dynamic_cast<OptionsState*>(PxG::get_state().get());
      return menu && !menu->subState;
    });
    return dynamic_cast<OptionsState*>(PxG::get_state().get());
  }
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

