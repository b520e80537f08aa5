// Program start to the title screen's first frame, against a bare SDL + GL
// window's first frame, in alternating pairs: each pair starts the real
// program and the bare window one after the other as new processes (fork and
// exec, so the dynamic loader, the libraries' start-up, the runtime, the
// class lists, the window, the preloader of the asset libraries, Main, the
// game object, the title's start-up work and its first frame all count), the
// order swapped from one pair to the next, and the figure is the median of
// the pairs' ratios. Run one after the other, a busy machine sways both sides
// of a pair alike; runs of one side in a block, and their mean, take the
// machine's swings as the program's.
//
// The clock stops when the program says the first frame that drew the title
// screen has been shown (its journal's "shown" line, written after that
// frame's swap) and when the bare window says its first frame was swapped. The save store says the warning was answered, as on every start
// after the first. Each run also reads the CPU time its main thread had used
// by then (from the scheduler's own count), which a busy machine sways less
// than the elapsed time. Aim: 1.3 times the bare window.
//
// Each pair also starts the bare window drawing one textured quad with one
// compiled program in its first frame (the least a first frame showing a
// picture can do), and prints the program's start against that too: on a
// software driver the first compiled program and the first draw through it
// pay the shader compiler's and the code generator's one-time start in the
// process, which a window that only clears never pays.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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

// The CPU time the main thread of process `pid` has used, in milliseconds:
// the scheduler's count in nanoseconds, or the clock ticks of its stat line
// where that is not there; -1 when neither can be read.
double mainThreadCpuMs(pid_t pid) {
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  {
    std::ifstream in(task + "/schedstat");
    unsigned long long ns = 0;
    if (in >> ns && ns > 0) return double(ns) * 1e-6;
  }
  std::ifstream in(task + "/stat");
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

struct Run {
  double ms = 0, cpuMs = 0;
};

// Starts `binary` and times it to its first line holding `mark`; false with
// the reason in `error` when the line did not come.
bool startToLine(const std::string& binary, const std::string& mark, Run& run, std::string& error,
                 const std::vector<std::string>& args = {}) {
  benchproc::GameProcess p(binary, args, PX_GAME_DIR,
                           {{"PX_GAME_DIR", PX_GAME_DIR}, {"XDG_DATA_HOME", home().string()}, {"ALSOFT_DRIVERS", "null"},
                            {"PX_HEADLESS", "1"}, {"PX_MEMORY_JOURNAL", "1"}});
  if (!p.started() || p.waitForLine(mark, 60).empty()) {
    error = "no \"" + mark + "\" from " + binary + " (last line: " + p.lastLine() + ")";
    return false;
  }
  run.ms = std::chrono::duration<double, std::milli>(benchproc::Clock::now() - p.startedAt()).count();
  run.cpuMs = mainThreadCpuMs(p.pid());
  return true;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One pair an iteration, the game first in even pairs and the bare window
// first in odd ones; the iteration's time is the game's.
void BM_TitleStartPairs(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display");
    return;
  }
  std::vector<double> ratios, cpuRatios, quadRatios, game, bare, quad, gameCpu, bareCpu;
  int pair = 0;
  for (auto _ : state) {
    Run g, b, q;
    std::string error;
    const bool gameFirst = pair++ % 2 == 0;
    auto runGame = [&] { return startToLine(PX_GAME_BINARY, "shown: state=states.TitleState", g, error); };
    auto runBare = [&] {
      return startToLine(PX_BARE_WINDOW, "first frame", b, error) &&
             startToLine(PX_BARE_WINDOW, "first frame", q, error, {"--textures", "16x16"});
    };
    if (!(gameFirst ? runGame() && runBare() : runBare() && runGame())) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(g.ms / 1000.0);
    ratios.push_back(g.ms / b.ms);
    quadRatios.push_back(g.ms / q.ms);
    game.push_back(g.ms);
    bare.push_back(b.ms);
    quad.push_back(q.ms);
    if (g.cpuMs > 0 && b.cpuMs > 0) {
      cpuRatios.push_back(g.cpuMs / b.cpuMs);
      gameCpu.push_back(g.cpuMs);
      bareCpu.push_back(b.cpuMs);
    }
  }
  if (ratios.empty()) return;
  state.counters["x_median"] = median(ratios);
  state.counters["x_lo"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["x_hi"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["game_ms"] = median(game);
  state.counters["bare_ms"] = median(bare);
  state.counters["quad_x_median"] = median(quadRatios);
  state.counters["quad_ms"] = median(quad);
  state.counters["cpu_x_median"] = median(cpuRatios);
  state.counters["game_cpu_ms"] = median(gameCpu);
  state.counters["bare_cpu_ms"] = median(bareCpu);
  state.counters["pairs"] = double(ratios.size());
}
BENCHMARK(BM_TitleStartPairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  const int rc = runWithRatios(argc, argv, [](const RatioReporter& r) {
    const char* n = "BM_TitleStartPairs";
    const double x = r.counter(n, "x_median");
    if (x <= 0) return;
    std::printf(
        "title start: %.2fx a bare SDL + GL window's first frame (aim 1.3x): the median of %.0f alternating pairs' "
        "ratios (%.2f-%.2fx), each the elapsed time from the fork of a new process to the program's \"shown\" line "
        "for the title's first frame (median %.0f ms) over the same for the bare window's \"first frame\" line "
        "(median %.0f ms)\n",
        x, r.counter(n, "pairs"), r.counter(n, "x_lo"), r.counter(n, "x_hi"), r.counter(n, "game_ms"),
        r.counter(n, "bare_ms"));
    std::printf(
        "title start against the bare window drawing one textured quad in its first frame: %.2fx (median of the "
        "same pairs' ratios; that window's first frame %.0f ms)\n",
        r.counter(n, "quad_x_median"), r.counter(n, "quad_ms"));
    if (const double c = r.counter(n, "cpu_x_median"); c > 0)
      std::printf(
          "title start, main thread's CPU: %.2fx (median of the same pairs' ratios; %.0f ms against %.0f ms, the "
          "scheduler's count for each main thread when its line came)\n",
          c, r.counter(n, "game_cpu_ms"), r.counter(n, "bare_cpu_ms"));
  });
  fs::remove_all(home());
  return rc;
}
