/*
 * Holds the longer point operations and registers the type for scripts. distance and interpolate
 * accept null and then give 0 or a new point at the origin, while normalize changes the point in
 * place.
 */
#include "prism/geom/Point.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Value.h"

namespace prism {

RT_REFLECT(Point, "prism.geom.Point") {
  c.field("x", &Point::x)
      .field("y", &Point::y)
      .readonly("length", &Point::get_length)
      .method("add", &Point::add)
      .method("subtract", &Point::subtract)
      .method("clone", &Point::clone)
      .method("copyFrom", &Point::copyFrom)
      .method("equals", &Point::equals)
      .method("normalize", &Point::normalize)
      .method("offset", &Point::offset)
      .method("setTo", &Point::setTo)
      .staticMethod("distance", &Point::distance)
      .staticMethod("interpolate", &Point::interpolate)
      .staticMethod("polar", &Point::polar)
      .constructor<double, double>({rt::Value(0.0), rt::Value(0.0)});
}

void Point::normalize(double thickness) {
  double len = get_length();
  // A zero vector has no direction and would divide by zero, so it stays as it is. Otherwise (3,
  // 4) with thickness 10 becomes (6, 8).
  if (len == 0) return;
  x = x / len * thickness;
  y = y / len * thickness;
}

std::string Point::toString() const { return "(x=" + rt::floatToString(x) + ", y=" + rt::floatToString(y) + ")"; }

double Point::distance(const Point* a, const Point* b) {
  if (!a || !b) return 0;
  return std::hypot(a->x - b->x, a->y - b->y);
}

rt::Ref<Point> Point::interpolate(const Point* a, const Point* b, double f) {
  if (!a || !b) return rt::make<Point>();
  // With a at x = 10, b at x = 0 and f = 0.25, the new x is 2.5.
  return rt::make<Point>(b->x + f * (a->x - b->x), b->y + f * (a->y - b->y));
}

}  // namespace prism
