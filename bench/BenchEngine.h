// What the benchmarks of engine sprites share: the engine set up on a
// benchmark window as the game sets it up (tile renderer, game size, the
// scale mode measured before any camera exists), one camera on the stage,
// and the lazily made scene a benchmark skips without.
#pragma once

#include <benchmark/benchmark.h>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "prism/display/Stage.h"

namespace pxbench {

// A size × size game on the stage, seen through the returned camera.
inline rt::Ref<pixie::PxCamera> engineCamera(prism::Stage& stage, int size) {
  pixie::PxG::renderTile = true;
  pixie::PxG::renderBlit = false;
  pixie::PxG::width = pixie::PxG::initialWidth = size;
  pixie::PxG::height = pixie::PxG::initialHeight = size;
  // An unmeasured scale mode scales cameras to 0.
  pixie::PxG::scaleMode->onMeasure(size, size);
  stage.color = 0x000000;
  auto camera = rt::make<pixie::PxCamera>(0, 0, size, size);
  pixie::PxG::camera = camera;
  pixie::PxCamera::_defaultCameras->items.clear();
  pixie::PxCamera::_defaultCameras->push(rt::Value(camera));
  stage.addChild(camera->flashSprite);
  return camera;
}

// The scene of a benchmark program, made on first use.
template <class Scene>
Scene& sceneOf() {
  static Scene scene;
  return scene;
}

// The scene, or null after marking the benchmark skipped when it could not be made.
template <class Scene>
Scene* sceneOrSkip(benchmark::State& state, const char* why = "no display") {
  Scene& scene = sceneOf<Scene>();
  if (scene.ok) return &scene;
  state.SkipWithError(why);
  return nullptr;
}

}  // namespace pxbench
