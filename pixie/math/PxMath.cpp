/*
 * Computes numeric results without keeping state between calls. The sprite distance functions
 * share one path: a helper turns the sprite and its target into an Offset, which then gives either
 * a truncated length or a comparison of squares. Pointer forms first fetch the mouse from the
 * engine state or take the touch they are given. The reflection block at the end publishes the
 * operations by name with their default arguments.
 */
#include "pixie/math/PxMath.h"

#include <cmath>
#include <string>

#include "pixie/PxSprite.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/PxEngineState.h"
#include "prism/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace pixie {

double PxMath::bound(double value, std::optional<double> min, std::optional<double> max) {
  // The upper limit is applied last, so it wins when the limits cross: bound(5, 10, 3) rises to 10
  // and then drops to 3. A missing limit is skipped, and NaN passes through because both
  // comparisons fail.
  if (min && value < *min) value = *min;
  if (max && value > *max) value = *max;
  return value;
}

bool PxMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
  return (!min || value >= *min) && (!max || value <= *max);
}

double PxMath::remapToRange(double value, double start1, double stop1, double start2, double stop2) {
  // start1 and stop1 must differ, since their difference is the divisor. Values outside the first
  // range are extrapolated, not clamped: 15 from 0..10 to 0..100 gives 150.
  return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
}

double PxMath::roundDecimal(double value, int32_t precision) {
  double mult = 1.0;
  for (int32_t i = 0; i < precision; ++i) {
    mult *= 10;
    // Past the places a double holds the factor overflows (NaN at the end):
    // the value is as rounded as it can be.
    if (!std::isfinite(value * mult)) return value;
  }
  // Halves round upward, also below zero: -2.5 at precision 0 becomes floor(-2.0) = -2, while 2.5
  // becomes 3.
  return std::floor(value * mult + 0.5) / mult;
}

int32_t PxMath::getDecimals(double value) {
  // Counts digits in the printed text, so the result follows the runtime's number formatting; text
  // without a point counts as 0.
  std::string text = rt::number::toString(value);
  size_t dot = text.find('.');
  if (dot == std::string::npos) return 0;
  size_t end = text.find('.', dot + 1);  // a second point ends the second piece
  return int32_t((end == std::string::npos ? text.size() : end) - dot - 1);
}

// The tolerance itself still counts as equal. NaN equals nothing, and two equal infinities also
// compare false because their difference is NaN.
bool PxMath::equal(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

int32_t PxMath::numericComparison(double a, double b) {
  if (b > a) return -1;
  if (a > b) return 1;
  return 0;
}

// The low bit of a two's complement integer gives parity for negatives too: -3 & 1 is 1, where -3
// % 2 would give -1.
bool PxMath::isEven(double value) { return (rt::number::truncate(value) & 1) == 0; }
bool PxMath::isOdd(double value) { return (rt::number::truncate(value) & 1) != 0; }

int32_t PxMath::absInt(int32_t n) {
  // -MIN wraps to itself, as the 32-bit platform integer does.
  return n > 0 ? n : int32_t(0u - uint32_t(n));
}

int32_t PxMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
  // Adding as unsigned makes an overflow wrap, where signed overflow would be undefined behaviour.
  int32_t sum = int32_t(uint32_t(value) + uint32_t(amount));
  if (sum > max) return max;
  if (sum <= min) return min;
  return sum;
}

int32_t PxMath::wrap(int32_t value, int32_t min, int32_t max) {
  // 64-bit arithmetic keeps the inclusive count exact: the full 32-bit span holds 4294967296
  // values, which no int32_t can represent.
  int64_t range = int64_t(max) - min + 1;
  int64_t v = value;
  if (range == 0) rt::raise("Mod by 0 Error.");
  // C++ % keeps the sign of the dividend, so a value below min is first lifted by whole ranges to
  // min or above. For wrap(-3, 0, 4) the range is 5, (0 + 3) / 5 + 1 truncates to 1, v becomes 2
  // and the result is 2.
  if (v < min) v += range * int64_t(rt::number::truncate((double(min) - double(v)) / double(range) + 1));
  return int32_t(min + (v - min) % range);
}

double PxMath::sinh(double x) { return (std::exp(x) - std::exp(-x)) * 0.5; }

