// Numeric helpers of the engine: clamping, interpolation, decimal rounding,
// integer wrapping, sign tests, a quick sine, and containment tests.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "runtime/Number.h"
#include "runtime/Object.h"

namespace prism {
class Rectangle;
}  // namespace prism

namespace pixie {

class PxRect;
class PxSprite;
class PxBasePoint;
class PxTouch;

class PX_PIXIE_API PxMath {
  RT_STATIC_CLASS(PxMath)

  static constexpr double MIN_VALUE_FLOAT = 4.9406564584124654e-324;
  static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
  static constexpr int32_t MIN_VALUE_INT = -2147483647;
  static constexpr int32_t MAX_VALUE_INT = 2147483647;
  static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
  static constexpr double EPSILON = 1e-7;

  static double bound(double value, std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt);
  static bool inBounds(double value, std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt);
  static double lerp(double a, double b, double ratio) { return a + ratio * (b - a); }
  static double remapToRange(double value, double start1, double stop1, double start2, double stop2);
  static double roundDecimal(double value, int32_t precision);
  static int32_t getDecimals(double value);
  static bool equal(double a, double b, double tolerance = EPSILON);
  static int32_t numericComparison(double a, double b);
  static int32_t signOf(double value) { return value < 0 ? -1 : 1; }
  static bool sameSign(double a, double b) { return signOf(a) == signOf(b); }
  static bool isEven(double value);
  static bool isOdd(double value);
  static int32_t absInt(int32_t n);
  static int32_t minInt(int32_t a, int32_t b) { return a <= b ? a : b; }
  static int32_t maxInt(int32_t a, int32_t b) { return a > b ? a : b; }
  static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0);
  // Raises "Mod by 0 Error." when the range is empty (max = min - 1).
  static int32_t wrap(int32_t value, int32_t min, int32_t max);
  static double sinh(double x);
  static double fastSin(double radians);
  static double fastCos(double radians) { return fastSin(radians + 1.570796327); }
  static double vectorLength(double dx, double dy);
  static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }

  static bool pointInCoordinates(double px, double py, double rx, double ry, double rw, double rh) {
    return px >= rx && px <= rx + rw && py >= ry && py <= ry + rh;
  }
  static bool pointInPxRect(double px, double py, PxRect* rect);
  static bool pointInRectangle(double px, double py, prism::Rectangle* rect);
  // A null rectangle holds the mouse; otherwise its world (x, y) or screen
  // (screenX, screenY) position is tested.
  static bool mouseInPxRect(bool useWorldCoords, PxRect* rect);

  // Distances from a sprite's reference point (x + origin.x, y + origin.y);
  // the `distance` forms truncate to an integer, the `isDistance` forms
  // compare squared distances.
  static int32_t distanceBetween(PxSprite* spriteA, PxSprite* spriteB);
  static bool isDistanceWithin(PxSprite* spriteA, PxSprite* spriteB, double distance, bool includeEqual = false);
  static int32_t distanceToPoint(PxSprite* sprite, PxBasePoint* point);
  static bool isDistanceToPointWithin(PxSprite* sprite, PxBasePoint* point, double distance, bool includeEqual = false);
  // The pointer forms measure from the sprite's world position to the
  // pointer's screen position (screenX, screenY) of this frame.
  static int32_t distanceToMouse(PxSprite* sprite);
  static bool isDistanceToMouseWithin(PxSprite* sprite, double distance, bool includeEqual = false);
  static int32_t distanceToTouch(PxSprite* sprite, PxTouch* touch);
  static bool isDistanceToTouchWithin(PxSprite* sprite, PxTouch* touch, double distance, bool includeEqual = false);
};

// Whole-number helpers shared by the math and colour code: the value goes
// through a 32-bit integer exactly as the engine's number conversions do
// (NaN and infinities give 0, larger values keep their low 32 bits).
inline int32_t pxFloorInt(double v) noexcept { return rt::number::truncate(std::floor(v)); }
inline int32_t pxCeilInt(double v) noexcept { return rt::number::truncate(std::ceil(v)); }
inline int32_t pxRoundInt(double v) noexcept { return rt::number::truncate(std::floor(v + 0.5)); }

// Stores a value only when it differs, bit for bit (so -0 and NaN payloads
// are kept exactly): the per-frame state of an object that stays put holds
// the same numbers frame after frame, and a cache line left clean is not
// written back to memory.
inline void pxStoreChanged(double& slot, double v) noexcept {
  if (std::bit_cast<uint64_t>(slot) != std::bit_cast<uint64_t>(v)) slot = v;
}
inline void pxStoreChanged(int32_t& slot, int32_t v) noexcept {
  if (slot != v) slot = v;
}

}  // namespace pixie
