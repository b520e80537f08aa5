/*
 * Finds the entry point by treating the segment as the line y = m * x + b and comparing its
 * heights at the rectangle's left and right edges, once the inside and wholly-to-one-side cases
 * are settled.
 */
#include "pixie/math/PxRectRay.h"

#include "pixie/math/PxMath.h"
#include "runtime/Exception.h"

namespace pixie {

PxPoint rectRayEntry(PxRect* rect, PxBasePoint* start, PxBasePoint* end, PxBasePoint* result) {
  if (!rect || !start || !end) throw rt::NullReference();
  const double sx = start->x, sy = start->y, ex = end->x, ey = end->y;
  const double left = rect->x, top = rect->y, right = rect->x + rect->width, bottom = rect->y + rect->height;
  const bool inside = PxMath::pointInPxRect(sx, sy, rect);  // start itself is released below
  start->putWeak();
  end->putWeak();
  rect->putWeak();
  auto give = [result](double x, double y) -> PxPoint {
    if (result) {
      result->set(x, y);
      return PxPoint(result);
    }
    return PxPoint::get(x, y);
  };
  if (inside) return give(sx, sy);
  if ((top > sy && top > ey) || (bottom < sy && bottom < ey) || (right < sx && right < ex) || (left > sx && left > ex))
    return PxPoint();
  // A vertical segment has no slope and would divide by zero below.
  if (sx == ex) return give(sx, top > sy ? top : bottom);
  const double m = (sy - ey) / (sx - ex), b = sy - m * sx;
  const double leftY = b + m * left, rightY = b + m * right;
  if ((leftY < top && rightY < top) || (leftY > bottom && rightY > bottom)) return PxPoint();
  if (ex > sx) {
    // For a rectangle (0, 0, 10, 10) and a segment from (-2, -6) to (8, 14), m is 2 and b is -2;
    // leftY is -2, above the top, so the entry is (1, 0).
    if (leftY < top) return give((top - b) / m, top);
    if (leftY > bottom) return give((bottom - b) / m, bottom);
    return give(left, leftY);
  }
  if (rightY < top) return give((top - b) / m, top);
  if (rightY > bottom) return give((bottom - b) / m, bottom);
  return give(right, rightY);
}

}  // namespace pixie