double PxMath::fastSin(double radians) {
  // n counts half turns. Removing an even number of them leaves the sine unchanged and brings n
  // into -1..1, where the polynomials below apply: 2.5 has ceiling 3, clearing the low bit gives
  // 2, and n becomes 0.5; 1.5 loses 2 and becomes -0.5.
  double n = radians * 0.3183098862;
  if (n > 1) {
    n -= double(pxCeilInt(n) & ~1);
  } else if (n < -1) {
    n += double(pxCeilInt(-n) & ~1);
  }
  // The two polynomials mirror each other, which keeps the result odd in n: 0.5 gives 0.5 * 2.0 =
  // 1 and -0.5 gives -1. Both reach 0 at the ends of the range, so successive periods join up.
  if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + n * 3.6)));
  return n * (3.1 - n * (0.5 + n * (7.2 + n * 3.6)));
}

double PxMath::vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

bool PxMath::pointInPxRect(double px, double py, PxRect* rect) {
  if (!rect) throw rt::NullReference();
  return pointInCoordinates(px, py, rect->x, rect->y, rect->width, rect->height);
}

namespace {
// The offsets from a sprite's reference point to another position.
struct Offset {
  double dx, dy;
  int32_t length() const { return rt::number::truncate(std::sqrt(dx * dx + dy * dy)); }
  bool within(double distance, bool includeEqual) const {
    // Comparing squares avoids the root and the truncation of length(). Offsets of 3 and 4 give
    // 25, which is within a distance of 5 only when includeEqual is set.
    double sq = dx * dx + dy * dy;
    return includeEqual ? sq <= distance * distance : sq < distance * distance;
  }
};
Offset offsetTo(PxSprite* s, double ox, double oy) {
  pxNeed(s);
  // The offset runs from the target to the sprite; the sign does not matter to callers, which only
  // use squares.
  return {s->x + s->origin->x - ox, s->y + s->origin->y - oy};
}
Offset offsetToSprite(PxSprite* a, PxSprite* b) {
  pxNeed(b);
  return offsetTo(a, b->x + b->origin->x, b->y + b->origin->y);
}
Offset offsetToPoint(PxSprite* s, PxBasePoint* p) {
  pxNeed(p);
  // The coordinates must be read before putWeak, because a weak point goes back to the pool there
  // and may be handed out again with other values.
  Offset o = offsetTo(s, p->x, p->y);
  p->putWeak();
  return o;
}
Offset offsetToPointer(PxSprite* s, const PxPointer* p) {
  pxNeed(p);
  return offsetTo(s, p->screenX, p->screenY);
}
}  // namespace

int32_t PxMath::distanceBetween(PxSprite* a, PxSprite* b) { return offsetToSprite(a, b).length(); }
bool PxMath::isDistanceWithin(PxSprite* a, PxSprite* b, double distance, bool includeEqual) {
  return offsetToSprite(a, b).within(distance, includeEqual);
}
int32_t PxMath::distanceToPoint(PxSprite* s, PxBasePoint* p) { return offsetToPoint(s, p).length(); }
bool PxMath::isDistanceToPointWithin(PxSprite* s, PxBasePoint* p, double distance, bool includeEqual) {
  return offsetToPoint(s, p).within(distance, includeEqual);
}
int32_t PxMath::distanceToMouse(PxSprite* s) { return offsetToPointer(s, engineState::mouse()).length(); }
bool PxMath::isDistanceToMouseWithin(PxSprite* s, double distance, bool includeEqual) {
  return offsetToPointer(s, engineState::mouse()).within(distance, includeEqual);
}
int32_t PxMath::distanceToTouch(PxSprite* s, PxTouch* t) { return offsetToPointer(s, t).length(); }
bool PxMath::isDistanceToTouchWithin(PxSprite* s, PxTouch* t, double distance, bool includeEqual) {
  return offsetToPointer(s, t).within(distance, includeEqual);
}

namespace {
// By name, a left-out numeric argument reads as 0 unless its operation says otherwise.
std::vector<rt::Value> zeros(size_t n, std::vector<rt::Value> tail = {}) {
  std::vector<rt::Value> v(n, rt::Value(0.0));
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}
}  // namespace

bool PxMath::pointInRectangle(double px, double py, prism::Rectangle* rect) {
  if (!rect) throw rt::NullReference();
  return px >= rect->x && px <= rect->get_right() && py >= rect->y && py <= rect->get_bottom();
}

