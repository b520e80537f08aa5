// A song in play for the frame benchmarks: a game folder of its own, a
// hidden 1280 x 720 window and the game on a play state of the densest chart
// the asset generator ships, its clock moved 1/60 s a frame with no audio,
// so every run sees the same frames; and the timed loop with its counters.
#pragma once

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "BenchRatio.h"
#include "CountAllocations.h"
#include "GameBench.h"
#include "ShippedCharts.h"
#include "prism/display/Context3D.h"
#include "prism/display/Stage.h"
#include "pixie/PxG.h"
#include "pixie/PxCamera.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxTimerManager.h"
#include "keel/Application.h"
#include "keel/Window.h"
#include "prism/Lib.h"
#include "runtime/Reflect.h"
#include "runtime/Runtime.h"
#include "runtime/sys/Log.h"
#include "source/GameClasses.h"
#include "source/Main.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/Song.h"
#include "source/states/PlayState.h"

namespace pxbench {

namespace fs = std::filesystem;

// The densest chart of the generated assets: its folder and name.
inline std::pair<std::string, std::string> densestChart() {
  fs::path best = pxbench::densestShipped();
  if (best.empty()) return {};
  return {best.parent_path().filename().string(), best.stem().string()};
}

// A game folder of its own (the generated assets linked in), a hidden window
// and the game on a play state of the densest chart.
class Session {
 public:
  Session() {
    const bool display = pxbench::openGameFolder(root_, "play-bench");
    // The stage's own scripts build its scenery: both hosts, as the program's start registers them.
    game::Main::registerScriptHosts();
    chart_ = densestChart();
    ok_ = display && !chart_.first.empty();
  }
  // The game, the cameras and the window go while the engine's draw storage exists.
  void end() {
    stop();
    pxbench::closeGameFolder(root_);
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
    game_ = pxbench::startGame([] { return rt::make<game::PlayState>(); }, now_);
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
  void stop() { pxbench::stopGame(game_); }
  fs::path root_;
  std::pair<std::string, std::string> chart_;
  rt::Ref<pixie::PxGame> game_;
  int32_t now_ = 1000;
  bool ok_ = false;
};

// The sprites the stage's own scripts made (its scenery) and how many of
// them the last frame drew: visible, on the game camera's screen, their
// image's texture made.
struct Scenery {
  int made = 0, drawn = 0;
};
inline Scenery scenery() {
  Scenery n;
  game::PlayState* p = game::PlayState::instance;
  if (!p || !p->modchartSprites) return n;
  for (const auto& [tag, value] : p->modchartSprites->entries()) {
    auto* sprite = value.objectAs<pixie::PxSprite>();
    if (!sprite) continue;
    ++n.made;
    const prism::BitmapData* image = sprite->graphic ? sprite->graphic->bitmap.get() : nullptr;
    if (sprite->visible && sprite->alpha > 0 && sprite->isOnScreen(p->camGame.get()) && image && image->holdsTexture())
      ++n.drawn;
  }
  return n;
}

inline Session& session() {
  static Session s;
  return s;
}

// The CPU time the calling thread has used, in milliseconds.
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Timed frames of the song (restarted when it ends); with `drawStage` each
// frame also draws the stage's display list (the window's picture) in the
// time. Beside the time, the counter "frame_cpu_ms" is the main thread's CPU
// for the whole frame as the program runs it: the above, then (untimed) the
// stage's display list drawn with its GL submission, when it is not in the
// time already, and the window's swap; the GPU's raster is waited for after
// that, outside both.
inline void frames(benchmark::State& state, bool bot, bool drawStage = false) {
  Session& s = session();
  if (!s.ok()) return state.SkipWithError("no display or no generated chart");
  s.start(bot);
  // The stage is the song's own: its scripts' scenery is drawn.
  prism::Lib::stage()->render();
  const Scenery scene = scenery();
  if (scene.drawn == 0) return state.SkipWithError("the stage's scripts drew no scenery");
  state.counters["scenery_made"] = scene.made;
  state.counters["scenery_drawn"] = scene.drawn;
  keel::Application* app = prism::Lib::application();
  keel::Window* window = app ? app->window() : nullptr;
  uint64_t allocs = 0, onScreen = 0, timed = 0, quietAllocs = 0, quiet = 0;
  double frameCpu = 0;
  for (auto _ : state) {
    if (s.songOver()) {
      state.PauseTiming();
      s.start(bot);
      state.ResumeTiming();
    }
    const int32_t judged = s.play()->board.songHits + s.play()->board.songMisses + s.play()->board.combo;
    const uint64_t before = pxbench::allocations.load(std::memory_order_relaxed);
    const double cpu0 = threadCpuMs();
    s.frame();
    if (drawStage) prism::Lib::stage()->render();
    const double cpu1 = threadCpuMs();
    const uint64_t made = pxbench::allocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    const double cpu2 = threadCpuMs();
    if (!drawStage) prism::Lib::stage()->render();
    if (window) window->swap();
    frameCpu += cpu1 - cpu0 + threadCpuMs() - cpu2;
    if (prism::Context3D::current()) glFinish();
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
  state.counters["frame_cpu_ms"] = benchmark::Counter(frameCpu / double(timed ? timed : 1));
  state.counters["resident MB"] = benchmark::Counter(residentMegabytes());
}

// The program's run: the benchmarks, `report` given their figures, then the
// session's end while the engine's storage exists.
inline int runPlayBenchmarks(int argc, char** argv,
                             const std::function<void(const RatioReporter&)>& report = nullptr) {
  const int rc = runWithRatios(argc, argv, [&report](const RatioReporter& r) {
    if (report) report(r);
  });
  session().end();
  return rc;
}

}  // namespace pxbench
