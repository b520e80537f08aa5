// Memory of the real game in a song: the program is started as a new
// process on the bench's display (run it under Xvfb) with the bot playing,
// driven through the title, the main menu and free play by keys, and read
// 8 s into each shipped stage's song (the journal's stage checked): its
// resident size, the bytes its bitmaps hold as textures and its sounds in
// OpenAL buffers (the game's journal gives them), the frame rate, the
// process's peak resident size so far (peak_MB: the song's start, where
// images are decoded and uploaded), and the floor they make. The floor
// (x_floor) is a bare SDL + GL ES program, started after the song, that
// holds the song's textures as the game held them (the sizes from the
// journal, each uploaded once; with a CPU copy beside it where the game kept
// one, as it does for every image with the default preferences) and draws
// them every frame, plus the song's OpenAL buffers. x_window is the earlier,
// lower floor beside it: a bare window at its first frame plus the bytes of
// the textures and the sounds, which leaves out what a driver holds for
// textures it draws. Each stage runs with the GPU caching preference off (the
// default) and on, and the last lines give both ratios' ranges for each. A
// last run plays five stages' songs in a row in one process and prints each
// song's resident size against the first one's (x_first), and against the
// same song played alone in a fresh process (x_alone: what piles up). The
// stages differ in size by themselves: x_first_alone is the spread of the
// songs alone against the first, the part of x_first no earlier song left
// behind.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "GameProcess.h"
#include "GameSave.h"
#include "runtime/Record.h"

namespace fs = std::filesystem;
using benchproc::GameProcess;
using benchproc::field;
using benchproc::pause;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// One song of each shipped stage, by its place in the free-play list.
struct StageSong {
  const char* stage;
  int index;
};
const std::vector<StageSong> kStages = {{"lanternrow", 0}, {"academy", 3},  {"academyEvil", 5},
                                        {"harbor", 6},     {"coupe", 7},    {"eerie", 8},
                                        {"plaza", 9},      {"plazaEvil", 10}, {"rover", 11}};

fs::path home(bool gpu) {
  const fs::path p = fs::temp_directory_path() / ("gloomtale-memory-" + std::to_string(getpid()) + (gpu ? "-gpu" : ""));
  auto settings = rt::make<rt::Record>();
  settings->set("botplay", rt::Value(true));
  benchproc::writeSave(p, {{"flashing", rt::Value(true)},
                           {"cacheOnGPU", rt::Value(gpu)},
                           {"gameplaySettings", rt::Value(settings)}});
  return p;
}

double bareWindowBytes() {
  static const double bytes = [] {
    GameProcess p(PX_BARE_WINDOW, {"--hold"}, {}, {});
    if (!p.started() || p.waitForLine("first frame", 20).empty()) return 0.0;
    pause(1);
    return p.residentBytes();
  }();
  return bytes;
}

// The resident size of the bare program holding and drawing `textures` (the
// journal's list); 0 when it did not come to its first frame.
double bareProgramBytes(const std::string& textures) {
  std::vector<std::string> args{"--hold"};
  if (!textures.empty()) args.insert(args.end(), {"--textures", textures});
  GameProcess p(PX_BARE_WINDOW, args, {}, {});
  if (!p.started() || p.waitForLine("first frame", 60).empty()) return 0;
  pause(1);  // a minute's worth of frames drawn, as the song had been
  return p.residentBytes();
}

// What a song holds, 8 s in.
struct SongSizes {
  double resident = 0, peak = 0, textures = 0, audio = 0, fps = 0;
  std::string textureList;  // the journal's, as the bare program takes it
};

class Game : public SongSizes {
 public:
  explicit Game(const fs::path& data)
      : p_(PX_GAME_BINARY, {}, PX_GAME_DIR,
           {{"PX_GAME_DIR", PX_GAME_DIR}, {"XDG_DATA_HOME", data.string()}, {"ALSOFT_DRIVERS", "null"},
            {"PX_HEADLESS", "1"}, {"PX_MEMORY_JOURNAL", "1"}}) {}