bool PxMath::mouseInPxRect(bool useWorldCoords, PxRect* rect) {
  // Tested before the mouse is fetched, so a null rectangle gives true even when there is no
  // mouse.
  if (!rect) return true;
  const PxMouse& m = *pxNeed(engineState::mouse());
  return useWorldCoords ? pointInPxRect(m.x, m.y, rect) : pointInPxRect(m.screenX, m.screenY, rect);
}

RT_STATIC_REFLECT(PxMath, "pixie.math.PxMath") {
  // The class receives the addresses of these constants, so they are function-local statics that
  // outlive this call.
  static const double minFloat = MIN_VALUE_FLOAT, maxFloat = MAX_VALUE_FLOAT, root2 = SQUARE_ROOT_OF_TWO,
                      eps = EPSILON;
  static const int32_t minInt = MIN_VALUE_INT, maxInt = MAX_VALUE_INT;
  using rt::Value;
  c.staticField("MIN_VALUE_FLOAT", &minFloat)
      .staticField("MAX_VALUE_FLOAT", &maxFloat)
      .staticField("MIN_VALUE_INT", &minInt)
      .staticField("MAX_VALUE_INT", &maxInt)
      .staticField("SQUARE_ROOT_OF_TWO", &root2)
      .staticField("EPSILON", &eps)
      .staticMethod("bound", &PxMath::bound, {Value(0.0), Value(), Value()})
      .staticMethod("inBounds", &PxMath::inBounds, {Value(0.0), Value(), Value()})
      .staticMethod("lerp", &PxMath::lerp, zeros(3))
      .staticMethod("remapToRange", &PxMath::remapToRange, zeros(5))
      .staticMethod("roundDecimal", &PxMath::roundDecimal, zeros(2))
      .staticMethod("getDecimals", &PxMath::getDecimals, zeros(1))
      .staticMethod("equal", &PxMath::equal, zeros(2, {Value(EPSILON)}))
      .staticMethod("numericComparison", &PxMath::numericComparison, zeros(2))
      .staticMethod("signOf", &PxMath::signOf, zeros(1))
      .staticMethod("sameSign", &PxMath::sameSign, zeros(2))
      .staticMethod("isEven", &PxMath::isEven, zeros(1))
      .staticMethod("isOdd", &PxMath::isOdd, zeros(1))
      .staticMethod("absInt", &PxMath::absInt, zeros(1))
      .staticMethod("minInt", &PxMath::minInt, zeros(2))
      .staticMethod("maxInt", &PxMath::maxInt, zeros(2))
      .staticMethod("maxAdd", &PxMath::maxAdd, zeros(4))
      .staticMethod("wrap", &PxMath::wrap, zeros(3))
      .staticMethod("sinh", &PxMath::sinh, zeros(1))
      .staticMethod("fastSin", &PxMath::fastSin, zeros(1))
      .staticMethod("fastCos", &PxMath::fastCos, zeros(1))
      .staticMethod("vectorLength", &PxMath::vectorLength, zeros(2))
      .staticMethod("dotProduct", &PxMath::dotProduct, zeros(4))
      .staticMethod("pointInCoordinates", &PxMath::pointInCoordinates, zeros(6))
      .staticMethod("pointInPxRect", &PxMath::pointInPxRect, {Value(0.0), Value(0.0), Value()})
      .staticMethod("pointInRectangle", &PxMath::pointInRectangle, {Value(0.0), Value(0.0), Value()})
      .staticMethod("distanceBetween", &PxMath::distanceBetween)
      .staticMethod("isDistanceWithin", &PxMath::isDistanceWithin, {Value(0.0), Value(false)})
      .staticMethod("distanceToPoint", &PxMath::distanceToPoint)
      .staticMethod("isDistanceToPointWithin", &PxMath::isDistanceToPointWithin, {Value(0.0), Value(false)})
      .staticMethod("mouseInPxRect", &PxMath::mouseInPxRect, {Value(false), Value()})
      .staticMethod("distanceToMouse", &PxMath::distanceToMouse)
      .staticMethod("isDistanceToMouseWithin", &PxMath::isDistanceToMouseWithin, {Value(0.0), Value(false)})
      .staticMethod("distanceToTouch", &PxMath::distanceToTouch)
      .staticMethod("isDistanceToTouchWithin", &PxMath::isDistanceToTouchWithin, {Value(0.0), Value(false)});
}

}  // namespace pixie
