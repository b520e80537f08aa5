// Program start to the title screen's first drawn frame: each run starts the
// whole program in a new process in the generated game folder (the runtime,
// the class lists, the window, the preloader of the asset libraries, Main,
// the game object and the title's start-up work) and stops the clock when a
// frame has been drawn with the title screen current. The save store says
// the warning was answered, as on every start after the first. Aim: 300 ms
// in a release build.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "keel/Application.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "prism/Lib.h"
#include "runtime/Runtime.h"
#include "source/ALSoftConfig.h"
#include "source/ApplicationMain.h"
#include "source/GameClasses.h"
#include "source/backend/CoolUtil.h"
#include "source/states/TitleState.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// In the child: starts the program and reports the milliseconds to the
// title's first frame through the pipe (-1 when it never came).
[[noreturn]] void startOnce(int out) {
  const auto t0 = Clock::now();
  game::ALSoftConfig::init();
  rt::Runtime::init();
  game::GameClasses::registerAll();
  prism::Stage* stage = game::ApplicationMain::setUp();
  keel::Application* app = prism::Lib::application();
  double ms = -1;
  bool drawn = false;
  if (stage && app) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!drawn && Clock::now() < until) {
      app->runFrames(1);
      if (pixie::PxG::signals && !drawn) {
        static bool hooked = false;
        if (!hooked) {
          hooked = true;
          pixie::PxG::signals->postDraw.add(rt::fn([&](rt::Args) -> rt::Value {
            if (pixie::PxG::get_state() && pixie::PxG::get_state()->as<game::TitleState>()) drawn = true;
            return {};
          }));
        }
      }
    }
    if (drawn) ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  if (write(out, &ms, sizeof ms) != sizeof ms) _exit(2);
  _exit(0);
}

// A save store in a private data folder whose "flashing" entry is set, in
// the folder the program's own details name (the set-up gives them).
void answeredWarning(const fs::path& home) {
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  if (fork() == 0) {
    rt::Runtime::init();
    game::GameClasses::registerAll();
    game::ApplicationMain::setUp();
    pixie::PxSave save;
    if (save.bind("bravio", game::CoolUtil::getSavePath())) {
      save.data->set("flashing", rt::Value(true));
      save.flush();
    }
    _exit(0);
  }
  wait(nullptr);
}

void BM_ProgramStartToTitleFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display");
    return;
  }
  const fs::path gameDir = PX_GAME_DIR;
  const fs::path home = fs::temp_directory_path() / ("gloomtale-bench-" + std::to_string(getpid()));
  fs::create_directories(home);
  answeredWarning(home);
  setenv("ALSOFT_DRIVERS", "null", 1);
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      setenv("PX_GAME_DIR", gameDir.c_str(), 1);
      if (chdir(gameDir.c_str()) != 0) _exit(1);
      startOnce(fds[1]);
    }
    close(fds[1]);
    double ms = -1;
    const bool got = read(fds[0], &ms, sizeof ms) == sizeof ms;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    if (!got || ms < 0) {
      state.SkipWithError("the title was never drawn");
      break;
    }
    state.SetIterationTime(ms / 1000);
  }
  fs::remove_all(home);
}
BENCHMARK(BM_ProgramStartToTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
