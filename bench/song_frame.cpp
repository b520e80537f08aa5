// The CPU of a whole song frame, every thread of the process counted (the
// software rasteriser's threads do most of it), against loops that cover the
// same screen area with window-sized textured quads and a minimal shader (the
// texture times a vertex alpha). A frame of the song is the play state's
// update, the cameras' draw, the stage's render with its GL submission, the
// window's swap and the wait for the raster to end (see PlaySession.h for the
// song: the densest generated chart on its own stage, the stage's scripts
// run by both script hosts as the program registers them, played by the bot
// on a hidden 1280 x 720 window). A frame of a loop is its clear, its quads,
// the swap and the same wait.
//
// Equal coverage: before the pairs, 30 frames of the song are drawn twice,
// without the renderer's shortcuts and with them, counting the pixels every
// draw covers: what the frame lays out (its draws' area, the screens the
// loops then cover) and what it shades. The two pictures of each frame are
// compared byte for byte: the shortcuts leave every pixel as it is. The bench
// also checks that the stage's scripted sprites are drawn, and with
// PX_SONG_FRAME_PICTURE=<file.ppm> writes the last of those frames there.
//
// The song and the loops run in one process in alternating pairs, one frame
// each, the song's first in even pairs and last in odd ones; each ratio
// printed is the median of the pairs' ratios. The loops: the minimal shader
// sampled smoothed, as the song's sprites are (the aim's anchor), the same
// sampled nearest, the same covering only the area the song shades, and the
// engine's shader through its own program (as a faded or tinted batch draws).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchDisplay.h"
#include "PlaySession.h"
#include "keel/Application.h"
#include "keel/Window.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "prism/display/OpenGLRenderer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kComparedFrames = 30;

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

// Window-sized quads covering `screens` windows: whole ones, then a band of the last.
pxbench::QuadLists coveringQuads(double screens) {
  pxbench::QuadLists quads;
  for (int i = 0; i < int(screens); ++i) quads.add(0, 0, kWidth, kHeight, 0, 0);
  const double rest = screens - std::floor(screens);
  if (rest * kHeight >= 1) quads.add(0, 0, kWidth, std::round(rest * kHeight), 0, 0);
  return quads;
}

