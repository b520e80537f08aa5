// PxAngle: angle conversions, wrapping, and angles between things.
//
// Screen coordinates: 0 points right, 90 degrees down, -90 up; positive angles
// turn clockwise on screen. Results are radians unless the in-degrees flag is
// set; arc tangents give (-180, 180].
#pragma once

#include <cstdint>
#include <numbers>

#include "pixie/math/PxPoint.h"
#include "runtime/Object.h"

namespace pixie {

class PxSprite;
class PxObject;
class PxTouch;

class PX_PIXIE_API PxAngle {
  RT_STATIC_CLASS(PxAngle)

  static double get_TO_DEG() { return 180 / std::numbers::pi; }
  static double get_TO_RAD() { return std::numbers::pi / 180; }

  static double asDegrees(double radians) { return radians * get_TO_DEG(); }
  static double asRadians(double degrees) { return degrees * get_TO_RAD(); }
  static double wrapAngle(double angle);

  static double angleFromOrigin(double x, double y, bool asDegrees = false);
  static double degreesFromOrigin(double x, double y) { return angleFromOrigin(x, y, true); }
  static double radiansFromOrigin(double x, double y) { return angleFromOrigin(x, y, false); }
  // The angle of a direction-flags value (right 0, down 90, up-left -135, others 0).
  static double angleFromFacing(int32_t facing, bool asDegrees = false);

  // From sprite A's reference point (x + origin.x, y + origin.y) to B's, or
  // to a point (released after reading).
  static double angleBetween(PxSprite* spriteA, PxSprite* spriteB, bool asDegrees = false);
  static double degreesBetween(PxSprite* a, PxSprite* b) { return angleBetween(a, b, true); }
  static double radiansBetween(PxSprite* a, PxSprite* b) { return angleBetween(a, b, false); }
  static double angleBetweenPoint(PxSprite* sprite, PxBasePoint* target, bool asDegrees = false);
  static double degreesBetweenPoint(PxSprite* s, PxBasePoint* p) { return angleBetweenPoint(s, p, true); }
  static double radiansBetweenPoint(PxSprite* s, PxBasePoint* p) { return angleBetweenPoint(s, p, false); }

  // From an object's screen position (main camera) to the pointer's screenX,
  // screenY. A null object gives 0 for the mouse.
  static double angleBetweenMouse(PxObject* object, bool asDegrees = false);
  static double degreesBetweenMouse(PxObject* o) { return angleBetweenMouse(o, true); }
  static double radiansBetweenMouse(PxObject* o) { return angleBetweenMouse(o, false); }
  static double angleBetweenTouch(PxObject* object, PxTouch* touch, bool asDegrees = false);
  static double degreesBetweenTouch(PxObject* o, PxTouch* t) { return angleBetweenTouch(o, t, true); }
  static double radiansBetweenTouch(PxObject* o, PxTouch* t) { return angleBetweenTouch(o, t, false); }

  static PxPoint getCartesianCoords(double radius, double angle, PxBasePoint* point = nullptr);
  static PxPoint getPolarCoords(double x, double y, PxBasePoint* point = nullptr);
};

}  // namespace pixie