  // Title to free play; false with the reason in `error`.
  bool toFreeplay(std::string& error) {
    if (!p_.started() || p_.waitForLine("state=states.TitleState", 40).empty()) return fail(error, "no title");
    p_.focus();
    if (!pressUntil("Return", "state=states.MainMenuState", 8)) return fail(error, "no main menu");
    // Free play is the menu's second entry. A Down a slow frame missed has
    // story mode chosen: back from there, and again.
    for (int tries = 0; tries < 3; ++tries) {
      pause(3);  // the menu takes keys once its items have come in
      p_.key("Down");
      pause(0.3);
      p_.key("Return");
      const std::string next = nextState(15);
      if (next.find("state=states.FreeplayState") != std::string::npos) {
        pause(1.5);
        return true;
      }
      if (next.find("state=states.StoryMenuState") == std::string::npos) break;
      p_.key("Escape");
      if (p_.waitForLine("state=states.MainMenuState", 15).empty()) break;
    }
    return fail(error, "no free play");
  }
  // From free play, the song `steps` places down the list, measured 8 s in;
  // false when it is not on `stage` (a step the menu missed plays another).
  bool playSong(int steps, const std::string& stage, std::string& error) {
    for (int i = 0; i < steps; ++i) {
      p_.key("Down");
      pause(0.2);  // a loaded machine's slow frame takes each press apart
    }
    pause(0.5);
    if (!pressUntil("Return", "state=states.PlayState", 1, 60)) return fail(error, "no song");
    // The count-in, then 8 s of the song; the frame rate from its seconds 2 to 8.
    double fpsSum = 0;
    int fpsCount = 0;
    const auto until = benchproc::Clock::now() + std::chrono::seconds(11);
    std::string last;
    while (benchproc::Clock::now() < until) {
      std::string line = p_.waitForLine("memory:", 2);
      if (line.empty()) continue;
      if (line.find("state=states.PlayState") == std::string::npos) return fail(error, "the song ended early");
      if (line.find(" stage=" + stage + " ") == std::string::npos) return fail(error, "another stage's song");
      last = line;
      if (benchproc::Clock::now() > until - std::chrono::seconds(6)) {
        fpsSum += field(line, "fps");
        ++fpsCount;
      }
    }
    if (last.empty()) return fail(error, "no journal in the song");
    resident = p_.residentBytes();
    peak = p_.peakResidentBytes();
    textures = field(last, "textures");
    const size_t sizesAt = last.find(" sizes=");
    textureList = sizesAt == std::string::npos ? std::string() : last.substr(sizesAt + 7);
    audio = field(last, "audio");
    fps = fpsCount ? fpsSum / fpsCount : 0;
    return true;
  }
  // Out of the song through the pause menu's last entry.
  bool backToFreeplay(std::string& error) {
    p_.key("Escape");
    pause(2);
    p_.key("Up");
    pause(0.5);
    if (!pressUntil("Return", "state=states.FreeplayState", 1, 15)) return fail(error, "no way back to free play");
    pause(1.5);
    return true;
  }

 private:
  // The reason, with the game's last line of output to show where it stood.
  bool fail(std::string& error, const char* why) const {
    error = std::string(why) + " (last line: " + p_.lastLine() + ")";
    return false;
  }
  // The journal's first line of a state other than the main menu, within `wait` seconds.
  std::string nextState(double wait) {
    const auto until = benchproc::Clock::now() + std::chrono::milliseconds(int(wait * 1000));
    while (benchproc::Clock::now() < until) {
      const double left = std::chrono::duration<double>(until - benchproc::Clock::now()).count();
      std::string line = p_.waitForLine("memory:", left);
      if (!line.empty() && line.find("state=states.MainMenuState") == std::string::npos) return line;
    }
    return {};
  }
  bool pressUntil(const char* key, const std::string& mark, int presses, double wait = 2.5) {
    for (int i = 0; i < presses; ++i) {
      p_.key(key);
      if (!p_.waitForLine(mark, wait).empty()) return true;
    }
    return false;
  }
  GameProcess p_;
};

// The song's sizes against both floors, `bare` the bare program's resident
// size with the song's textures.
void report(benchmark::State& state, const SongSizes& g, double bare) {
  const double floor = bare > 0 ? bare + g.audio : 0;
  const double window = bareWindowBytes() + g.textures + g.audio;
  state.counters["resident_MB"] = g.resident / kMiB;
  state.counters["peak_MB"] = g.peak / kMiB;
  state.counters["textures_MB"] = g.textures / kMiB;
  state.counters["audio_MB"] = g.audio / kMiB;
  state.counters["floor_MB"] = floor / kMiB;
  state.counters["x_floor"] = floor > 0 ? g.resident / floor : 0;
  state.counters["window_MB"] = window / kMiB;
  state.counters["x_window"] = window > 0 ? g.resident / window : 0;
  state.counters["fps"] = g.fps;
}

