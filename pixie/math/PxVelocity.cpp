/*
 * Turns directions into motion, either written to a sprite's velocity or acceleration or returned
 * as a pooled point. The towards methods take an angle from PxAngle and pass it to one of two
 * shared helpers: accelerateFromAngle sets acceleration and a speed limit, while moveAlong sets
 * the velocity at once. Point targets are released last, after the angle and any distance have
 * been read from them.
 */
#include "pixie/math/PxVelocity.h"

#include <cmath>
#include <numbers>

#include "pixie/PxSprite.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/math/PxAngle.h"
#include "pixie/math/PxMath.h"
#include "pixie/util/PxDirectionFlags.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

// An angle of 90 and a speed of 100 give a point of about (0, 100).
PxPoint PxVelocity::velocityFromAngle(double angle, double speed) {
  double r = angle * (std::numbers::pi / 180);
  return PxPoint::get(std::cos(r) * speed, std::sin(r) * speed);
}

// Takes radians, unlike velocityFromAngle. By default the old velocity is dropped, so the sprite
// starts from rest.
void PxVelocity::accelerateFromAngle(PxSprite* source, double radians, double acceleration, double maxSpeed,
                                     bool resetVelocity) {
  pxNeed(source);
  double s = std::sin(radians), c = std::cos(radians);
  if (resetVelocity) source->velocity.set(0, 0);
  source->acceleration.set(c * acceleration, s * acceleration);
  // The limits are magnitudes per axis, hence the absolute values: at 45 degrees a maxSpeed of 100
  // gives about 70.7 on both axes, which together make 100.
  source->maxVelocity.set(std::abs(c * maxSpeed), std::abs(s * maxSpeed));
}

void PxVelocity::accelerateTowardsObject(PxSprite* source, PxSprite* destination, double acceleration,
                                         double maxSpeed) {
  accelerateFromAngle(source, PxAngle::angleBetween(source, destination), acceleration, maxSpeed);
}
void PxVelocity::accelerateTowardsPoint(PxSprite* source, PxBasePoint* target, double acceleration, double maxSpeed) {
  accelerateFromAngle(source, PxAngle::angleBetweenPoint(source, target), acceleration, maxSpeed);
  target->putWeak();
}
void PxVelocity::accelerateTowardsMouse(PxSprite* source, double acceleration, double maxSpeed) {
  accelerateFromAngle(source, PxAngle::angleBetweenMouse(source), acceleration, maxSpeed);
}
void PxVelocity::accelerateTowardsTouch(PxSprite* source, PxTouch* touch, double acceleration, double maxSpeed) {
  accelerateFromAngle(source, PxAngle::angleBetweenTouch(source, touch), acceleration, maxSpeed);
}

namespace {
// The velocity along an angle; with a time limit the speed that covers the
// distance in that time replaces the given one.
template <class Distance>
void moveAlong(PxSprite* source, double angle, double speed, int32_t maxTime, Distance distance) {
  pxNeed(source);  // the mouse's angle gives 0 for a null source instead of raising
  // A distance of 300 with 2000 ms gives 300 / 2.0 = 150 per second. The result is truncated, so
  // 100 in 1500 ms gives 66 and arrival comes slightly late. The distance is a callable, so it is
  // worked out only when a time is set.
  if (maxTime > 0) speed = rt::number::truncate(distance() / (maxTime / 1000.0));
  source->velocity->set_x(std::cos(angle) * speed);
  source->velocity->set_y(std::sin(angle) * speed);
}
}  // namespace

// Sets the velocity once from the present positions; it neither follows a moving destination nor
// stops the sprite on arrival.
void PxVelocity::moveTowardsObject(PxSprite* source, PxSprite* destination, double speed, int32_t maxTime) {
  double a = PxAngle::angleBetween(source, destination);
  moveAlong(source, a, speed, maxTime, [&] { return PxMath::distanceBetween(source, destination); });
}
void PxVelocity::moveTowardsPoint(PxSprite* source, PxBasePoint* target, double speed, int32_t maxTime) {
  double a = PxAngle::angleBetweenPoint(source, target);
  moveAlong(source, a, speed, maxTime, [&] { return PxMath::distanceToPoint(source, target); });
  // The distance callable reads target inside moveAlong, so the release has to wait until that
  // returns.
  target->putWeak();
}

void PxVelocity::moveTowardsMouse(PxSprite* source, double speed, int32_t maxTime) {
  double a = PxAngle::angleBetweenMouse(source);
  moveAlong(source, a, speed, maxTime, [&] { return PxMath::distanceToMouse(source); });
}
void PxVelocity::moveTowardsTouch(PxSprite* source, PxTouch* touch, double speed, int32_t maxTime) {
  double a = PxAngle::angleBetweenTouch(source, touch);
  moveAlong(source, a, speed, maxTime, [&] { return PxMath::distanceToTouch(source, touch); });
}

PxPoint PxVelocity::velocityFromFacing(PxSprite* sprite, double speed) {
  pxNeed(sprite);
  PxPoint p = PxPoint::get();
  // Length comes first and angle second; the facing is read in degrees and converted. The point is
  // not weak, so the caller has to put it back.
  p->setPolarRadians(speed, PxDirectionFlags::get_degrees(sprite->facing) * (std::numbers::pi / 180));
  return p;
}

RT_STATIC_REFLECT(PxVelocity, "pixie.math.PxVelocity") {
  using rt::Value;
  const Value z(0.0);
  // The default lists line up with the last parameters: the single true for accelerateFromAngle is
  // resetVelocity, and 60 and 0 are speed and maxTime. A new trailing parameter needs its default
  // added here too.
  c.staticMethod("computeVelocity", &PxVelocity::computeVelocity, {z, z, z, z, z})
      .staticMethod("velocityFromAngle", &PxVelocity::velocityFromAngle, {z, z})
      .staticMethod("accelerateFromAngle", &PxVelocity::accelerateFromAngle, {Value(true)})
      .staticMethod("accelerateTowardsObject", &PxVelocity::accelerateTowardsObject)
      .staticMethod("accelerateTowardsPoint", &PxVelocity::accelerateTowardsPoint)
      .staticMethod("accelerateTowardsMouse", &PxVelocity::accelerateTowardsMouse)
      .staticMethod("accelerateTowardsTouch", &PxVelocity::accelerateTowardsTouch)
      .staticMethod("moveTowardsObject", &PxVelocity::moveTowardsObject, {Value(60.0), Value(0)})
      .staticMethod("moveTowardsPoint", &PxVelocity::moveTowardsPoint, {Value(60.0), Value(0)})
      .staticMethod("moveTowardsMouse", &PxVelocity::moveTowardsMouse, {Value(60.0), Value(0)})
      .staticMethod("moveTowardsTouch", &PxVelocity::moveTowardsTouch, {Value(60.0), Value(0)})
      .staticMethod("velocityFromFacing", &PxVelocity::velocityFromFacing);
}

}  // namespace pixie
