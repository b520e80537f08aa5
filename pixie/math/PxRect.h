// PxRect: the engine's pooled axis-aligned rectangle (hit boxes, bounds, clip
// and frame rectangles, quad-tree cells).
//
// The pool and weak-rectangle rules are those of points (PxBasePoint.h): an
// operation that releases a rectangle or point argument calls its `putWeak`
// once it has read it; it never releases this rectangle or its result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pixie/math/PxBasePoint.h"
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxPool.h"
#include "runtime/Object.h"

namespace prism {
class Rectangle;
}  // namespace prism

namespace pixie {

class PX_PIXIE_API PxRect : public rt::Object, public IPxPooled {
  RT_CLASS(PxRect, rt::Object)

 public:
  explicit PxRect(double x = 0, double y = 0, double width = 0, double height = 0)
      : x(x), y(y), width(width), height(height) {}

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool _weak = false;
  bool _inPool = false;

  static PxPool<PxRect>& _pool();
  static rt::Ref<PxRect> get(double x = 0, double y = 0, double width = 0, double height = 0);
  static rt::Ref<PxRect> weak(double x = 0, double y = 0, double width = 0, double height = 0);

  double get_left() const { return x; }
  double set_left(double v);
  double get_right() const { return x + width; }
  double set_right(double v);
  double get_top() const { return y; }
  double set_top(double v);
  double get_bottom() const { return y + height; }
  double set_bottom(double v);
  bool get_isEmpty() const { return width == 0 || height == 0; }

  PxRect* set(double x = 0, double y = 0, double width = 0, double height = 0);
  PxRect* setPosition(double x = 0, double y = 0);
  PxRect* setSize(double width = 0, double height = 0);
  PxRect* offset(double dx = 0, double dy = 0);
  void put() override;
  void putWeak() {
    if (_weak) put();
  }
  void destroy() override {}
  PxRect* copyFrom(PxRect* rect);
  PxRect* copyTo(PxRect* rect);
  PxRect* copyFromFlash(prism::Rectangle* rect);
  rt::Ref<prism::Rectangle> copyToFlash(prism::Rectangle* rect = nullptr);
  bool equals(PxRect* rect);
  bool containsPoint(PxBasePoint* point);
  bool overlaps(PxRect* rect);
  PxRect* union_(PxRect* rect);
  PxRect* unionWithPoint(PxBasePoint* point);
  PxRect* fromTwoPoints(PxBasePoint* point1, PxBasePoint* point2);
  rt::Ref<PxRect> intersection(PxRect* rect, PxRect* result = nullptr);
  rt::Ref<PxRect> getRotatedBounds(double degrees, PxBasePoint* origin = nullptr, PxRect* result = nullptr);
  PxRect* round();
  PxRect* floor();
  PxRect* ceil();
  std::string toString() const override;
};

}  // namespace pixie
