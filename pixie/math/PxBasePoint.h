// PxBasePoint: the pooled 2D point behind every position, velocity, scale,
// offset and direction of the engine, with the vector operations of the point
// type.
//
// Pool contract: `get` / `weak` take a point from a class-wide last-in,
// first-out pool; `put` returns it (a second `put` is ignored). A weak point
// goes back to the pool after being passed to one operation that releases its
// arguments: such operations call `putWeak` on each point argument once they
// have read it. An operation never releases the point it is called on or the
// point it returns. Point arguments are borrowed: null raises rt::NullReference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxPool.h"
#include "runtime/Exception.h"
#include "runtime/Object.h"

namespace prism {
class Matrix;
class Point;
}  // namespace prism

namespace pixie {

class PxPoint;
class PxRect;

class PX_PIXIE_API PxBasePoint : public rt::Object, public IPxPooled {
  RT_CLASS(PxBasePoint, rt::Object)

 public:
  explicit PxBasePoint(double x = 0, double y = 0);

  double x = 0;
  double y = 0;
  bool _weak = false;
  bool _inPool = false;

  // Pool. The free points, most recently returned last.
  static PxPool<PxBasePoint>& pool();
  // The class-wide scratch points (0 to 2) of the line, pivot, normalising
  // and bounce operations: never pooled.
  static PxBasePoint* scratchPoint(int32_t i);
  static PxPoint get(double x = 0, double y = 0);
  static PxPoint weak(double x = 0, double y = 0);

  // Virtual operations (a callback point overrides all five).
  virtual PxBasePoint* set(double x = 0, double y = 0);
  void put() override;
  void destroy() override {}
  virtual double set_x(double v) { return x = v; }
  virtual double set_y(double v) { return y = v; }
  double get_x() const { return x; }
  double get_y() const { return y; }
  void putWeak() {
    if (_weak) put();
  }
  bool equals(PxBasePoint* p);
  std::string toString() const override;

  static constexpr double EPSILON = 1e-7;
  static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;

  // Properties.
  double get_length() const;
  double set_length(double v);
  double get_lengthSquared() const { return x * x + y * y; }
  double get_radians() const;
  double set_radians(double r);
  double get_degrees() const;
  double set_degrees(double d);
  double get_dx() const;
  double get_dy() const;
  double get_rx() const { return -y; }
  double get_ry() const { return x; }
  double get_lx() const { return y; }
  double get_ly() const { return -x; }

  // Changes in place; each returns this point.
  PxBasePoint* add(double dx = 0, double dy = 0);
  PxBasePoint* addPoint(PxBasePoint* p);
  PxBasePoint* subtract(double dx = 0, double dy = 0);
  PxBasePoint* subtractPoint(PxBasePoint* p);
  PxBasePoint* scale(double kx, std::optional<double> ky = std::nullopt);
  PxBasePoint* scalePoint(PxBasePoint* p);
  PxBasePoint* copyFrom(PxBasePoint* p);
  PxBasePoint* copyFromFlash(prism::Point* q);
  PxBasePoint* negate();
  PxBasePoint* zero();
  PxBasePoint* floor();
  PxBasePoint* ceil();
  PxBasePoint* round();
  PxBasePoint* normalize();
  PxBasePoint* truncate(double max);
  PxBasePoint* rotateByRadians(double r);
  PxBasePoint* rotateByDegrees(double d);
  PxBasePoint* rotateWithTrig(double sin, double cos);
  PxBasePoint* pivotRadians(PxBasePoint* pivot, double r);
  PxBasePoint* pivotDegrees(PxBasePoint* pivot, double d);
  PxBasePoint* rotate(PxBasePoint* pivot, double d) { return pivotDegrees(pivot, d); }
  PxBasePoint* setPolarRadians(double length, double r);
  PxBasePoint* setPolarDegrees(double length, double d);
  PxBasePoint* transform(prism::Matrix* m);
  PxBasePoint* bounce(PxBasePoint* normal, double bounceCoeff = 1);
  PxBasePoint* bounceWithFriction(PxBasePoint* normal, double bounceCoeff = 1, double friction = 0);

