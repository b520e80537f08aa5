// PxPoint: the handle through which engine, game and scripts pass points.
//
// One pointer wide; copying a PxPoint copies the reference, never the point.
// It converts to PxBasePoint* wherever an operation takes a point argument.
#pragma once

#include <cstddef>
#include <utility>

#include "pixie/math/PxBasePoint.h"
#include "runtime/Traits.h"

namespace pixie {

class PX_PIXIE_API PxPoint {
 public:
  RT_STATIC_CLASS(PxPoint)

  PxPoint() noexcept = default;
  PxPoint(std::nullptr_t) noexcept {}
  PxPoint(PxBasePoint* p) noexcept : p_(p) {}
  PxPoint(rt::Ref<PxBasePoint> r) noexcept : p_(std::move(r)) {}

  static PxPoint get(double x = 0, double y = 0) { return PxBasePoint::get(x, y); }
  static PxPoint weak(double x = 0, double y = 0) { return PxBasePoint::weak(x, y); }
  static constexpr double EPSILON = PxBasePoint::EPSILON;
  static constexpr double EPSILON_SQUARED = PxBasePoint::EPSILON_SQUARED;

  // The class-level names shared by "pixie.math.PxPoint" and
  // "pixie.math.PxBasePoint": creation, constants and the operator forms.
  // Only binding lists call it, and they see runtime/ClassBuilder.h.
  template <class C>
  static void bindStatics(rt::ClassBuilder<C>& c) {
    static const double eps = EPSILON, eps2 = EPSILON_SQUARED;
    const rt::Value z(0.0);
    c.staticMethod("get", &PxBasePoint::get, {z, z})
        .staticMethod("weak", &PxBasePoint::weak, {z, z})
        .staticField("EPSILON", &eps)
        .staticField("EPSILON_SQUARED", &eps2)
        .staticProperty("_point1", [] { return rt::Ref<PxBasePoint>(PxBasePoint::scratchPoint(0)); }, nullptr)
        .staticProperty("_point2", [] { return rt::Ref<PxBasePoint>(PxBasePoint::scratchPoint(1)); }, nullptr)
        .staticProperty("_point3", [] { return rt::Ref<PxBasePoint>(PxBasePoint::scratchPoint(2)); }, nullptr)
        .staticMethod("plusOp", &PxBasePoint::plusOp)
        .staticMethod("minusOp", &PxBasePoint::minusOp)
        .staticMethod("scaleOp", &PxBasePoint::scaleOp, {z})
        .staticMethod("divideOp", &PxBasePoint::divideOp, {z})
        .staticMethod("plusEqualOp", &PxBasePoint::plusEqualOp)
        .staticMethod("minusEqualOp", &PxBasePoint::minusEqualOp)
        .staticMethod("scaleEqualOp", &PxBasePoint::scaleEqualOp, {z})
        .staticMethod("plusFlashOp", &PxBasePoint::plusFlashOp)
        .staticMethod("minusFlashOp", &PxBasePoint::minusFlashOp)
        .staticMethod("minusFlashOp2", &PxBasePoint::minusFlashOp2)
        .staticMethod("plusEqualFlashOp", &PxBasePoint::plusEqualFlashOp)
        .staticMethod("minusEqualFlashOp", &PxBasePoint::minusEqualFlashOp);
  }

  PxBasePoint* operator->() const noexcept { return p_.get(); }
  PxBasePoint& operator*() const noexcept { return *p_; }
  operator PxBasePoint*() const noexcept { return p_.get(); }
  PxBasePoint* ptr() const noexcept { return p_.get(); }
  const rt::Ref<PxBasePoint>& ref() const noexcept { return p_; }
  rt::Ref<PxBasePoint>& handle() noexcept { return p_; }
  explicit operator bool() const noexcept { return bool(p_); }
  bool operator==(const PxPoint& o) const noexcept { return p_ == o.p_; }
  bool operator==(std::nullptr_t) const noexcept { return !p_; }

  // The point type's own `set`: x then y through the setters (a callback
  // point reports each coordinate, not the both-coordinates change).
  PxPoint& set(double x = 0, double y = 0) {
    p_->set_x(x);
    p_->set_y(y);
    return *this;
  }

 private:
  rt::Ref<PxBasePoint> p_;
};

inline PxPoint operator+(const PxPoint& a, const PxPoint& b) { return PxBasePoint::plusOp(a, b); }
inline PxPoint operator-(const PxPoint& a, const PxPoint& b) { return PxBasePoint::minusOp(a, b); }
inline PxPoint operator*(const PxPoint& a, double k) { return PxBasePoint::scaleOp(a, k); }
inline PxPoint operator/(const PxPoint& a, double k) { return PxBasePoint::divideOp(a, k); }
inline const PxPoint& operator+=(const PxPoint& a, const PxPoint& b) { PxBasePoint::plusEqualOp(a, b); return a; }
inline const PxPoint& operator-=(const PxPoint& a, const PxPoint& b) { PxBasePoint::minusEqualOp(a, b); return a; }
inline const PxPoint& operator*=(const PxPoint& a, double k) { PxBasePoint::scaleEqualOp(a, k); return a; }

}  // namespace pixie

template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::PxPoint> {
  static pixie::PxPoint from(const Value& v) { return ValueTraits<Ref<pixie::PxBasePoint>>::from(v); }
  static Value to(const pixie::PxPoint& p) { return Value(p.ref()); }
  static const char* name() { return ValueTraits<Ref<pixie::PxBasePoint>>::name(); }
};
