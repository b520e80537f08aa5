#include "pixie/math/PxVelocity.h"

#include <cmath>
#include <numbers>

namespace pixie {

PxPoint PxVelocity::velocityFromAngle(double angle, double speed) {
  double r = angle * (std::numbers::pi / 180);
  return PxPoint::get(std::cos(r) * speed, std::sin(r) * speed);
}

RT_STATIC_REFLECT(PxVelocity, "pixie.math.PxVelocity") {
  using rt::Value;
  const Value z(0.0);
  c.staticMethod("computeVelocity", &PxVelocity::computeVelocity, {z, z, z, z, z})
      .staticMethod("velocityFromAngle", &PxVelocity::velocityFromAngle, {z, z});
}

}  // namespace pixie
