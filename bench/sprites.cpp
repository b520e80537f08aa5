// Update and draw of 10,000 animated sprites of one group on one camera
// (animation step, draw matrix, culling, batching into the camera's draw
// stack, the batch's shader fill and the stage render), against the bare
// quad-submission loop of the display layer drawing the same number of quads of the same sheet
// with the engine shader, at the sprites' own places. GPU completion is
// outside the timing. The "drawCalls" counter is the number of batches
// rendered per frame; "lit" counts the pixels the last frame lit on the
// black stage, which the two must share.
//
// Mesa's software rasteriser does most of the work of a whole frame on both
// sides, so the ratio of whole frames says little about the engine itself:
// the last lines also give the engine's own CPU time per frame (update and
// batch building, no GL), against the bare loop's vertex building.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchDisplay.h"
#include "BenchEngine.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"

namespace {

// PX_BENCH_SPRITES sets another count (to see how the cost grows with it).
const int kSprites = std::getenv("PX_BENCH_SPRITES") ? std::max(1, std::atoi(std::getenv("PX_BENCH_SPRITES"))) : 10000;
constexpr int kSize = 256;

struct Scene {
  prism::Stage* stage = nullptr;
  rt::Ref<pixie::PxCamera> camera;
  rt::Ref<pixie::PxTypedGroup> group = rt::make<pixie::PxTypedGroup>();
  rt::Ref<pixie::PxGraphicsShader> shader;
  rt::Ref<prism::BitmapData> sheet;
  pxbench::QuadLists quads;
  bool ok = false;

  Scene() {
    stage = pxbench::openWindow("sprites", kSize);
    if (!stage) return;
    camera = pxbench::engineCamera(*stage, kSize);
    // One 64 × 64 sheet of sixteen 16 × 16 frames, shared by all sprites.
    sheet = rt::make<prism::BitmapData>(64, 64, true, 0xFFFFFFFF);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, kSize - 16);
    auto frames = rt::make<rt::Array>();
    for (int i = 0; i < 16; ++i) frames->push(rt::Value(i));
    for (int i = 0; i < kSprites; ++i) {
      auto s = rt::make<pixie::PxSprite>(pos(rng), pos(rng));
      s->loadGraphic(rt::Value(sheet), true, 16, 16);
      s->animation->add("spin", frames, 12 + i % 7);
      s->animation->play(std::string("spin"));
      group->add(s);
    }
    // The bare loop draws the same number of quads of the same sheet, where the sprites are.
    shader = rt::make<pixie::PxGraphicsShader>();
    shader->bitmap->input = sheet;
    for (int i = 0; i < kSprites; ++i) {
      const auto* sp = static_cast<const pixie::PxSprite*>(group->members[size_t(i)].get());
      quads.add(double(i % 4) * 16, double(i / 4 % 4) * 16, 16, 16, sp->x, sp->y);
    }
    ok = shader->program() != 0;
  }
};

Scene* sceneOrSkip(benchmark::State& state) { return pxbench::sceneOrSkip<Scene>(state); }

// The engine's draw of one frame up to the batches' shader fill, with or
// without the camera's background fill and effects.
void drawGroup(Scene& s, bool withFx) {
  pixie::PxCamera& cam = *s.camera;
  cam.clearDrawStack();
  cam.canvas->graphics().clear();
  if (withFx) cam.fill(cam.bgColor & 0xFFFFFF, cam.useBgAlphaBlending, 1.0);
  s.group->draw();
  cam.render();
  if (withFx) cam.drawFX();
}

void BM_SpritesUpdateAndDraw(benchmark::State& state) {
  Scene* sp = sceneOrSkip(state);
  if (!sp) return;
  Scene& s = *sp;
  int32_t calls = 0;
  for (auto _ : state) {
    pixie::PxDrawBaseItem::drawCalls = 0;
    s.group->update(1.0 / 60);
    drawGroup(s, true);
    s.stage->render();
    calls = pixie::PxDrawBaseItem::drawCalls;
    pxbench::finishUntimed(state);
  }
  state.counters["drawCalls"] = calls;
  state.counters["lit"] = pxbench::litPixels(kSize);
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpritesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// The two halves on their own, without the display layer: what the engine
// spends per sprite on the update, and on the draw up to the batch's shader fill.
void BM_SpritesUpdate(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  for (auto _ : state) s->group->update(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpritesUpdate)->Unit(benchmark::kMicrosecond);

void BM_SpritesDraw(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  for (auto _ : state) drawGroup(*s, false);
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpritesDraw)->Unit(benchmark::kMicrosecond);

void BM_BareGLQuads(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  pxbench::BareQuads bare(*s->shader, *s->sheet, s->quads, kSize);
  for (auto _ : state) {
    bare.frame();
    pxbench::finishUntimed(state);
  }
  state.counters["drawCalls"] = 1;
  state.counters["lit"] = pxbench::litPixels(kSize);
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BareGLQuads)->Unit(benchmark::kMicrosecond);

// The bare loop's CPU half: the vertices of every quad, no GL.
void BM_BareVertexBuild(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  pxbench::BareQuads bare(*s->shader, *s->sheet, s->quads, kSize);
  for (auto _ : state) bare.build();
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BareVertexBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return pxbench::runMain(argc, argv, [](const RatioReporter& r) {
    if (double x = r.ratio("BM_SpritesUpdateAndDraw", "BM_BareGLQuads"))
      std::printf("sprites update and draw / bare GL loop = %.2f (%d sprites, whole frames)\n", x, kSprites);
    const double update = r.time("BM_SpritesUpdate"), draw = r.time("BM_SpritesDraw");
    const double engine = update + draw, bare = r.time("BM_BareVertexBuild");
    if (engine > 0 && bare > 0) {
      std::printf("engine CPU per frame (update and batch building, no GL) = %.0f us, bare vertex building = %.0f us, "
                  "ratio %.2f\n", engine, bare, engine / bare);
      // The times are in microseconds per frame of kSprites sprites.
      const double ns = 1000.0 / kSprites;
      std::printf("engine CPU per sprite = %.0f ns (update %.0f, draw into the batch %.0f; aim 150), "
                  "flat loop (transform, cull, four vertices) = %.1f ns\n",
                  engine * ns, update * ns, draw * ns, bare * ns);
    }
    pxbench::reportLit(r, "BM_SpritesUpdateAndDraw", "BM_BareGLQuads");
  });
}