// One loop: its shader, image and quads, and each pair's figures.
struct LoopCase {
  const char* name;
  rt::Ref<prism::GraphicsShader> shader;
  rt::Ref<prism::BitmapData> image;
  bool smooth;
  bool shadedOnly;  // covers what the song shades, not what it lays out
  pxbench::QuadLists quads;
  std::unique_ptr<pxbench::BareQuads> bare;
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

// The window's picture as the last render left it.
void readWindow(std::vector<uint8_t>& px) {
  px.resize(size_t(kWidth) * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
}

// The picture as a binary PPM, top row first (GL reads the bottom one first).
void writePicture(const std::vector<uint8_t>& px, const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
  for (int y = kHeight - 1; y >= 0; --y)
    for (int x = 0; x < kWidth; ++x) std::fwrite(&px[(size_t(y) * kWidth + x) * 4], 1, 3, f);
  std::fclose(f);
}

// Frames of the song drawn without the renderer's shortcuts and with them:
// the screens each lays out and shades (means) and the bytes that differ.
struct Compared {
  double laidOut = 0, shaded = 0;
  size_t differing = 0;
};
Compared compareFrames(pxbench::Session& s, keel::Window* window) {
  using prism::OpenGLRenderer;
  Compared c;
  std::vector<uint8_t> without, with;
  OpenGLRenderer::countCoverage = true;
  for (int i = 0; i < kComparedFrames; ++i) {
    s.frame();
    OpenGLRenderer::drawShortcuts = false;
    OpenGLRenderer::coveredPixels = 0;
    prism::Lib::stage()->render();
    c.laidOut += OpenGLRenderer::coveredPixels;
    readWindow(without);
    OpenGLRenderer::drawShortcuts = true;
    OpenGLRenderer::coveredPixels = 0;
    prism::Lib::stage()->render();
    c.shaded += OpenGLRenderer::coveredPixels;
    readWindow(with);
    if (window) window->swap();
    for (size_t k = 0; k < with.size(); ++k) c.differing += with[k] != without[k];
  }
  OpenGLRenderer::countCoverage = false;
  // PX_SONG_FRAME_PICTURE=<file.ppm> keeps the last one to look at.
  if (const char* path = std::getenv("PX_SONG_FRAME_PICTURE")) writePicture(with, path);
  const double screen = double(kWidth) * kHeight * kComparedFrames;
  c.laidOut /= screen;
  c.shaded /= screen;
  return c;
}

const char* const kLoops[] = {"minimal_smooth", "minimal", "minimal_smooth_shaded", "engine"};

void BM_SongFramePairs(benchmark::State& state) {
  pxbench::Session& s = pxbench::session();
  if (!s.ok()) return state.SkipWithError("no display or no generated chart");
  s.start(true);
  keel::Application* app = prism::Lib::application();
  keel::Window* window = app ? app->window() : nullptr;
  const Compared compared = compareFrames(s, window);
  const pxbench::Scenery scene = pxbench::scenery();
  if (scene.drawn == 0) return state.SkipWithError("the stage's scripts drew no scenery");
  const rt::Ref<prism::BitmapData> nearest = windowImage(), smooth = windowImage();
  LoopCase loops[] = {
      {kLoops[0], pxbench::minimalShader(), smooth, true, false, {}, nullptr, {}, {}},
      {kLoops[1], pxbench::minimalShader(), nearest, false, false, {}, nullptr, {}, {}},
      {kLoops[2], pxbench::minimalShader(), smooth, true, true, {}, nullptr, {}, {}},
      {kLoops[3], withEngineSwitches(rt::make<pixie::PxGraphicsShader>()), smooth, true, false, {}, nullptr, {}, {}},
  };
  for (LoopCase& l : loops) {
    l.quads = coveringQuads(l.shadedOnly ? compared.shaded : compared.laidOut);
    l.shader->bitmap->input = l.image;
    if (!l.shader->drawProgram()) return state.SkipWithError("the loop's shaders do not build");
    l.bare = std::make_unique<pxbench::BareQuads>(*l.shader, *l.image, l.quads, kWidth, kHeight);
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
      l.ms.push_back(frameCpu(window, [&] { l.bare->frame(); }));
      l.bare->disableArrays();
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
  state.counters["screens_laid_out"] = compared.laidOut;
  state.counters["screens_shaded"] = compared.shaded;
  state.counters["differing_bytes"] = double(compared.differing);
  state.counters["scenery_made"] = scene.made;
  state.counters["scenery_drawn"] = scene.drawn;
}
BENCHMARK(BM_SongFramePairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
  const int rc = pxbench::runMain(argc, argv, [](const RatioReporter& r) {
    const char* n = "BM_SongFramePairs";
    if (r.counter(n, "pairs") <= 0) return;
    auto c = [&](const std::string& key) { return r.counter(n, key); };
    auto x = [&](const char* loop) { return c(std::string("x_") + loop); };
    auto ms = [&](const char* loop) { return c(std::string(loop) + "_cpu_ms"); };
    std::printf(
        "song frame on its stage (%.0f of the %.0f sprites its scripts made drawn), all threads: %.2fx the minimal-shader "
        "loop sampled smoothed as the song's sprites are, at the %.2f screens the frame lays out (aim 1.3x): the median "
        "of %.0f alternating pairs' ratios (song %.1f ms, loop %.1f ms of the process's CPU, medians)\n",
        c("scenery_drawn"), c("scenery_made"), x(kLoops[0]), c("screens_laid_out"), c("pairs"), c("song_cpu_ms"),
        ms(kLoops[0]));
    std::printf(
        "against the same loop sampled nearest: %.2fx (%.1f ms); the frame shades %.2f screens, %.2fx the smoothed loop "
        "of that coverage (%.1f ms); the engine's shader through its own program: %.2fx (%.1f ms); %.1f batches a song "
        "frame\n",
        x(kLoops[1]), ms(kLoops[1]), c("screens_shaded"), x(kLoops[2]), ms(kLoops[2]), x(kLoops[3]), ms(kLoops[3]),
        c("batches"));
    std::printf("%d song frames drawn with and without the renderer's shortcuts: %.0f bytes of their pictures differ%s\n",
                kComparedFrames, c("differing_bytes"), c("differing_bytes") > 0 ? " -- THE SHORTCUTS CHANGE PIXELS" : "");
  });
  pxbench::session().end();
  return rc;
}
