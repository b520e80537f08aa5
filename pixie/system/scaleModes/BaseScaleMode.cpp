#include "pixie/system/scaleModes/BaseScaleMode.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
  if (PxG::width <= 0 || PxG::height <= 0 || width <= 0 || height <= 0) return;
  updateGameSize(width, height);
  scaleX = gameWidth / PxG::width;
  scaleY = gameHeight / PxG::height;
  offsetX = (width - gameWidth) * 0.5;
  offsetY = (height - gameHeight) * 0.5;
  if (PxG::game) {
    PxG::game->x = offsetX;
    PxG::game->y = offsetY;
    PxG::game->scaleX = scaleX;
    PxG::game->scaleY = scaleY;
  }
}

void BaseScaleMode::updateGameSize(int32_t width, int32_t height) {
  gameWidth = width;
  gameHeight = height;
}

void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
  double ratio = double(PxG::width) / PxG::height;
  double windowRatio = double(width) / height;
  if (windowRatio > ratio) {
    gameHeight = height;
    gameWidth = height * ratio;
  } else {
    gameWidth = width;
    gameHeight = width / ratio;
  }
}

}  // namespace pixie

using pixie::BaseScaleMode;
using pixie::RatioScaleMode;

RT_REFLECT(BaseScaleMode, "pixie.system.scaleModes.BaseScaleMode") {
  c.field("offsetX", &BaseScaleMode::offsetX)
      .field("offsetY", &BaseScaleMode::offsetY)
      .field("gameWidth", &BaseScaleMode::gameWidth)
      .field("gameHeight", &BaseScaleMode::gameHeight)
      .method("onMeasure", &BaseScaleMode::onMeasure);
}
RT_REFLECT(RatioScaleMode, "pixie.system.scaleModes.RatioScaleMode") { c.constructor<>(); }
