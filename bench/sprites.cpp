// Update and draw of 10,000 animated sprites on one camera (animation step,
// draw matrix, culling, batching into the camera's draw stack, the batch's
// shader fill and the stage render), against the bare quad submission of
// the display layer: the same number of quads through Graphics.drawQuads
// with a shader fill. GPU completion is outside the timing. The "drawCalls"
// counter is the number of batches rendered per frame.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <malloc.h>

#include <random>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Shape.h"
#include "prism/display/Stage.h"
#include "runtime/Runtime.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kSize = 256;

struct Scene {
  prism::Stage* stage = nullptr;
  rt::Ref<pixie::PxCamera> camera;
  std::vector<rt::Ref<pixie::PxSprite>> sprites;
  rt::Ref<pixie::PxGraphicsShader> shader;
  rt::Ref<prism::BitmapData> sheet;
  rt::Ref<prism::FloatVector> rects, transforms, alphas;
  rt::Ref<prism::Shape> shape;
  bool ok = false;

  Scene() {
    rt::Runtime::init();
    keel::WindowAttributes a;
    a.title = "sprites";
    a.width = kSize;
    a.height = kSize;
    stage = prism::Lib::init(a);
    if (!prism::Lib::hasDisplay()) return;
    pixie::PxG::renderTile = true;
    pixie::PxG::renderBlit = false;
    pixie::PxG::width = kSize;
    pixie::PxG::height = kSize;
    camera = rt::make<pixie::PxCamera>(0, 0, kSize, kSize);
    pixie::PxG::camera = camera;
    pixie::PxCamera::_defaultCameras->items.clear();
    pixie::PxCamera::_defaultCameras->push(rt::Value(camera));
    stage->addChild(camera->flashSprite);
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
      sprites.push_back(s);
    }
    // The bare loop draws the same number of quads of the same sheet.
    shader = rt::make<pixie::PxGraphicsShader>();
    shader->bitmap->input = sheet;
    rects = rt::make<prism::FloatVector>();
    transforms = rt::make<prism::FloatVector>();
    alphas = rt::make<prism::FloatVector>();
    for (int i = 0; i < kSprites; ++i) {
      rects->data.insert(rects->data.end(), {double(i % 4) * 16, double(i / 4 % 4) * 16, 16, 16});
      transforms->data.insert(transforms->data.end(), {1, 0, 0, 1, pos(rng), pos(rng)});
      alphas->data.insert(alphas->data.end(), {1, 1, 1, 1});
    }
    shape = rt::make<prism::Shape>();
    ok = shader->program() != 0;
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void finishUntimed(benchmark::State& state) {
  state.PauseTiming();
  glFinish();
  state.ResumeTiming();
}

void BM_SpritesUpdateAndDraw(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("no display");
    return;
  }
  s.stage->removeChild(s.shape);
  s.stage->addChild(s.camera->flashSprite);
  pixie::PxCamera& cam = *s.camera;
  double calls = 0;
  for (auto _ : state) {
    pixie::PxDrawBaseItem::drawCalls = 0;
    for (auto& sp : s.sprites) sp->update(1.0 / 60);
    cam.clearDrawStack();
    cam.canvas->graphics().clear();
    cam.fill(cam.bgColor & 0xFFFFFF, cam.useBgAlphaBlending, 1.0);
    for (auto& sp : s.sprites) sp->draw();
    cam.render();
    cam.drawFX();
    s.stage->render();
    calls = pixie::PxDrawBaseItem::drawCalls;
    finishUntimed(state);
  }
  state.counters["drawCalls"] = calls;
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpritesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_BareGraphicsDrawQuads(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("no display");
    return;
  }
  s.stage->removeChild(s.camera->flashSprite);
  s.stage->addChild(s.shape);
  prism::Graphics& g = s.shape->graphics();
  for (auto _ : state) {
    g.clear();
    s.shader->alpha->value = s.alphas;
    s.shader->hasTransform->setFirst(true);
    s.shader->hasColorTransform->setFirst(false);
    g.beginShaderFill(s.shader);
    g.drawQuads(s.rects.get(), nullptr, s.transforms.get());
    s.stage->render();
    finishUntimed(state);
  }
  state.counters["drawCalls"] = 1;
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BareGraphicsDrawQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // As in the display-layer benchmark: heap trimming off, so that both cases
  // compare the submission work and not the heap layout of the rasteriser.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
