// The CPU of a whole song frame, every thread of the process counted (the
// software rasteriser's threads do most of it), against a loop that covers
// the screen five times over: five window-sized textured quads drawn with a
// minimal shader (the texture times a vertex alpha). A frame of the song is
// the play state's update, the cameras' draw, the stage's render with its GL
// submission, the window's swap and the wait for the raster to end (see
// PlaySession.h for the song: the densest generated chart, played by the
// bot on a hidden 1280 x 720 window). A frame of a loop is its clear, the
// five quads, the swap and the same wait.
//
// The song and the loops run in one process in alternating pairs, one frame
// each, the song's first in even pairs and last in odd ones; each ratio
// printed is the median of the pairs' ratios. The first loop samples its
// texture nearest, the others smoothed as the song's sprites are: the
// minimal shader again, the engine's shader as a batch without colour data
// draws with it, and the engine's shader text as it stands (its
// colour-transform code behind a uniform switch set to "off"). Beside them,
// the batches the song's frames render on average.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchDisplay.h"
#include "PlaySession.h"
#include "keel/Application.h"
#include "keel/Window.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kQuads = 5;

// The CPU time every thread of the process has used, in milliseconds.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A window-sized image: bands of opaque and half-transparent colour.
rt::Ref<prism::BitmapData> windowImage() {
  auto image = rt::make<prism::BitmapData>(kWidth, kHeight, true, 0xFF3060A0);
  for (int y = 0; y < kHeight; y += 16) image->fillRect(rt::make<prism::Rectangle>(0, y, kWidth, 8).get(), 0x80C0A040);
  return image;
}

// The switches as a batch without colour data sets them.
rt::Ref<prism::GraphicsShader> withEngineSwitches(rt::Ref<prism::GraphicsShader> shader) {
  for (const char* name : {"hasTransform", "hasColorTransform"})
    if (auto* b = shader->get_data()->get(name).objectAs<prism::ShaderParameterBool>())
      b->setFirst(std::string(name) == "hasTransform");
  return shader;
}

// One loop: its shader and image, the bare quads, and each pair's figures.
struct LoopCase {
  const char* name;
  rt::Ref<prism::GraphicsShader> shader;
  rt::Ref<prism::BitmapData> image;
  bool smooth;
  std::unique_ptr<pxbench::BareQuads> quads;
  std::vector<double> ms, ratios;
};

// One frame of `draw` with the swap and the raster's end: the process's CPU for it.
template <class Draw>
double frameCpu(keel::Window* window, Draw&& draw) {
  const double t0 = processCpuMs();
  draw();
  if (window) window->swap();
  glFinish();
  return processCpuMs() - t0;
}

const char* const kLoops[] = {"minimal", "minimal_smooth", "engine", "engine_text"};

void BM_SongFramePairs(benchmark::State& state) {
  pxbench::Session& s = pxbench::session();
  if (!s.ok()) return state.SkipWithError("no display or no generated chart");
  s.start(true);
  keel::Application* app = prism::Lib::application();
  keel::Window* window = app ? app->window() : nullptr;
  pxbench::QuadLists quads;
  for (int i = 0; i < kQuads; ++i) quads.add(0, 0, kWidth, kHeight, 0, 0);
  const rt::Ref<prism::BitmapData> nearest = windowImage(), smooth = windowImage();
  LoopCase loops[] = {
      {kLoops[0], pxbench::minimalShader(), nearest, false, nullptr, {}, {}},
      {kLoops[1], pxbench::minimalShader(), smooth, true, nullptr, {}, {}},
      {kLoops[2], withEngineSwitches(rt::make<pixie::PxGraphicsShader>()), smooth, true, nullptr, {}, {}},
      // A plain display shader of the engine's text: its switches stay uniforms.
      {kLoops[3],
       withEngineSwitches(rt::make<prism::GraphicsShader>(pixie::PxGraphicsShader::engineFragmentSource(),
                                                          pixie::PxGraphicsShader::engineVertexSource())),
       smooth, true, nullptr, {}, {}},
  };
  for (LoopCase& l : loops) {
    l.shader->bitmap->input = l.image;
    if (!l.shader->drawProgram()) return state.SkipWithError("the loop's shaders do not build");
    l.quads = std::make_unique<pxbench::BareQuads>(*l.shader, *l.image, quads, kWidth, kHeight);
    // The bare loop binds the texture as it is.
    l.image->setTextureFilter(l.smooth, false);
  }
  std::vector<double> song;
  double batches = 0;
  int pair = 0;
  for (auto _ : state) {
    if (s.songOver()) s.start(true);
    double songMs = 0;
    auto songFrame = [&] {
      songMs = frameCpu(window, [&] {
        pixie::PxDrawBaseItem::drawCalls = 0;
        s.frame();
        prism::Lib::stage()->render();
      });
      batches += pixie::PxDrawBaseItem::drawCalls;
    };
    const bool songFirst = pair++ % 2 == 0;
    if (songFirst) songFrame();
    for (LoopCase& l : loops) {
      l.ms.push_back(frameCpu(window, [&] { l.quads->frame(); }));
      l.quads->disableArrays();
    }
    if (!songFirst) songFrame();
    state.SetIterationTime(songMs / 1000.0);
    song.push_back(songMs);
    for (LoopCase& l : loops)
      if (l.ms.back() > 0) l.ratios.push_back(songMs / l.ms.back());
  }
  if (song.empty()) return;
  state.counters["song_cpu_ms"] = median(song);
  for (LoopCase& l : loops) {
    state.counters[std::string("x_") + l.name] = median(l.ratios);
    state.counters[std::string(l.name) + "_cpu_ms"] = median(l.ms);
  }
  state.counters["batches"] = batches / double(song.size());
  state.counters["pairs"] = double(song.size());
}
BENCHMARK(BM_SongFramePairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
  const int rc = pxbench::runMain(argc, argv, [](const RatioReporter& r) {
    const char* n = "BM_SongFramePairs";
    if (r.counter(n, "pairs") <= 0) return;
    auto x = [&](const char* loop) { return r.counter(n, std::string("x_") + loop); };
    auto ms = [&](const char* loop) { return r.counter(n, std::string(loop) + "_cpu_ms"); };
    std::printf(
        "song frame, all threads: %.2fx the loop of %d window-sized textured quads with a minimal shader, sampled "
        "nearest (aim 1.3x): the median of %.0f alternating pairs' ratios (song %.1f ms, loop %.1f ms of the "
        "process's CPU, medians)\n",
        x(kLoops[0]), kQuads, r.counter(n, "pairs"), r.counter(n, "song_cpu_ms"), ms(kLoops[0]));
    std::printf(
        "against the same loop sampled smoothed: %.2fx (%.1f ms); with the engine's shader as a batch without colour "
        "data draws: %.2fx (%.1f ms); with the engine's shader text, switches as uniforms: %.2fx (%.1f ms); %.1f "
        "batches a song frame\n",
        x(kLoops[1]), ms(kLoops[1]), x(kLoops[2]), ms(kLoops[2]), x(kLoops[3]), ms(kLoops[3]),
        r.counter(n, "batches"));
  });
  pxbench::session().end();
  return rc;
}
