// The whole program on a private X display, driven by real key and mouse
// events sent with xdotool to its window, every wait bounded by the wall
// clock; shared by the options' end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/ProgramStart.h"
#include "keel/Image.h"
#include "keel/Window.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/util/SaveFixture.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/MusicBeatState.h"
#include "support/Patience.h"
#include "support/PrivateDisplay.h"

namespace e2e {

using pixie::PxG;
using game::ClientPrefs;
using Clock = std::chrono::steady_clock;

// Whether this process is the named start of a test across starts.
inline bool isStart(const char* variable, const char* which) {
  const char* v = std::getenv(variable);
  return v && std::string(v) == which;
}

// Bright pixels in a rectangle of the game area, whatever the window's size.
inline int lit(const keel::Image& img, int x0, int y0, int x1, int y1) {
  const double s = double(img.width) / 1280;
  int n = 0;
  for (int y = int(y0 * s); y < int(y1 * s) && y < img.height; ++y)
    for (int x = int(x0 * s); x < int(x1 * s) && x < img.width; ++x) {
      const uint32_t c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
      n += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 240;
    }
  return n;
}
// The program on the private display, and the hands on its keyboard.
class Player {
 public:
  // `steady`: the game's clock moves a fixed step per frame; otherwise it is
  // the wall clock, as a song played to its music needs.
  Player(std::string& whyNot, bool steady) {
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
    if (steady) gametest::ProgramStart::steadyClock();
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

  // Display frames until the condition holds (or, for a condition that never
  // does, for `seconds` of wall clock); the tests' one limit by default.
  bool until(const std::function<bool()>& done, double seconds = pxtest::kPatience) {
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
  // The mouse to a point of the 1280 x 720 game area, and seen there.
  bool mouseTo(double x, double y) {
    const double k = double(program->stage->window()->get_width()) / 1280;
    const bool ok = pxtest::xdo("mousemove --window " + window + " " + std::to_string(int(x * k + 0.5)) + " " +
                                std::to_string(int(y * k + 0.5)));
    frames(3);
    return ok;
  }
  // The left mouse button down or up, and a few frames for the game to see it.
  bool mouseButton(bool isDown) {
    const bool ok = pxtest::xdo(std::string(isDown ? "mousedown" : "mouseup") + " 1");
    frames(3);
    return ok;
  }
  bool click(double x, double y) { return mouseTo(x, y) && mouseButton(true) && mouseButton(false); }
  // Held until the condition holds (the game's own clock runs meanwhile), then released.
  bool holdUntil(const std::string& key, int32_t code, const std::function<bool()>& done) {
    const bool ok = down(key, code) && until(done);
    return up(key, code) && ok;
  }

  // What the title screen does as the game starts: the main save bound under
  // its name, and the preferences and key binds read from the saves.
  static void titleStartUp() {
    PxG::save->bind("bravio", ClientPrefs::saveFolder());
    ClientPrefs::loadPrefs();
    PxG::autoPause = false;  // as after the program's start: the game runs on without focus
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


// The options menu, entered as the main menu enters it, settled so that a key
// reaches its own update.
template <class OptionsState>
OptionsState* openOptions(Player& p) {
  OptionsState::curSelected = 0;
  pixie::PxTransitionableState::skipNextTransIn = true;
  game::MusicBeatState::switchState(rt::make<OptionsState>());
  OptionsState::onPlayState = false;
  p.until([] {
    auto* menu = dynamic_cast<OptionsState*>(PxG::get_state().get());
    return menu && !menu->subState;
  });
  p.frames(10);
  return dynamic_cast<OptionsState*>(PxG::get_state().get());
}

}  // namespace e2e
