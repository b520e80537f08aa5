/*
 * Measures directions between sprites, objects and pointers, and converts between polar and x, y
 * form. The angle methods that take two things reduce them to a difference dx, dy and pass it to
 * the arc() helper, the one place where the choice of radians or degrees is made for them. Point
 * arguments and borrowed points are read first and released afterwards. The block at the end
 * registers the methods for scripts with their default arguments.
 */
#include "pixie/math/PxAngle.h"

#include <cmath>

#include "pixie/PxSprite.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/util/PxDirectionFlags.h"
#include "pixie/util/PxEngineState.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Both ends of the range are kept, so 180 and -180 stay as they are, while 190 becomes -170 and
// 540 becomes 180.
double PxAngle::wrapAngle(double angle) {
  // Without this test an infinite angle would never leave the loops below, since infinity minus
  // 360 is still infinity.
  if (!std::isfinite(angle)) return NAN;  // no direction to wrap to
  // Step by whole turns as the definition does; far-out angles would take
  // millions of steps (or never move, once 360 is below their precision), so
  // those are reduced by the remainder first.
  if (std::abs(angle) > 360 * 64) angle = std::fmod(angle, 360);
  while (angle > 180) angle -= 360;
  while (angle < -180) angle += 360;
  // After the remainder step the angle lies strictly between -360 and 360, so one turn is enough.
  return angle;
}


double PxAngle::angleFromFacing(int32_t facing, bool asDegrees) {
  double degrees = PxDirectionFlags::get_degrees(facing);
  return asDegrees ? degrees : degrees * get_TO_RAD();
}

namespace {
// Takes dy before dx, like atan2: dy 1 and dx 0 give 90 degrees, straight down.
double arc(double dy, double dx, bool asDegrees) {
  double r = std::atan2(dy, dx);
  return asDegrees ? r * PxAngle::get_TO_DEG() : r;
}
}  // namespace

double PxAngle::angleBetween(PxSprite* a, PxSprite* b, bool asDegrees) {
  pxNeed(a);
  pxNeed(b);
  double dx = (b->x + b->origin->x) - (a->x + a->origin->x);
  double dy = (b->y + b->origin->y) - (a->y + a->origin->y);
  return arc(dy, dx, asDegrees);
}

double PxAngle::angleBetweenPoint(PxSprite* s, PxBasePoint* p, bool asDegrees) {
  pxNeed(s);
  pxNeed(p);
  double dx = p->x - (s->x + s->origin->x), dy = p->y - (s->y + s->origin->y);
  // Comes after the last read of p, because a released point may be reused with other coordinates.
  p->putWeak();
  return arc(dy, dx, asDegrees);
}

namespace {
// From the object's screen position to the pointer's screen position.
double toPointer(PxObject& object, const PxPointer* pointer, bool asDegrees) {
  // The position is a borrowed point, so its coordinates are copied out before it is given back.
  PxPoint p = object.getScreenPosition();
  double px = p->x, py = p->y;
  p->put();
  pxNeed(pointer);
  return arc(pointer->screenY - py, pointer->screenX - px, asDegrees);
}
}  // namespace

double PxAngle::angleBetweenMouse(PxObject* object, bool asDegrees) {
  if (!object) return 0;
  return toPointer(*object, engineState::mouse(), asDegrees);
}

double PxAngle::angleBetweenTouch(PxObject* object, PxTouch* touch, bool asDegrees) {
  return toPointer(*pxNeed(object), touch, asDegrees);
}

// Swaps the arguments for arc(): x 0 and y 1 give 90 degrees.
double PxAngle::angleFromOrigin(double x, double y, bool asDegrees) { return arc(y, x, asDegrees); }

// The angle is in degrees: radius 10 at 90 gives about (0, 10). A given point is overwritten and
// returned, otherwise one comes from the pool.
PxPoint PxAngle::getCartesianCoords(double radius, double angle, PxBasePoint* point) {
  PxPoint p = point ? PxPoint(point) : PxPoint::get();
  double r = angle * get_TO_RAD();
  p->set_x(radius * std::cos(r));
  p->set_y(radius * std::sin(r));
  return p;
}

// The result holds the radius in x and the angle in degrees in y, so (0, 10) gives (10, 90).
PxPoint PxAngle::getPolarCoords(double x, double y, PxBasePoint* point) {
  PxPoint p = point ? PxPoint(point) : PxPoint::get();
  p->set_x(std::sqrt(x * x + y * y));
  p->set_y(std::atan2(y, x) * get_TO_DEG());
  return p;
}

RT_STATIC_REFLECT(PxAngle, "pixie.math.PxAngle") {
  using rt::Value;
  // Defaults fill the last parameters, so a single `no` stands for asDegrees after the required
  // arguments.
  const Value z(0.0), no(false), none;
  c.staticProperty("TO_DEG", &PxAngle::get_TO_DEG, nullptr)
      .staticProperty("TO_RAD", &PxAngle::get_TO_RAD, nullptr)
      .staticMethod("asDegrees", &PxAngle::asDegrees, {z})
      .staticMethod("asRadians", &PxAngle::asRadians, {z})
      .staticMethod("wrapAngle", &PxAngle::wrapAngle, {z})
      .staticMethod("angleFromOrigin", &PxAngle::angleFromOrigin, {z, z, no})
      .staticMethod("degreesFromOrigin", &PxAngle::degreesFromOrigin, {z, z})
      .staticMethod("radiansFromOrigin", &PxAngle::radiansFromOrigin, {z, z})
      .staticMethod("angleFromFacing", &PxAngle::angleFromFacing, {Value(0), no})
      .staticMethod("angleBetween", &PxAngle::angleBetween, {no})
      .staticMethod("degreesBetween", &PxAngle::degreesBetween)
      .staticMethod("radiansBetween", &PxAngle::radiansBetween)
      .staticMethod("angleBetweenPoint", &PxAngle::angleBetweenPoint, {no})
      .staticMethod("degreesBetweenPoint", &PxAngle::degreesBetweenPoint)
      .staticMethod("radiansBetweenPoint", &PxAngle::radiansBetweenPoint)
      .staticMethod("angleBetweenMouse", &PxAngle::angleBetweenMouse, {no})
      .staticMethod("degreesBetweenMouse", &PxAngle::degreesBetweenMouse)
      .staticMethod("radiansBetweenMouse", &PxAngle::radiansBetweenMouse)
      .staticMethod("angleBetweenTouch", &PxAngle::angleBetweenTouch, {no})
      .staticMethod("degreesBetweenTouch", &PxAngle::degreesBetweenTouch)
      .staticMethod("radiansBetweenTouch", &PxAngle::radiansBetweenTouch)
      .staticMethod("getCartesianCoords", &PxAngle::getCartesianCoords, {z, z, none})
      .staticMethod("getPolarCoords", &PxAngle::getPolarCoords, {z, z, none});
}

}  // namespace pixie
