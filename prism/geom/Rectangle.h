// Rectangle: an axis-aligned area, top-left corner and size.
#pragma once

#include <string>

#include "prism/geom/Point.h"

namespace prism {

// Only position and size are stored; the right and bottom edges are worked out on each read. Sizes
// are not kept positive, so code that needs a real area has to ask isEmpty first.
class PX_PRISM_API Rectangle : public rt::Object {
  RT_CLASS(Rectangle, rt::Object)

 public:
  Rectangle(double x = 0, double y = 0, double width = 0, double height = 0) : x(x), y(y), width(width), height(height) {}
  double x, y, width, height;

  double get_left() const { return x; }
  // The right edge stays where it is, so width must change while x still has its old value: x 10,
  // width 20 and v 15 give width 15, with right still 30.
  double set_left(double v) { width -= v - x; return x = v; }
  double get_right() const { return x + width; }
  // Only the width changes; a v left of x makes it negative.
  double set_right(double v) { width = v - x; return v; }
  double get_top() const { return y; }
  double set_top(double v) { height -= v - y; return y = v; }
  double get_bottom() const { return y + height; }
  double set_bottom(double v) { height = v - y; return v; }
  // A new point on each call, so changing it does not move the rectangle.
  rt::Ref<Point> get_topLeft() const { return rt::make<Point>(x, y); }
  rt::Ref<Point> get_bottomRight() const { return rt::make<Point>(x + width, y + height); }
  rt::Ref<Point> get_size() const { return rt::make<Point>(width, height); }

  rt::Ref<Rectangle> clone() const { return rt::make<Rectangle>(x, y, width, height); }
  // Left and top edges are inside, right and bottom are not, so a point on the border between two
  // adjoining rectangles is in just one of them.
  bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool containsPoint(const Point* p) const { return p && contains(p->x, p->y); }
  bool containsRect(const Rectangle* r) const;
  void copyFrom(const Rectangle* r) { if (r) setTo(r->x, r->y, r->width, r->height); }
  bool equals(const Rectangle* r) const { return r && r->x == x && r->y == y && r->width == width && r->height == height; }
  // dx goes on each side: x 10, width 20 and dx 2 give x 8 and width 24. Negative values shrink.
  void inflate(double dx, double dy) { x -= dx; width += dx * 2; y -= dy; height += dy * 2; }
  void inflatePoint(const Point* p) { if (p) inflate(p->x, p->y); }
  rt::Ref<Rectangle> intersection(const Rectangle* r) const;
  bool intersects(const Rectangle* r) const;
  bool isEmpty() const { return width <= 0 || height <= 0; }
  void offset(double dx, double dy) { x += dx; y += dy; }
  void offsetPoint(const Point* p) { if (p) offset(p->x, p->y); }
  void setEmpty() { x = y = width = height = 0; }
  void setTo(double nx, double ny, double w, double h) { x = nx; y = ny; width = w; height = h; }
  rt::Ref<Rectangle> union_(const Rectangle* r) const;
  // Grows this rectangle to hold the other (an empty one counts as nothing).
  void expandTo(double l, double t, double r, double b);
  std::string toString() const override;
};

}  // namespace prism
