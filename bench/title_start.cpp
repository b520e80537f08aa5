// Program start to the title screen's first frame, against a bare SDL + GL
// window's first frame measured the same way: each run starts the program as
// a new process (fork and exec, so the dynamic loader, the libraries'
// start-up, the runtime, the class lists, the window, the preloader of the
// asset libraries, Main, the game object and the title's start-up work all
// count) and stops the clock when the program's journal tells a frame was
// stepped with the title screen current (the bare window: when its first
// frame was shown). The save store says the warning was answered, as on
// every start after the first. Aim: 1.1 times the bare window. Each also
// counts the CPU time its main thread had used by then (main_cpu_ms), which
// a busy machine sways less than the elapsed time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "BenchRatio.h"
#include "GameProcess.h"
#include "GameSave.h"

namespace fs = std::filesystem;

namespace {

const fs::path& home() {
  static const fs::path h = [] {
    fs::path p = fs::temp_directory_path() / ("gloomtale-bench-" + std::to_string(getpid()));
    benchproc::writeSave(p, {{"flashing", rt::Value(true)}});
    return p;
  }();
  return h;
}

// The CPU time (user and system) the main thread of process `pid` has used,
// in milliseconds; -1 when it cannot be read.
double mainThreadCpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in brackets and may hold spaces.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 1));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
  unsigned long long user = 0, system = 0;
  if (!(fields >> user >> system)) return -1;
  return double(user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Starts `binary` once per iteration and times it to the first line holding `mark`.
void startToLine(benchmark::State& state, const std::string& binary, const std::string& mark) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display");
    return;
  }
  double cpuMs = 0;
  for (auto _ : state) {
    benchproc::GameProcess p(binary, {}, PX_GAME_DIR,
                             {{"PX_GAME_DIR", PX_GAME_DIR}, {"XDG_DATA_HOME", home().string()}, {"ALSOFT_DRIVERS", "null"},
                              {"PX_HEADLESS", "1"}, {"PX_MEMORY_JOURNAL", "1"}});
    if (!p.started() || p.waitForLine(mark, 30).empty()) {
      state.SkipWithError(("no \"" + mark + "\" from " + binary).c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(benchproc::Clock::now() - p.startedAt()).count());
    if (const double ms = mainThreadCpuMs(p.pid()); ms >= 0) cpuMs += ms;
  }
  state.counters["main_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

void BM_ProgramStartToTitleFrame(benchmark::State& state) { startToLine(state, PX_GAME_BINARY, "state=states.TitleState"); }
BENCHMARK(BM_ProgramStartToTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareWindowFirstFrame(benchmark::State& state) { startToLine(state, PX_BARE_WINDOW, "first frame"); }
BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const int rc = runWithRatios(argc, argv, [](const RatioReporter& r) {
    if (const double x = r.ratio("BM_ProgramStartToTitleFrame", "BM_BareWindowFirstFrame"); x > 0)
      std::printf("title start: %.2fx a bare SDL + GL window's first frame (aim 1.1x)\n", x);
    const double game = r.counter("BM_ProgramStartToTitleFrame", "main_cpu_ms");
    const double bare = r.counter("BM_BareWindowFirstFrame", "main_cpu_ms");
    if (game > 0 && bare > 0)
      std::printf("title start, main thread's CPU: %.0f ms against %.0f ms, %.2fx\n", game, bare, game / bare);
  });
  fs::remove_all(home());
  return rc;
}
