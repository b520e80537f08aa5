// Atlas sprites: loading the largest export the asset generator makes, and
// 100 of its characters updated and drawn per frame (the walk of the symbol
// tree, culling, batching into the camera's draw stack and the stage
// render), against 100 engine sprites playing the same frames from the
// Sparrow atlas the generator composes of them. GPU completion is outside
// the timing; "lit" counts the pixels the last frame lit.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchDisplay.h"
#include "BenchEngine.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pxanimate/PxAnimate.h"
#include "runtime/fs/File.h"

namespace {

constexpr int kSprites = 100;
constexpr int kSize = 512;
const std::string kImages = std::string(PX_GAME_DIR) + "/assets/shared/images/";

// The export whose animation document is largest.
std::string largestExport() {
  std::string best;
  uintmax_t most = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(kImages, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->path().filename() != "Animation.json") continue;
    const uintmax_t size = it->file_size(ec);
    if (size > most) most = size, best = it->path().parent_path().string();
  }
  return best;
}

struct Scene {
  prism::Stage* stage = nullptr;
  rt::Ref<pixie::PxCamera> camera;
  std::string exportPath;
  std::vector<rt::Ref<pxanimate::PxAnimate>> atlas;
  std::vector<rt::Ref<pixie::PxSprite>> sparrow;
  rt::Ref<pixie::PxAtlasFrames> frames;
  bool ok = false;

  Scene() {
    stage = pxbench::openWindow("atlas sprites", kSize);
    exportPath = largestExport();
    if (!stage || exportPath.empty() || !std::filesystem::exists(kImages + "characters/lampkin_frames.xml")) return;
    camera = pxbench::engineCamera(*stage, kSize);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(-60, kSize - 200);
    std::uniform_int_distribution<int> start(0, 15);
    const std::string character = kImages + "characters/lampkin";
    frames = pixie::PxAtlasFrames::fromSparrow(
        rt::Value(prism::BitmapData::fromFile(kImages + "characters/lampkin_frames.png")),
        rt::Value(rt::File::getContent(kImages + "characters/lampkin_frames.xml")));
    for (int i = 0; i < kSprites; ++i) {
      const double x = pos(rng), y = pos(rng);
      const int first = start(rng);
      auto a = rt::make<pxanimate::PxAnimate>(x, y, character);
      a->anim->addBySymbol("idle", "lampkin idle", 24, true);
      a->anim->play("idle", true, false, first);
      atlas.push_back(a);
      // The composed frames hold the character 40 right and 10 down of its own origin.
      auto s = rt::make<pixie::PxSprite>(x - 40, y - 10);
      s->set_frames(frames);
      s->animation->addByPrefix("idle", "lampkin idle", 24, true);
      s->animation->play(std::string("idle"), true, false, first);
      sparrow.push_back(s);
    }
    ok = frames && atlas.front()->anim->curInstance;
  }
};

Scene* sceneOrSkip(benchmark::State& state) {
  return pxbench::sceneOrSkip<Scene>(state, "no display or no generated assets");
}

// Frames of one kind of sprite: update, draw into the camera, stage render.
template <class List>
void playFrames(benchmark::State& state, List Scene::*sprites) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  pixie::PxCamera& cam = *s->camera;
  int32_t calls = 0;
  for (auto _ : state) {
    pixie::PxDrawBaseItem::drawCalls = 0;
    for (auto& sp : s->*sprites) sp->update(1.0 / 60);
    cam.clearDrawStack();
    cam.canvas->graphics().clear();
    for (auto& sp : s->*sprites) sp->draw();
    cam.render();
    s->stage->render();
    calls = pixie::PxDrawBaseItem::drawCalls;
    pxbench::finishUntimed(state);
  }
  state.counters["drawCalls"] = calls;
  state.counters["lit"] = pxbench::litPixels(kSize);
  state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_AtlasSpritesUpdateAndDraw(benchmark::State& state) { playFrames(state, &Scene::atlas); }
BENCHMARK(BM_AtlasSpritesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_SparrowSpritesUpdateAndDraw(benchmark::State& state) { playFrames(state, &Scene::sparrow); }
BENCHMARK(BM_SparrowSpritesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// Loading: the largest export (its document, symbols and sprite maps), and
// the Sparrow atlas of the character's frames (its image and description).
void BM_LoadLargestExport(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  for (auto _ : state) {
    auto a = rt::make<pxanimate::PxAnimate>(0, 0, s->exportPath);
    benchmark::DoNotOptimize(a->anim->curInstance.get());
    a->destroy();
  }
  state.SetLabel(std::filesystem::path(s->exportPath).filename().string());
}
BENCHMARK(BM_LoadLargestExport)->Unit(benchmark::kMillisecond);

void BM_LoadSparrowOfTheSameFrames(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  for (auto _ : state) {
    rt::Ref<pixie::PxAtlasFrames> f = pixie::PxAtlasFrames::fromSparrow(
        rt::Value(prism::BitmapData::fromFile(kImages + "characters/lampkin_frames.png")),
        rt::Value(rt::File::getContent(kImages + "characters/lampkin_frames.xml")));
    benchmark::DoNotOptimize(f.get());
    if (f && f->parent) f->parent->destroy();
  }
}
BENCHMARK(BM_LoadSparrowOfTheSameFrames)->Unit(benchmark::kMillisecond);

// The scene goes before the engine's class-level objects do.
void release() {
  Scene& s = pxbench::sceneOf<Scene>();
  for (auto& a : s.atlas) a->destroy();
  for (auto& p : s.sparrow) p->destroy();
  s.atlas.clear();
  s.sparrow.clear();
  pixie::PxCamera::_defaultCameras->items.clear();
  pixie::PxG::camera = nullptr;
  if (s.camera) s.camera->destroy();
  s.camera = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const int rc = pxbench::runMain(argc, argv, [](const RatioReporter& r) {
    if (double x = r.ratio("BM_AtlasSpritesUpdateAndDraw", "BM_SparrowSpritesUpdateAndDraw"))
      std::printf("atlas sprites / Sparrow sprites of the same frames, update and draw = %.2f (%d each)\n", x, kSprites);
    if (double x = r.ratio("BM_LoadLargestExport", "BM_LoadSparrowOfTheSameFrames"))
      std::printf("loading the largest export / loading the Sparrow atlas of its frames = %.2f\n", x);
  });
  release();
  return rc;
}
