// Update and draw of 10,000 animated sprites on one camera (animation step,
// draw matrix, culling, batching into the camera's draw stack, the batch's
// shader fill and the stage render), against the bare quad-submission loop
// of the display layer drawing the same number of quads of the same sheet
// with the engine shader. GPU completion is outside the timing. The
// "drawCalls" counter is the number of batches rendered per frame.
#include <random>
#include <string>
#include <vector>

#include "BenchDisplay.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kSize = 256;

struct Scene {
  prism::Stage* stage = nullptr;
  rt::Ref<pixie::PxCamera> camera;
  std::vector<rt::Ref<pixie::PxSprite>> sprites;
  rt::Ref<pixie::PxGraphicsShader> shader;
  rt::Ref<prism::BitmapData> sheet;
  pxbench::QuadLists quads;
  bool ok = false;

  Scene() {
    stage = pxbench::openWindow("sprites", kSize);
    if (!stage) return;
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
    for (int i = 0; i < kSprites; ++i) {
      const double tx = pos(rng), ty = pos(rng);
      quads.add(double(i % 4) * 16, double(i / 4 % 4) * 16, 16, 16, tx, ty);
    }
    ok = shader->program() != 0;
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_SpritesUpdateAndDraw(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("no display");
    return;
  }
  pixie::PxCamera& cam = *s.camera;
  int32_t calls = 0;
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
    pxbench::finishUntimed(state);
  }
  state.counters["drawCalls"] = calls;
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpritesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_BareGLQuads(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("no display");
    return;
  }
  pxbench::BareQuads bare(*s.shader, *s.sheet, s.quads, kSize);
  for (auto _ : state) {
    bare.frame();
    pxbench::finishUntimed(state);
  }
  state.counters["drawCalls"] = 1;
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BareGLQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return pxbench::runMain(argc, argv, [](const RatioReporter& r) {
    if (double x = r.ratio("BM_SpritesUpdateAndDraw", "BM_BareGLQuads"))
      std::printf("sprites update and draw / bare GL loop = %.2f (%d sprites)\n", x, kSprites);
  });
}
