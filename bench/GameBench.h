// What the benchmarks that run the whole game share: the game's classes, a
// quiet log, a folder of its own (the generated assets linked in, saves of
// its own) as the working folder, a hidden 1280 x 720 window, the game on a
// clock the benchmark moves, and the resident size.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/Lib.h"
#include "runtime/Runtime.h"
#include "runtime/sys/Log.h"
#include "source/GameClasses.h"

namespace pxbench {

// The program's resident size now, in megabytes.
inline double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The folder `<temp>/<name>-<pid>` made the working folder and the window
// opened; true when there is a display.
inline bool openGameFolder(std::filesystem::path& root, const std::string& name) {
  namespace fs = std::filesystem;
  rt::Runtime::init();
  game::GameClasses::registerAll();
  rt::Log::setHook([](std::string_view, int32_t, std::string_view) {});
  root = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("XDG_DATA_HOME", (root / "saves").c_str(), 1);
  std::error_code ec;
  fs::create_directory_symlink(fs::path(PX_GAME_DIR) / "assets", root / "assets", ec);
  fs::current_path(root);
  keel::WindowAttributes a;
  a.width = 1280;
  a.height = 720;
  a.hidden = true;
  prism::Lib::init(a);
  return prism::Lib::hasDisplay();
}

// A game on the stage, starting on the state `make` gives, its clock read from `now`.
inline rt::Ref<pixie::PxGame> startGame(std::function<rt::Ref<pixie::PxState>()> make, const int32_t& now) {
  auto g = rt::make<pixie::PxGame>(1280, 720, pixie::InitialState::fromMaker(std::move(make)), 60, 60, true);
  g->getTimer = [&now] { return now; };
  g->_customSoundTray = nullptr;
  prism::Lib::current()->addChild(g);
  pixie::PxG::autoPause = false;
  return g;
}

// The game off the stage, its state destroyed and the global timers and tweens dropped.
inline void stopGame(rt::Ref<pixie::PxGame>& g) {
  if (!g) return;
  if (pixie::PxTimer::globalManager) pixie::PxTimer::globalManager->clear();
  if (pixie::PxTween::globalManager) pixie::PxTween::globalManager->clear();
  prism::Lib::current()->removeChild(g);
  if (g->_state) g->_state->destroy();
  g = nullptr;
}

// The window, the cameras and the folder go (the cameras while the engine's draw storage exists).
inline void closeGameFolder(const std::filesystem::path& root) {
  prism::Lib::shutdown();
  if (pixie::PxG::cameras) pixie::PxG::cameras->list.clear();
  if (pixie::PxCamera::_defaultCameras) pixie::PxCamera::_defaultCameras->items.clear();
  pixie::PxG::camera = nullptr;
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace pxbench
