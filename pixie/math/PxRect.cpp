/*
 * Stores a rectangle as position and size, and moves, combines, tests and rotates it, working out
 * right and bottom from those fields when needed. Rectangles are borrowed from one shared pool
 * through get or weak and handed back through put, with _inPool and _weak recording where each
 * stands. Methods that combine shapes work on edges: they read their arguments into locals,
 * release the weak ones, and only then write position and size. Most of the mutators return this
 * rectangle, so calls can be chained.
 */
#include "pixie/math/PxRect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pixie/math/PxMath.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
// min and max that give NaN when either side is NaN, as the platform's do.
double nanMin(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::min(a, b); }
// std::max alone would depend on argument order: std::max(NAN, 1.0) is NaN, but std::max(1.0, NAN)
// is 1.
double nanMax(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::max(a, b); }
}  // namespace

// Built on first use and deliberately not deleted, so a rectangle released while the program exits
// still finds its pool.
PxPool<PxRect>& PxRect::_pool() {
  static auto* rects = new PxPool<PxRect>([] { return rt::make<PxRect>(); });
  return *rects;
}

rt::Ref<PxRect> PxRect::get(double x, double y, double width, double height) {
  rt::Ref<PxRect> r = _pool().get();
  r->set(x, y, width, height);
  // While this flag is set put returns at once, so it must be cleared for the rectangle to be
  // handed back later.
  r->_inPool = false;
  return r;
}

// For passing straight into a call: the first method that calls putWeak on it returns it to the
// pool, so it must not be used after that.
rt::Ref<PxRect> PxRect::weak(double x, double y, double width, double height) {
  rt::Ref<PxRect> r = get(x, y, width, height);
  r->_weak = true;
  return r;
}

// Moves the left edge and keeps the right one: x 10 and width 20 with v = 15 give x 15 and width
// 15, the right edge still at 30. The width must change first, as it needs the old x. A v beyond
// the right edge makes the width negative.
double PxRect::set_left(double v) {
  width -= v - x;
  x = v;
  return v;
}
double PxRect::set_right(double v) {
  width = v - x;
  return v;
}
// Same order as set_left: the height is adjusted from the old y, so the bottom edge stays put.
double PxRect::set_top(double v) {
  height -= v - y;
  y = v;
  return v;
}
double PxRect::set_bottom(double v) {
  height = v - y;
  return v;
}

PxRect* PxRect::set(double nx, double ny, double w, double h) {
  x = nx;
  y = ny;
  width = w;
  height = h;
  return this;
}
PxRect* PxRect::setPosition(double nx, double ny) {
  x = nx;
  y = ny;
  return this;
}
PxRect* PxRect::setSize(double w, double h) {
  width = w;
  height = h;
  return this;
}
PxRect* PxRect::offset(double dx, double dy) {
  x += dx;
  y += dy;
  return this;
}

void PxRect::put() {
  // A rectangle held inside its owner never joins the pool.
  if (_inPool || isEmbedded()) return;
  // Marks the rectangle before it goes in, so a second put does nothing; the same object in the
  // pool twice could be handed to two owners.
  _inPool = true;
  // get does not touch this flag, so a rectangle reused with it still set would be released by the
  // first call it was passed to.
  _weak = false;
  _pool().putUnsafe(rt::Ref<PxRect>(this));
}

PxRect* PxRect::copyFrom(PxRect* rect) {
  pxNeed(rect);
  set(rect->x, rect->y, rect->width, rect->height);
  // Released only after the copy, because a pooled rectangle may be handed out again and
  // overwritten.
  rect->putWeak();
  return this;
}

// Returns the target, not this rectangle, and does not release it even when it is weak.
PxRect* PxRect::copyTo(PxRect* rect) { return pxNeed(rect)->set(x, y, width, height); }

PxRect* PxRect::copyFromFlash(prism::Rectangle* rect) {
  pxNeed(rect);
  return set(rect->x, rect->y, rect->width, rect->height);
}

rt::Ref<prism::Rectangle> PxRect::copyToFlash(prism::Rectangle* rect) {
  rt::Ref<prism::Rectangle> r = rect ? rt::Ref<prism::Rectangle>(rect) : rt::make<prism::Rectangle>();
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  return r;
}

