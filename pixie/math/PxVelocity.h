// PxVelocity: the one-axis motion step every moving object runs per frame,
// and helpers that turn angles into velocity points.
#pragma once

#include "pixie/math/PxPoint.h"
#include "runtime/Object.h"

namespace pixie {

class PxSprite;
class PxTouch;

class PX_PIXIE_API PxVelocity {
  RT_STATIC_CLASS(PxVelocity)

  // Acceleration, or drag when there is none, over `elapsed` seconds, then the
  // limit `max` (0: none). Drag never carries the velocity through zero.
  static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed) {
    if (acceleration != 0) {
      velocity += acceleration * elapsed;
    } else if (drag != 0) {
      double k = drag * elapsed;
      if (velocity - k > 0) {
        velocity -= k;
      } else {
        velocity += k;
        if (!(velocity < 0)) velocity = 0;
      }
    }
    if (velocity != 0 && max != 0) {
      if (velocity > max)
        velocity = max;
      else if (velocity < -max)
        velocity = -max;
    }
    return velocity;
  }

  static void accelerateFromAngle(PxSprite* source, double radians, double acceleration, double maxSpeed,
                                  bool resetVelocity = true);
  static void accelerateTowardsObject(PxSprite* source, PxSprite* destination, double acceleration, double maxSpeed);
  static void accelerateTowardsPoint(PxSprite* source, PxBasePoint* target, double acceleration, double maxSpeed);
  // Towards a pointer: the angle is taken from the source's screen position.
  static void accelerateTowardsMouse(PxSprite* source, double acceleration, double maxSpeed);
  static void accelerateTowardsTouch(PxSprite* source, PxTouch* touch, double acceleration, double maxSpeed);
  // maxTime (ms) above 0: the speed is whatever covers the distance in that time.
  static void moveTowardsObject(PxSprite* source, PxSprite* destination, double speed = 60, int32_t maxTime = 0);
  static void moveTowardsPoint(PxSprite* source, PxBasePoint* target, double speed = 60, int32_t maxTime = 0);
  // The angle from the source's screen position, the distance from its world
  // position, to the pointer's screen position.
  static void moveTowardsMouse(PxSprite* source, double speed = 60, int32_t maxTime = 0);
  static void moveTowardsTouch(PxSprite* source, PxTouch* touch, double speed = 60, int32_t maxTime = 0);
  // A new pooled point pointing along the sprite's facing.
  static PxPoint velocityFromFacing(PxSprite* sprite, double speed);

  // A new pooled point (cos, sin) x speed for an angle in degrees.
  static PxPoint velocityFromAngle(double angle, double speed);
};

}  // namespace pixie
