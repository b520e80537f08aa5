// The whole program started in a game folder as the process starts it: the
// set-up, the preloader and Main, without the event loop; frames run by hand.
// The working folder comes back when it ends.
#pragma once

#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "keel/Application.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "source/ApplicationMain.h"
#include "source/GameClasses.h"
#include "source/Main.h"
#include "source/backend/ClientPrefs.h"
#include "source/debug/FPSCounter.h"

namespace gametest {

class ProgramStart {
 public:
  explicit ProgramStart(const std::filesystem::path& folder) : back_(std::filesystem::current_path()) {
    // The game folder as the program's own start names it when not its executable's.
    if (const char* was = std::getenv("PX_GAME_DIR")) gameDirBefore_ = was;
    setenv("PX_GAME_DIR", std::filesystem::absolute(folder).c_str(), 1);
    std::filesystem::current_path(folder);
    game::ClientPrefs::data->discordRPC = false;  // no presence client in test runs
    game::GameClasses::registerAll();
    stage = game::ApplicationMain::setUp();
    app = prism::Lib::application();
  }
  ~ProgramStart() {
    std::filesystem::current_path(back_);
    if (gameDirBefore_) setenv("PX_GAME_DIR", gameDirBefore_->c_str(), 1);
    else unsetenv("PX_GAME_DIR");
  }
  ProgramStart(const ProgramStart&) = delete;
  ProgramStart& operator=(const ProgramStart&) = delete;

  static bool hasDisplay() { return prism::Lib::hasDisplay(); }
  // Runs frames until Main has built the game (the libraries load on a
  // worker thread), for at most 20 s.
  bool waitForMain() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!game::Main::fpsVar && std::chrono::steady_clock::now() < until) {
      app->runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Other windows on the test display may take the focus; the game runs on.
    pixie::PxG::autoPause = false;
    return bool(game::Main::fpsVar);
  }
  // Brings a volume tray down with the bars of the volume now, and holds it
  // out (it leaves a second of real time after showing, which a loaded
  // machine can outlast) until it rests fully shown, for at most 600 frames.
  template <class Tray>
  void showTray(Tray& tray) {
    tray.show(true);
    for (int i = 0; i < 600 && (i < 30 || std::abs(tray.y - 10) > 0.02 || tray.alpha < 0.999); ++i) {
      tray._timer = 1.0;
      app->runFrames(1);
    }
  }
  // From now on the game's clock moves 17 ms per frame, whatever the wall clock does.
  // The clock goes on from the last frame's time, so that the next frame
  // does not count the real time the start-up took before it.
  static void steadyClock() {
    pixie::PxGame* game = pixie::PxG::game;
    auto now = std::make_shared<int32_t>(game->_startTime + game->_total);
    pixie::PxG::game->getTimer = [now] { return *now += 17; };
  }

  prism::Stage* stage = nullptr;
  keel::Application* app = nullptr;

 private:
  std::filesystem::path back_;
  std::optional<std::string> gameDirBefore_;
};

}  // namespace gametest