bool PxRect::equals(PxRect* rect) {
  pxNeed(rect);
  bool same = PxMath::equal(x, rect->x) && PxMath::equal(y, rect->y) && PxMath::equal(width, rect->width) &&
              PxMath::equal(height, rect->height);
  rect->putWeak();
  return same;
}

bool PxRect::containsPoint(PxBasePoint* point) {
  pxNeed(point);
  bool in = PxMath::pointInPxRect(point->x, point->y, this);
  point->putWeak();
  return in;
}

// The comparisons are strict, so rectangles that only touch do not overlap: one spanning 0 to 10
// and one starting at 10 give false.
bool PxRect::overlaps(PxRect* rect) {
  pxNeed(rect);
  bool result = rect->get_right() > x && rect->x < get_right() && rect->get_bottom() > y && rect->y < get_bottom();
  rect->putWeak();
  return result;
}

// (0, 0, 10, 10) joined with (20, 5, 10, 10) gives (0, 0, 30, 15). An empty rectangle still counts
// by its position, so joining one at 0, 0 stretches the result to the origin.
PxRect* PxRect::union_(PxRect* rect) {
  pxNeed(rect);
  double minX = nanMin(x, rect->x), minY = nanMin(y, rect->y);
  double maxX = nanMax(get_right(), rect->get_right()), maxY = nanMax(get_bottom(), rect->get_bottom());
  rect->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

PxRect* PxRect::unionWithPoint(PxBasePoint* point) {
  pxNeed(point);
  double minX = nanMin(x, point->x), minY = nanMin(y, point->y);
  double maxX = nanMax(get_right(), point->x), maxY = nanMax(get_bottom(), point->y);
  point->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

// Replaces the old bounds, and the points may be any two opposite corners: (8, 2) and (3, 6) give
// (3, 2, 5, 4).
PxRect* PxRect::fromTwoPoints(PxBasePoint* p1, PxBasePoint* p2) {
  pxNeed(p1);
  pxNeed(p2);
  double minX = nanMin(p1->x, p2->x), minY = nanMin(p1->y, p2->y);
  double maxX = nanMax(p1->x, p2->x), maxY = nanMax(p1->y, p2->y);
  p1->putWeak();
  p2->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

// Takes the larger of the near edges and the smaller of the far ones: (0, 0, 10, 10) with (6, 4,
// 10, 10) gives (6, 4, 4, 6). Edges that only touch count as no intersection.
rt::Ref<PxRect> PxRect::intersection(PxRect* rect, PxRect* result) {
  pxNeed(rect);
  rt::Ref<PxRect> out = result ? rt::Ref<PxRect>(result) : get();
  double x0 = x < rect->x ? rect->x : x;
  double x1 = get_right() > rect->get_right() ? rect->get_right() : get_right();
  if (x1 <= x0) {
    rect->putWeak();
    return out;
  }
  double y0 = y < rect->y ? rect->y : y;
  double y1 = get_bottom() > rect->get_bottom() ? rect->get_bottom() : get_bottom();
  if (y1 <= y0) {
    rect->putWeak();
    return out;
  }
  rect->putWeak();
  out->set(x0, y0, x1 - x0, y1 - y0);
  return out;
}

// The origin is relative to this rectangle's top left corner, which is also the pivot when none is
// given.
rt::Ref<PxRect> PxRect::getRotatedBounds(double degrees, PxBasePoint* origin, PxRect* result) {
  PxPoint o = origin ? PxPoint(origin) : PxBasePoint::weak(0, 0);
  rt::Ref<PxRect> out = result ? rt::Ref<PxRect>(result) : get();
  degrees = std::fmod(degrees, 360);
  if (degrees == 0) {
    o->putWeak();
    out->set(x, y, width, height);
    return out;
  }
  // fmod keeps the sign, so -90 arrives here as -90 and becomes 270, ready for the quadrant tests.
  if (degrees < 0) degrees += 360;
  double radians = (std::numbers::pi / 180) * degrees;
  double c = std::cos(radians), s = std::sin(radians);
  double ox = o->x, oy = o->y;
  double L = -ox, T = -oy, R = width - ox, B = height - oy;
  double nx, ny;
  // The corner that ends up leftmost or topmost changes with the quadrant. At 90 degrees a 10 by 4
  // rectangle at 0, 0 takes the second branch: x is -4, y is 0, and the size becomes 4 by 10.
  if (degrees < 90) {
    nx = x + ox + c * L - s * B;
    ny = y + oy + s * L + c * T;
  } else if (degrees < 180) {
    nx = x + ox + c * R - s * B;
    ny = y + oy + s * L + c * B;
  } else if (degrees < 270) {
    nx = x + ox + c * R - s * T;
    ny = y + oy + s * R + c * B;
  } else {
    nx = x + ox + c * L - s * T;
    ny = y + oy + s * R + c * T;
  }
  // The result may be this very rectangle, so the old size is saved before the writes below.
  double w = width, h = height;
  out->x = nx;
  out->y = ny;
  double newHeight = std::abs(h * c) + std::abs(w * s);
  out->width = std::abs(h * s) + std::abs(w * c);
  out->height = newHeight;
  o->putWeak();
  return out;
}

// Position and size are rounded separately, so the right edge can differ from its own rounding: x
// 0.6 and width 1.6 become 1 and 2, ending at 3 rather than 2.
PxRect* PxRect::round() { return set(pxRoundInt(x), pxRoundInt(y), pxRoundInt(width), pxRoundInt(height)); }
PxRect* PxRect::floor() { return set(pxFloorInt(x), pxFloorInt(y), pxFloorInt(width), pxFloorInt(height)); }
PxRect* PxRect::ceil() { return set(pxCeilInt(x), pxCeilInt(y), pxCeilInt(width), pxCeilInt(height)); }

std::string PxRect::toString() const {
  using rt::Value;
  return PxStringUtil::getDebugString({LabelValuePair::weak("x", Value(x)), LabelValuePair::weak("y", Value(y)),
                                       LabelValuePair::weak("w", Value(width)), LabelValuePair::weak("h", Value(height))});
}

RT_REFLECT(PxRect, "pixie.math.PxRect") {
  using rt::Value;
  const Value z(0.0), none;
  c.field("x", &PxRect::x)
      .field("y", &PxRect::y)
      .field("width", &PxRect::width)
      .field("height", &PxRect::height)
      .property("left", &PxRect::get_left, &PxRect::set_left)
      .property("right", &PxRect::get_right, &PxRect::set_right)
      .property("top", &PxRect::get_top, &PxRect::set_top)
      .property("bottom", &PxRect::get_bottom, &PxRect::set_bottom)
      .readonly("isEmpty", &PxRect::get_isEmpty)
      .field("_weak", &PxRect::_weak)
      .field("_inPool", &PxRect::_inPool)
      .method("set", &PxRect::set, {z, z, z, z})
      .method("setPosition", &PxRect::setPosition, {z, z})
      .method("setSize", &PxRect::setSize, {z, z})
      .method("offset", &PxRect::offset, {z, z})
      .method("put", &PxRect::put)
      .method("putWeak", &PxRect::putWeak)
      .method("destroy", &PxRect::destroy)
      .method("copyFrom", &PxRect::copyFrom)
      .method("copyTo", &PxRect::copyTo)
      .method("copyFromFlash", &PxRect::copyFromFlash)
      .method("copyToFlash", &PxRect::copyToFlash, {none})
      .method("equals", &PxRect::equals)
      .method("containsPoint", &PxRect::containsPoint)
      .method("overlaps", &PxRect::overlaps)
      .method("union", &PxRect::union_)
      .method("unionWithPoint", &PxRect::unionWithPoint)
      .method("fromTwoPoints", &PxRect::fromTwoPoints)
      .method("intersection", &PxRect::intersection, {none})
      .method("getRotatedBounds", &PxRect::getRotatedBounds, {none, none})
      .method("round", &PxRect::round)
      .method("floor", &PxRect::floor)
      .method("ceil", &PxRect::ceil)
      .method("toString", &PxRect::toString)
      .staticMethod("get", &PxRect::get, {z, z, z, z})
      .staticMethod("weak", &PxRect::weak, {z, z, z, z})
      .constructor<double, double, double, double>({z, z, z, z});
}

}  // namespace pixie
