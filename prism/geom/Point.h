// Point: a position or offset in two dimensions.
#pragma once

#include <cmath>
#include <string>

#include "runtime/Object.h"

namespace prism {

// Two plain doubles with no limits on them. add, subtract, clone and polar return new points,
// while offset, setTo, copyFrom and normalize change this one.
class PX_PRISM_API Point : public rt::Object {
  RT_CLASS(Point, rt::Object)

 public:
  Point(double x = 0, double y = 0) : x(x), y(y) {}
  double x, y;

  double get_length() const { return std::sqrt(x * x + y * y); }
  // A null v counts as (0, 0), so the result then equals this point.
  rt::Ref<Point> add(const Point* v) const { return rt::make<Point>(x + (v ? v->x : 0), y + (v ? v->y : 0)); }
  rt::Ref<Point> subtract(const Point* v) const { return rt::make<Point>(x - (v ? v->x : 0), y - (v ? v->y : 0)); }
  rt::Ref<Point> clone() const { return rt::make<Point>(x, y); }
  void copyFrom(const Point* p) { if (p) { x = p->x; y = p->y; } }
  // Exact comparison with no tolerance; null is never equal, and neither is a point that holds a
  // NaN.
  bool equals(const Point* p) const { return p && p->x == x && p->y == y; }
  void normalize(double thickness);
  void offset(double dx, double dy) { x += dx; y += dy; }
  void setTo(double nx, double ny) { x = nx; y = ny; }
  std::string toString() const override;

  static double distance(const Point* a, const Point* b);
  // f = 1 gives a, f = 0 gives b.
  static rt::Ref<Point> interpolate(const Point* a, const Point* b, double f);
  // angle is in radians: pi / 2 points along +y.
  static rt::Ref<Point> polar(double len, double angle) { return rt::make<Point>(len * std::cos(angle), len * std::sin(angle)); }
};

}  // namespace prism