  // New points: the given output point, or a fresh pooled one the caller owns.
  PxPoint clone(PxBasePoint* result = nullptr);
  PxPoint copyTo(PxBasePoint* p = nullptr);
  PxPoint addNew(PxBasePoint* p);
  PxPoint subtractNew(PxBasePoint* p);
  PxPoint scaleNew(double k);
  PxPoint negateNew();
  PxPoint leftNormal(PxBasePoint* result = nullptr);
  PxPoint rightNormal(PxBasePoint* result = nullptr);
  PxPoint projectTo(PxBasePoint* v, PxBasePoint* proj = nullptr);
  PxPoint projectToNormalized(PxBasePoint* v, PxBasePoint* proj = nullptr);
  PxPoint projectToNormalizedWeak(PxBasePoint* v, PxBasePoint* proj = nullptr);
  PxPoint findIntersection(PxBasePoint* a, PxBasePoint* b, PxBasePoint* v, PxBasePoint* intersection = nullptr);
  PxPoint findIntersectionInBounds(PxBasePoint* a, PxBasePoint* b, PxBasePoint* v,
                                   PxBasePoint* intersection = nullptr);

  // Exchange with the renderer's point (written directly).
  rt::Ref<prism::Point> copyToFlash(prism::Point* q = nullptr);
  prism::Point* addToFlash(prism::Point* q);
  prism::Point* subtractFromFlash(prism::Point* q);

  // Numbers.
  double distanceTo(PxBasePoint* p);
  double dist(PxBasePoint* p) { return distanceTo(p); }
  double distSquared(PxBasePoint* p);
  double dotProduct(PxBasePoint* p);
  double dot(PxBasePoint* p) { return dotProduct(p); }
  double dotProductWeak(PxBasePoint* p);
  double dotProdWithNormalizing(PxBasePoint* p);
  double crossProductLength(PxBasePoint* p);
  double crossProductLengthWeak(PxBasePoint* p);
  double perpProduct(PxBasePoint* p);
  double perpProductWeak(PxBasePoint* p);
  double ratio(PxBasePoint* a, PxBasePoint* b, PxBasePoint* v);
  double ratioWeak(PxBasePoint* a, PxBasePoint* b, PxBasePoint* v);
  double radiansTo(PxBasePoint* p);
  double radiansFrom(PxBasePoint* p);
  double degreesTo(PxBasePoint* p);
  double degreesFrom(PxBasePoint* p);
  double radiansBetween(PxBasePoint* p);
  double degreesBetween(PxBasePoint* p);
  double angleBetween(PxBasePoint* p);
  int32_t sign(PxBasePoint* a, PxBasePoint* b);

  // Tests.
  bool isZero() const;
  bool isValid() const;
  bool isNormalized() const;
  bool isParallel(PxBasePoint* p);
  bool isParallelWeak(PxBasePoint* p);
  bool isPerpendicular(PxBasePoint* p);
  bool inCoords(double rx, double ry, double width, double height) const;
  bool inRect(PxRect* rect) const;

  // Operator forms: results are fresh pooled points; compound forms change
  // and return their left operand.
  static PxPoint plusOp(PxBasePoint* a, PxBasePoint* b);
  static PxPoint minusOp(PxBasePoint* a, PxBasePoint* b);
  static PxPoint scaleOp(PxBasePoint* a, double k);
  static PxPoint divideOp(PxBasePoint* a, double k);
  static PxBasePoint* plusEqualOp(PxBasePoint* a, PxBasePoint* b);
  static PxBasePoint* minusEqualOp(PxBasePoint* a, PxBasePoint* b);
  static PxBasePoint* scaleEqualOp(PxBasePoint* a, double k);
  static PxPoint plusFlashOp(PxBasePoint* a, prism::Point* q);
  static PxPoint minusFlashOp(PxBasePoint* a, prism::Point* q);
  static PxPoint minusFlashOp2(prism::Point* q, PxBasePoint* b);
  static PxBasePoint* plusEqualFlashOp(PxBasePoint* a, prism::Point* q);
  static PxBasePoint* minusEqualFlashOp(PxBasePoint* a, prism::Point* q);

 protected:
  // x then y through the setters; not the virtual both-coordinates `set`.
  void setXY(double nx, double ny) {
    set_x(nx);
    set_y(ny);
  }
};

// Throws rt::NullReference for a null object argument.
template <class T>
inline T* pxNeed(T* p) {
  if (!p) throw rt::NullReference();
  return p;
}

}  // namespace pixie

#include "pixie/math/PxPoint.h"