void BM_SongMemory(benchmark::State& state, StageSong song, bool gpu) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display");
    return;
  }
  const fs::path data = home(gpu);
  for (auto _ : state) {
    // The game ends before its floor starts: one program at a time on the display.
    auto g = std::make_unique<Game>(data);
    std::string error;
    if (!g->toFreeplay(error) || !g->playSong(song.index, song.stage, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const SongSizes measured = *g;
    g.reset();
    report(state, measured, bareProgramBytes(measured.textureList));
  }
  fs::remove_all(data);
}

// A song's resident size, textures and audio as the counters `prefix`_MB,
// `prefix`_textures_MB and `prefix`_audio_MB.
void putSizes(benchmark::State& state, const std::string& prefix, const SongSizes& g) {
  state.counters[prefix + "_MB"] = g.resident / kMiB;
  state.counters[prefix + "_textures_MB"] = g.textures / kMiB;
  state.counters[prefix + "_audio_MB"] = g.audio / kMiB;
}

void BM_FiveSongsInARow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display");
    return;
  }
  const fs::path data = home(false);
  const StageSong order[] = {kStages[0], kStages[3], kStages[4], kStages[6], kStages[8]};
  for (auto _ : state) {
    std::string error;
    double first = 0, worst = 0;
    double inRow[5] = {};
    {
      // The row's game ends before the songs alone start: one game at a time
      // on the display, each with its own window and the focus.
      Game g(data);
      if (!g.toFreeplay(error)) {
        state.SkipWithError(("the row: " + error).c_str());
        break;
      }
      int at = 0;
      for (int i = 0; i < 5; ++i) {
        if (!g.playSong(order[i].index - at, order[i].stage, error) || (i < 4 && !g.backToFreeplay(error))) {
          state.SkipWithError(("the row, song " + std::to_string(i + 1) + ": " + error).c_str());
          break;
        }
        at = order[i].index;
        inRow[i] = g.resident;
        if (i == 0) first = g.resident;
        worst = std::max(worst, g.resident / first);
        putSizes(state, "song" + std::to_string(i + 1), g);
      }
    }
    state.counters["x_first"] = worst;
    // The same songs each alone in a fresh process: what a song in the row
    // holds beyond that is what the songs before it left behind.
    double worstAlone = 0, firstAlone = 0, worstAloneFirst = 0;
    for (int i = 0; i < 5 && error.empty(); ++i) {
      Game alone(data);
      if (!alone.toFreeplay(error) || !alone.playSong(order[i].index, order[i].stage, error)) {
        state.SkipWithError(("song " + std::to_string(i + 1) + " alone: " + error).c_str());
        break;
      }
      const std::string n = "song" + std::to_string(i + 1);
      putSizes(state, n + "_alone", alone);
      if (alone.resident <= 0) continue;
      if (i == 0) firstAlone = alone.resident;
      if (firstAlone > 0) worstAloneFirst = std::max(worstAloneFirst, alone.resident / firstAlone);
      state.counters[n + "_x_alone"] = inRow[i] / alone.resident;
      worstAlone = std::max(worstAlone, inRow[i] / alone.resident);
    }
    state.counters["x_alone"] = worstAlone;
    state.counters["x_first_alone"] = worstAloneFirst;
  }
  fs::remove_all(data);
}

// The range over the stages of one preference of a counter; false when no stage ran.
bool range(const RatioReporter& r, const char* preference, const char* key, double& lo, double& hi) {
  lo = hi = 0;
  for (const StageSong& s : kStages) {
    const double x = r.counter(std::string("BM_SongMemory/") + s.stage + "/" + preference, key);
    if (x <= 0) continue;
    lo = lo > 0 ? std::min(lo, x) : x;
    hi = std::max(hi, x);
  }
  return hi > 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (const StageSong& s : kStages)
    for (bool gpu : {false, true})
      benchmark::RegisterBenchmark((std::string("BM_SongMemory/") + s.stage + (gpu ? "/cacheOnGPU" : "/default")).c_str(),
                                   BM_SongMemory, s, gpu)
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_FiveSongsInARow", BM_FiveSongsInARow)->Iterations(1)->Unit(benchmark::kSecond);
  return runWithRatios(argc, argv, [](const RatioReporter& r) {
    for (const char* preference : {"default", "cacheOnGPU"}) {
      double floorLo, floorHi, windowLo, windowHi;
      if (!range(r, preference, "x_floor", floorLo, floorHi) || !range(r, preference, "x_window", windowLo, windowHi))
        continue;
      std::printf("song memory, %s: %.2f-%.2fx a bare SDL + GL ES program holding and drawing the same textures the "
                  "same way, plus the song's OpenAL buffers (x_floor); %.2f-%.2fx a bare window at its first frame "
                  "plus the textures' and sounds' bytes (x_window)\n",
                  preference, floorLo, floorHi, windowLo, windowHi);
    }
  });
}
