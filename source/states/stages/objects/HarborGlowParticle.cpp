/*
 * The constructor draws a random life time, size, drift and fade rate, and update() counts the
 * life time down before it lets alpha and scale fall together.
 */
#include "source/states/stages/objects/HarborGlowParticle.h"

#include <algorithm>

#include "pixie/math/PxRandom.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"
#include "source/states/stages/StageKit.h"

namespace game {

HarborGlowParticle::HarborGlowParticle(double x, double y, int32_t color) : pixie::PxSprite(x, y) {
  pixie::PxRandom& r = StageKit::random();
  set_color(color);
  if (rt::Ref<pixie::PxGraphic> g = Paths::image("harbor/particle")) loadGraphic(rt::Value(g));
  lifeTime = r.float_(0.6, 0.9);
  decay = r.float_(0.8, 1);
  // Without flashing, alpha and decay are both halved, so the fade lasts as long as before: 1 /
  // 0.8 and 0.5 / 0.4 are both 1.25 s.
  if (!StageKit::flashing()) {
    decay *= 0.5;
    set_alpha(0.5);
  }
  originalScale = r.float_(0.75, 1);
  scale.set(originalScale, originalScale);
  // Drawn in a statement of its own, because C++ does not fix the order in which two arguments are
  // evaluated.
  const double sx = r.float_(0.3, 0.75);
  scrollFactor.set(sx, r.float_(0.65, 0.75));
  const double vx = r.float_(-40, 40);
  velocity.set(vx, r.float_(-250, -175));
  acceleration.set(r.float_(-10, 10), 25);
  set_antialiasing(StageKit::antialiasing());
}

void HarborGlowParticle::update(double elapsed) {
  lifeTime -= elapsed;
  if (lifeTime < 0) {
    // Held at zero, so the next frame's subtraction makes it negative again and the fade goes on.
    lifeTime = 0;
    set_alpha(std::max(0.0, alpha - decay * elapsed));
    if (alpha > 0) scale.set(originalScale * alpha, originalScale * alpha);
  }
  pixie::PxSprite::update(elapsed);
}

}  // namespace game

using game::HarborGlowParticle;

RT_REFLECT(HarborGlowParticle, "states.stages.objects.HarborGlowParticle") {
  c.field("lifeTime", &HarborGlowParticle::lifeTime)
      .field("decay", &HarborGlowParticle::decay)
      .field("originalScale", &HarborGlowParticle::originalScale)
      .constructor<double, double, int32_t>({rt::Value(0.0), rt::Value(0.0), rt::Value(int32_t(0xFFFFFFFF))});
}
