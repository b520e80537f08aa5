/*
 * Eases the scroll position towards the follow target by a share that depends on elapsed time,
 * then leaves the rest of the update to the engine camera.
 */
#include "source/backend/KelvoCamera.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace game {

KelvoCamera::KelvoCamera(double x, double y, int32_t width, int32_t height, double zoom)
    : PxCamera(x, y, width, height, zoom) {}

void KelvoCamera::update(double elapsed) {
  if (target) updateFollowDelta(elapsed);
  updateAfterFollow(elapsed);
}

double KelvoCamera::set_followLerp(double value) { return followLerp = value; }

void KelvoCamera::updateFollowDelta(std::optional<double> elapsed) {
  if (!target) return;
  updateScrollTarget();
  // With followLerp 1, one step of 1.0 leaves e^-1, about 0.368, of the distance; two steps of 0.5
  // leave 0.607 * 0.607, the same. A missing elapsed counts as 0 and moves nothing.
  const double mult = 1.0 - std::exp(-elapsed.value_or(0.0) * followLerp);
  scroll->x += (_scrollTarget->x - scroll->x) * mult;
  scroll->y += (_scrollTarget->y - scroll->y) * mult;
}

}  // namespace game

using game::KelvoCamera;

RT_REFLECT(KelvoCamera, "backend.KelvoCamera") {
  const rt::Value z(0.0), zi(0);
  c.method("update", &KelvoCamera::update)
      .method("set_followLerp", &KelvoCamera::set_followLerp)
      .method("updateFollowDelta", &KelvoCamera::updateFollowDelta)
      .constructor<double, double, int32_t, int32_t, double>({z, z, zi, zi, z});
}
