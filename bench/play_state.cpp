// One frame of a song in play: the play state's update (clock, note
// spawning and movement, automatic hits of both sides with their pop-ups and
// splashes, events, camera, HUD) and the draw of everything on its three
// cameras, for the densest chart the asset generator ships, played by the bot
// on a hidden 1280 x 720 window.
//
// The GPU is waited for outside the timing, so the time is what the CPU
// spends on a frame, the display layer's submission included but not the
// driver's raster. The song runs without its audio, its clock moved 1/60 s a
// frame, so every run sees the same frames. Timing starts a second into the
// song; the counter "allocs/frame" is the number of heap allocations a frame
// makes from then on, "allocs/quiet" the same over the frames in which no
// note was judged (a judgement makes its pop-ups, new sprites and tweens as
// the judgement asks, and a new score line). "notes" is the mean number of
// notes on screen, "resident MB" the resident size at the end.
// BM_PlayFrameIdle lets every note pass unhit and the opponent sing, a frame
// of a player who misses everything; between frames (untimed) the health is
// kept from running out, so that the frames stay the song's and never the
// game-over screen's.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "CountAllocations.h"
#include "ShippedCharts.h"
#include "pixie/PxG.h"
#include "pixie/PxCamera.h"
#include "pixie/PxGame.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/Lib.h"
#include "runtime/Reflect.h"
#include "runtime/Runtime.h"
#include "runtime/sys/Log.h"
#include "source/GameClasses.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/Song.h"
#include "source/states/PlayState.h"


namespace {

namespace fs = std::filesystem;

// The program's resident size now, in megabytes.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The densest chart of the generated assets: its folder and name.
std::pair<std::string, std::string> densestChart() {
  fs::path best = pxbench::densestShipped();
  if (best.empty()) return {};
  return {best.parent_path().filename().string(), best.stem().string()};
}

// A game folder of its own (the generated assets linked in), a hidden window
// and the game on a play state of the densest chart.
class Session {
 public:
  Session() {
    rt::Runtime::init();
    game::GameClasses::registerAll();
    rt::Log::setHook([](std::string_view, int32_t, std::string_view) {});
    root_ = fs::temp_directory_path() / ("play-bench-" + std::to_string(getpid()));
    fs::create_directories(root_);
    setenv("XDG_DATA_HOME", (root_ / "saves").c_str(), 1);
    std::error_code ec;
    fs::create_directory_symlink(fs::path(PX_GAME_DIR) / "assets", root_ / "assets", ec);
    fs::current_path(root_);
    chart_ = densestChart();
    keel::WindowAttributes a;
    a.width = 1280;
    a.height = 720;
    a.hidden = true;
    prism::Lib::init(a);
    ok_ = prism::Lib::hasDisplay() && !chart_.first.empty();
  }
  // The game, the cameras and the window go while the engine's draw storage exists.
  void end() {
    stop();
    prism::Lib::shutdown();
    if (pixie::PxG::cameras) pixie::PxG::cameras->list.clear();
    if (pixie::PxCamera::_defaultCameras) pixie::PxCamera::_defaultCameras->items.clear();
    pixie::PxG::camera = nullptr;
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  bool ok() const { return ok_; }

  // A new game on the chart, run a second into the song.
  void start(bool bot) {
    stop();
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::data->discordRPC = false;
    game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(bot));
    game::Controls::instance = rt::make<game::Controls>();
    rt::Value song = game::Song::loadFromJson(chart_.second, chart_.first);
    // Under a name of its own the song finds no audio: its clock runs on the frames alone.
    rt::reflect::setProperty(song, "song", rt::Value("Bench " + chart_.second));
    rt::reflect::setProperty(song, "needsVoices", rt::Value(false));
    game::PlayState::set_SONG(song);
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    game_ = rt::make<pixie::PxGame>(1280, 720,
                                    pixie::InitialState::fromMaker([] { return rt::make<game::PlayState>(); }), 60,
                                    60, true);
    game_->getTimer = [this] { return now_; };
    game_->_customSoundTray = nullptr;
    prism::Lib::current()->addChild(game_);
    pixie::PxG::autoPause = false;
    while (play() && play()->startingSong) frame();
    for (int i = 0; i < 60; ++i) frame();
  }
  void frame() {
    now_ += 17;
    game_->onEnterFrame(nullptr);
  }
  game::PlayState* play() const { return game::PlayState::instance; }
  bool songOver() const { return !play() || play()->endingSong; }

 private:
  void stop() {
    if (!game_) return;
    if (pixie::PxTimer::globalManager) pixie::PxTimer::globalManager->clear();
    if (pixie::PxTween::globalManager) pixie::PxTween::globalManager->clear();
    prism::Lib::current()->removeChild(game_);
    if (game_->_state) game_->_state->destroy();
    game_ = nullptr;
  }
  fs::path root_;
  std::pair<std::string, std::string> chart_;
  rt::Ref<pixie::PxGame> game_;
  int32_t now_ = 1000;
  bool ok_ = false;
};

Session& session() {
  static Session s;
  return s;
}

void frames(benchmark::State& state, bool bot) {
  Session& s = session();
  if (!s.ok()) return state.SkipWithError("no display or no generated chart");
  s.start(bot);
  uint64_t allocs = 0, onScreen = 0, timed = 0, quietAllocs = 0, quiet = 0;
  for (auto _ : state) {
    if (s.songOver()) {
      state.PauseTiming();
      s.start(bot);
      state.ResumeTiming();
    }
    const int32_t judged = s.play()->board.songHits + s.play()->board.songMisses + s.play()->board.combo;
    const uint64_t before = pxbench::allocations.load(std::memory_order_relaxed);
    s.frame();
    const uint64_t made = pxbench::allocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    glFinish();
    allocs += made;
    if (game::PlayState* p = s.play()) {
      if (!bot && p->board.health < 1) p->set_health(1);
      if (p->notes) onScreen += uint64_t(p->notes->length);
      if (p->board.songHits + p->board.songMisses + p->board.combo == judged) {
        quietAllocs += made;
        ++quiet;
      }
    }
    ++timed;
    state.ResumeTiming();
  }
  auto per = [](uint64_t n, uint64_t d) { return benchmark::Counter(double(n) / double(d ? d : 1)); };
  state.counters["allocs/frame"] = per(allocs, timed);
  // Frames in which no note was judged (no pop-ups, no new score line).
  state.counters["allocs/quiet"] = per(quietAllocs, quiet);
  state.counters["notes"] = per(onScreen, timed);
  state.counters["resident MB"] = benchmark::Counter(residentMegabytes());
}

void BM_PlayFrame(benchmark::State& state) { frames(state, true); }
void BM_PlayFrameIdle(benchmark::State& state) { frames(state, false); }

BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->Iterations(1800);
BENCHMARK(BM_PlayFrameIdle)->Unit(benchmark::kMillisecond)->Iterations(1800);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  session().end();
  benchmark::Shutdown();
  return 0;
}
