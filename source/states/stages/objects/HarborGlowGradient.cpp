/*
 * The current height is the only state of the sinking: bop() sets it back to originalHeight, and
 * update() works out each next height from the last one.
 */
#include "source/states/stages/objects/HarborGlowGradient.h"

#include <cmath>

#include "pixie/graphics/PxGraphic.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"
#include "source/states/stages/StageKit.h"

namespace game {

HarborGlowGradient::HarborGlowGradient(double x, double y) : pixie::PxSprite(x, y) {
  originalY = y;
  if (rt::Ref<pixie::PxGraphic> g = Paths::image("harbor/gradient")) loadGraphic(rt::Value(g));
  scrollFactor.set(0, 0.75);
  setGraphicSize(2000, originalHeight);
  updateHitbox();
  set_antialiasing(StageKit::antialiasing());
}

void HarborGlowGradient::bop() {
  setGraphicSize(2000, originalHeight);
  updateHitbox();
  y = originalY;
  set_alpha(intendedAlpha);
}

void HarborGlowGradient::update(double elapsed) {
  // Rounded to a whole pixel: from 400, a frame of 0.016 s gives 400 - 16 = 384.
  const double newHeight = std::floor(height - 1000 * elapsed + 0.5);
  if (newHeight > 0) {
    set_alpha(intendedAlpha);
    setGraphicSize(2000, newHeight);
    updateHitbox();
    // The top moves down by the height lost, so the bottom edge stays still: at height 384, y is
    // originalY + 16.
    y = originalY + (originalHeight - height);
  } else {
    set_alpha(0);
    y = -5000;
  }
  pixie::PxSprite::update(elapsed);
}

}  // namespace game

using game::HarborGlowGradient;

RT_REFLECT(HarborGlowGradient, "states.stages.objects.HarborGlowGradient") {
  c.field("originalY", &HarborGlowGradient::originalY)
      .field("originalHeight", &HarborGlowGradient::originalHeight)
      .field("intendedAlpha", &HarborGlowGradient::intendedAlpha)
      .method("bop", &HarborGlowGradient::bop)
      .constructor<double, double>({rt::Value(0.0), rt::Value(0.0)});
}
