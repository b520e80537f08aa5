// PxEase: the engine's named easing curves.
//
// An easing function maps the linear progress of a tween cycle (normally 0 to
// 1) to an eased progress. Inputs are never clamped: every curve is its
// formula, and back, elastic, circ and expo may leave 0..1 or give NaN.
// The class-level constants are read on every call, so a script that changes
// one (say ELASTIC_PERIOD) reshapes the curves from the next call on.
//
// Scripts reach each curve by name both as a method (`PxEase.quadOut(0.5)`)
// and as a function value (`PxEase.quadOut`); the value read by name is the
// same object as `PxEase::func(&PxEase::quadOut)`, and tweens recognise it and
// call the C++ function directly instead of going through the function value.
#pragma once

#include <string_view>

#include "runtime/Function.h"

namespace pixie {

using EaseFunction = double (*)(double);

class PX_PIXIE_API PxEase {
  RT_STATIC_CLASS(PxEase)

  static double PI2;
  static double B1, B2, B3, B4, B5, B6;
  static double ELASTIC_AMPLITUDE;
  static double ELASTIC_PERIOD;

  static double linear(double t);
  static double quadIn(double t);
  static double quadOut(double t);
  static double quadInOut(double t);
  static double cubeIn(double t);
  static double cubeOut(double t);
  static double cubeInOut(double t);
  static double quartIn(double t);
  static double quartOut(double t);
  static double quartInOut(double t);
  static double quintIn(double t);
  static double quintOut(double t);
  static double quintInOut(double t);
  static double smoothStepIn(double t);
  static double smoothStepOut(double t);
  static double smoothStepInOut(double t);
  static double smootherStepIn(double t);
  static double smootherStepOut(double t);
  static double smootherStepInOut(double t);
  static double sineIn(double t);
  static double sineOut(double t);
  static double sineInOut(double t);
  static double bounceIn(double t);
  static double bounceOut(double t);
  static double bounceInOut(double t);
  static double circIn(double t);
  static double circOut(double t);
  static double circInOut(double t);
  static double expoIn(double t);
  static double expoOut(double t);
  static double expoInOut(double t);
  static double backIn(double t);
  static double backOut(double t);
  static double backInOut(double t);
  static double elasticIn(double t);
  static double elasticOut(double t);
  static double elasticInOut(double t);

  // The function value of a named curve (one shared object per curve), or
  // null for a function that is not one of the curves above.
  static rt::Ref<rt::Function> func(EaseFunction f);
  // The function value of the curve with that exact name, or null.
  static rt::Ref<rt::Function> byName(std::string_view name);
  // The C++ curve behind a function value made by func/byName, or null for
  // any other function (a script's own curve).
  static EaseFunction resolve(const rt::Function* f) noexcept;
};

}  // namespace pixie
