/*
 * Tests and combines rectangles by turning position and size into edges, comparing those and
 * turning them back into a size. intersection and union_ return new rectangles and leave both
 * operands alone. expandTo changes its rectangle in place and does the growing for union_, which
 * calls it on a clone.
 */
#include "prism/geom/Rectangle.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"
#include "runtime/Value.h"

namespace prism {

RT_REFLECT(Rectangle, "prism.geom.Rectangle") {
  c.field("x", &Rectangle::x)
      .field("y", &Rectangle::y)
      .field("width", &Rectangle::width)
      .field("height", &Rectangle::height)
      .property("left", &Rectangle::get_left, &Rectangle::set_left)
      .property("right", &Rectangle::get_right, &Rectangle::set_right)
      .property("top", &Rectangle::get_top, &Rectangle::set_top)
      .property("bottom", &Rectangle::get_bottom, &Rectangle::set_bottom)
      .readonly("topLeft", &Rectangle::get_topLeft)
      .readonly("bottomRight", &Rectangle::get_bottomRight)
      .readonly("size", &Rectangle::get_size)
      .method("clone", &Rectangle::clone)
      .method("contains", &Rectangle::contains)
      .method("containsPoint", &Rectangle::containsPoint)
      .method("containsRect", &Rectangle::containsRect)
      .method("copyFrom", &Rectangle::copyFrom)
      .method("equals", &Rectangle::equals)
      .method("inflate", &Rectangle::inflate)
      .method("inflatePoint", &Rectangle::inflatePoint)
      .method("intersection", &Rectangle::intersection)
      .method("intersects", &Rectangle::intersects)
      .method("isEmpty", &Rectangle::isEmpty)
      .method("offset", &Rectangle::offset)
      .method("offsetPoint", &Rectangle::offsetPoint)
      .method("setEmpty", &Rectangle::setEmpty)
      .method("setTo", &Rectangle::setTo)
      .method("union", &Rectangle::union_)
      .constructor<double, double, double, double>({rt::Value(0.0), rt::Value(0.0), rt::Value(0.0), rt::Value(0.0)});
}

bool Rectangle::containsRect(const Rectangle* r) const {
  // An empty rectangle is never contained, even when its corner lies inside.
  if (!r || r->isEmpty()) return false;
  return r->x >= x && r->y >= y && r->x + r->width <= x + width && r->y + r->height <= y + height;
}

rt::Ref<Rectangle> Rectangle::intersection(const Rectangle* r) const {
  if (!r) return rt::make<Rectangle>();
  double l = std::max(x, r->x), t = std::max(y, r->y);
  double rr = std::min(x + width, r->x + r->width), b = std::min(y + height, r->y + r->height);
  // Areas that only touch have no overlap: 0 .. 10 and 10 .. 20 give l = rr = 10, and the result
  // is an empty rectangle at (0, 0), not at the place of contact.
  if (rr <= l || b <= t) return rt::make<Rectangle>();
  return rt::make<Rectangle>(l, t, rr - l, b - t);
}

bool Rectangle::intersects(const Rectangle* r) const {
  if (!r) return false;
  // The strict comparison agrees with intersection, so touching edges give false.
  return std::max(x, r->x) < std::min(x + width, r->x + r->width) &&
         std::max(y, r->y) < std::min(y + height, r->y + r->height);
}

rt::Ref<Rectangle> Rectangle::union_(const Rectangle* r) const {
  // An empty side must not pull the union towards its position, so the other one is returned as a
  // clone.
  if (!r || r->isEmpty()) return clone();
  if (isEmpty()) return r->clone();
  auto u = clone();
  u->expandTo(r->x, r->y, r->x + r->width, r->y + r->height);
  return u;
}

void Rectangle::expandTo(double l, double t, double r, double b) {
  if (r <= l && b <= t) return;
  // An empty rectangle takes over the new area, otherwise its own x and y would stretch the
  // result.
  if (isEmpty()) { setTo(l, t, r - l, b - t); return; }
  // The edges come from the old values before setTo replaces them. A rectangle of 0 .. 10 both
  // ways, grown by 5 .. 20 across and 5 .. 8 down, gets width 20 and height 10.
  double nl = std::min(x, l), nt = std::min(y, t), nr = std::max(x + width, r), nb = std::max(y + height, b);
  setTo(nl, nt, nr - nl, nb - nt);
}

std::string Rectangle::toString() const {
  return "(x=" + rt::floatToString(x) + ", y=" + rt::floatToString(y) + ", width=" + rt::floatToString(width) +
         ", height=" + rt::floatToString(height) + ")";
}

}  // namespace prism
