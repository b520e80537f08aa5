/*
 * Rolls a looping rover sprite along a wide ellipse around a movable centre. Each update advances
 * one angle, from which both the tilt and the position follow.
 */
#include "source/states/stages/objects/BackgroundRover.h"

#include <cmath>
#include <numbers>

#include "pixie/math/PxRandom.h"
#include "runtime/ClassBuilder.h"
#include "source/states/stages/StageKit.h"

namespace game {

BackgroundRover::BackgroundRover()
    : BGSprite(std::string("roverRolling"), 0, 0, 0.5, 0.5,
               rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("BG rover w lighting")}), true) {
  pixie::PxRandom& r = StageKit::random();
  // Speed is in degrees per second, so a lap at 6 takes a minute.
  roverSpeed = r.float_(5, 7);
  roverAngle = r.int_(-90, 45);
  set_antialiasing(StageKit::antialiasing());
}

void BackgroundRover::update(double elapsed) {
  BGSprite::update(elapsed);
  roverAngle += elapsed * roverSpeed;
  set_angle(roverAngle - 90 + 15);
  // The half turn puts angle 0 at the far left, 1500 from the centre, and 90 at the top, 1100
  // above it, where the tilt is 15 degrees.
  const double a = (roverAngle + 180) * std::numbers::pi / 180;
  x = offsetX + 1500 * std::cos(a);
  y = offsetY + 1100 * std::sin(a);
}

}  // namespace game

using game::BackgroundRover;

RT_REFLECT(BackgroundRover, "states.stages.objects.BackgroundRover") {
  c.field("offsetX", &BackgroundRover::offsetX)
      .field("offsetY", &BackgroundRover::offsetY)
      .field("roverSpeed", &BackgroundRover::roverSpeed)
      .field("roverAngle", &BackgroundRover::roverAngle)
      .constructor<>();
}
