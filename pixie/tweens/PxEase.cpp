/*
 * Computes the easing formulas and wraps each one in a single shared function object that scripts
 * can call. One table pairs every curve's name with its C++ function; lookups by pointer or by
 * name search it and share the object made on first use for that row. The way back, from function
 * object to plain C++ pointer, is a type check that lets PxTween skip the script call. Script
 * registration walks the same table, so a row there is what makes a curve visible to scripts and
 * lookups.
 */
#include "pixie/tweens/PxEase.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double BOUNCE = 7.5625;
constexpr double BACK = 1.70158;
constexpr double BACK1 = 2.70158;  // 1 + BACK, as the curves write it

// A curve as a function value: callable by scripts, and known to tweens.
class EaseFunctionValue final : public rt::Function {
 public:
  EaseFunctionValue(EaseFunction f, const char* name) : fn(f), name_(name) {}
  // A call without arguments evaluates the curve at 0, and arguments after the first are ignored.
  rt::Value call(rt::Args args) override {
    return rt::Value(fn(args.empty() ? 0.0 : rt::ValueTraits<double>::from(args[0])));
  }
  std::string toString() const override { return std::string("<function PxEase.") + name_ + ">"; }
  const EaseFunction fn;

 private:
  // The text is not copied, so it must outlive this object; the literals in kCurves do.
  const char* name_;
};

struct Curve {
  const char* name;
  EaseFunction fn;
};

// A row's index is also its slot in curveValue and is captured by the script getters, so the table
// must stay constant while running.
constexpr Curve kCurves[] = {
    {"linear", &PxEase::linear},
    {"quadIn", &PxEase::quadIn},
    {"quadOut", &PxEase::quadOut},
    {"quadInOut", &PxEase::quadInOut},
    {"cubeIn", &PxEase::cubeIn},
    {"cubeOut", &PxEase::cubeOut},
    {"cubeInOut", &PxEase::cubeInOut},
    {"quartIn", &PxEase::quartIn},
    {"quartOut", &PxEase::quartOut},
    {"quartInOut", &PxEase::quartInOut},
    {"quintIn", &PxEase::quintIn},
    {"quintOut", &PxEase::quintOut},
    {"quintInOut", &PxEase::quintInOut},
    {"smoothStepIn", &PxEase::smoothStepIn},
    {"smoothStepOut", &PxEase::smoothStepOut},
    {"smoothStepInOut", &PxEase::smoothStepInOut},
    {"smootherStepIn", &PxEase::smootherStepIn},
    {"smootherStepOut", &PxEase::smootherStepOut},
    {"smootherStepInOut", &PxEase::smootherStepInOut},
    {"sineIn", &PxEase::sineIn},
    {"sineOut", &PxEase::sineOut},
    {"sineInOut", &PxEase::sineInOut},
    {"bounceIn", &PxEase::bounceIn},
    {"bounceOut", &PxEase::bounceOut},
    {"bounceInOut", &PxEase::bounceInOut},
    {"circIn", &PxEase::circIn},
    {"circOut", &PxEase::circOut},
    {"circInOut", &PxEase::circInOut},
    {"expoIn", &PxEase::expoIn},
    {"expoOut", &PxEase::expoOut},
    {"expoInOut", &PxEase::expoInOut},
    {"backIn", &PxEase::backIn},
    {"backOut", &PxEase::backOut},
    {"backInOut", &PxEase::backInOut},
    {"elasticIn", &PxEase::elasticIn},
    {"elasticOut", &PxEase::elasticOut},
    {"elasticInOut", &PxEase::elasticInOut},
};
constexpr size_t kCurveCount = sizeof(kCurves) / sizeof(kCurves[0]);

// One function value per curve for the whole run (pinned: never freed).
rt::Function* curveValue(size_t i) {
  static rt::Function* values[kCurveCount] = {};
  if (!values[i]) {
    // The slot is a raw pointer that keeps nothing alive by itself, hence the pin before any Ref
    // is handed out.
    values[i] = new EaseFunctionValue(kCurves[i].fn, kCurves[i].name);
    values[i]->pin();
  }
  return values[i];
}

}  // namespace

// Half of pi, not twice pi: the sine curves cover a quarter turn as t goes from 0 to 1.
double PxEase::PI2 = PI * 0.5;
// B1, B2 and B4 are where bounceOut changes parabola. B3, B5 and B6 are the midpoints of the later
// hops, for example 1.5 between 1 and 2, so changing one alone breaks the joins.
double PxEase::B1 = 1 / 2.75;
double PxEase::B2 = 2 / 2.75;
double PxEase::B3 = 1.5 / 2.75;
double PxEase::B4 = 2.5 / 2.75;
double PxEase::B5 = 2.25 / 2.75;
double PxEase::B6 = 2.625 / 2.75;
// Must be at least 1 in size, since asin(1 / a) is NaN otherwise. elasticInOut does not read it.
double PxEase::ELASTIC_AMPLITUDE = 1;
double PxEase::ELASTIC_PERIOD = 0.4;

double PxEase::linear(double t) { return t; }
double PxEase::quadIn(double t) { return t * t; }
double PxEase::quadOut(double t) { return -t * (t - 2); }
double PxEase::quadInOut(double t) {
  if (t <= 0.5) return t * t * 2;
  // Both halves give 0.5 at t = 0.5: 0.25 * 2 on the left, 1 - 0.25 * 2 on the right.
  double u = t - 1;
  return 1 - u * u * 2;
}
double PxEase::cubeIn(double t) { return t * t * t; }
double PxEase::cubeOut(double t) {
  double u = t - 1;
  // u runs from -1 to 0 and an odd power keeps its sign, so 1 is added; the even powers in
  // quartOut are subtracted from 1 instead.
  return u * u * u + 1;
}
double PxEase::cubeInOut(double t) {
  if (t <= 0.5) return t * t * t * 4;
  double u = t - 1;
  return u * u * u * 4 + 1;
}
double PxEase::quartIn(double t) { return t * t * t * t; }
double PxEase::quartOut(double t) {
  double u = t - 1;
  return 1 - u * u * u * u;
}
double PxEase::quartInOut(double t) {
  if (t <= 0.5) return t * t * t * t * 8;
  double u = t * 2 - 2;
  return (1 - u * u * u * u) * 0.5 + 0.5;
}
double PxEase::quintIn(double t) { return t * t * t * t * t; }
double PxEase::quintOut(double t) {
  double u = t - 1;
  return u * u * u * u * u + 1;
}
double PxEase::quintInOut(double t) {
  double c = t * 2;
  if (c < 1) return c * c * c * c * c * 0.5;
  double u = c - 2;
  return (u * u * u * u * u + 2) * 0.5;
}
double PxEase::smoothStepIn(double t) {
  // Only the first half of the smooth step is used, stretched to full size: t = 1 gives d = 0.5
  // and 2 * 0.25 * 2 = 1.
  double d = t * 0.5;
  return 2 * d * d * (3 - 2 * d);
}
double PxEase::smoothStepOut(double t) {
  // The second half of the same step: t = 0 gives d = 0.5, where the doubled value is 1, so 1 is
  // taken off to start at 0.
  double d = t * 0.5 + 0.5;
  return 2 * d * d * (3 - 2 * d) - 1;
}
double PxEase::smoothStepInOut(double t) { return t * t * (3 - 2 * t); }
double PxEase::smootherStepIn(double t) {
  double d = t * 0.5;
  return 2 * d * d * d * (d * (d * 6 - 15) + 10);
}
double PxEase::smootherStepOut(double t) {
  double d = t * 0.5 + 0.5;
  return 2 * d * d * d * (d * (d * 6 - 15) + 10) - 1;
}
double PxEase::smootherStepInOut(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double PxEase::sineIn(double t) { return 1 - std::cos(PI2 * t); }
double PxEase::sineOut(double t) { return std::sin(PI2 * t); }
double PxEase::sineInOut(double t) { return 0.5 - 0.5 * std::cos(PI * t); }
double PxEase::bounceIn(double t) { return 1 - bounceOut(1 - t); }
// Four parabolas that meet at height 1. BOUNCE is 2.75 squared, so the first reaches 1 at t = B1;
// the second starts there with d = -0.5 / 2.75, giving 0.25 + 0.75 = 1. The added constants are
// the lowest points of the hops.
double PxEase::bounceOut(double t) {
  if (t < B1) return BOUNCE * t * t;
  if (t < B2) {
    double d = t - B3;
    return BOUNCE * d * d + 0.75;
  }
  if (t < B4) {
    double d = t - B5;
    return BOUNCE * d * d + 0.9375;
  }
  double d = t - B6;
  return BOUNCE * d * d + 0.984375;
}
double PxEase::bounceInOut(double t) {
  if (t < 0.5) return 0.5 * (1 - bounceOut(1 - t * 2));
  return 0.5 * (bounceOut(t * 2 - 1) + 1);
}
double PxEase::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double PxEase::circOut(double t) {
  double u = t - 1;
  return std::sqrt(1 - u * u);
}
double PxEase::circInOut(double t) {
  if (t <= 0.5) return (std::sqrt(1 - t * t * 4) - 1) * -0.5;
  double u = t * 2 - 2;
  return (std::sqrt(1 - u * u) + 1) * 0.5;
}
// Does not start at 0: t = 0 gives 2^-10, about 0.001, and expoOut likewise ends at about 0.999.
// PxTween::update sets the exact end value itself.
double PxEase::expoIn(double t) { return std::pow(2, 10 * (t - 1)); }
double PxEase::expoOut(double t) { return 1 - std::pow(2, -10 * t); }
double PxEase::expoInOut(double t) {
  double c = t * 2 - 1;
  if (t < 0.5) return std::pow(2, 10 * c) * 0.5;
  return (2 - std::pow(2, -10 * c)) * 0.5;
}
// The bracket is negative below t = BACK / BACK1, about 0.63, which makes the curve dip under 0: t
// = 0.5 gives about -0.088.
double PxEase::backIn(double t) { return t * t * (BACK1 * t - BACK); }
double PxEase::backOut(double t) {
  double u = t - 1;
  return 1 - u * u * (-BACK1 * u - BACK);
}
double PxEase::backInOut(double t) {
  double c = t * 2;
  if (c < 1) return c * c * (BACK1 * c - BACK) * 0.5;
  double u = c - 2;
  return (1 - u * u * (-BACK1 * u - BACK)) * 0.5 + 0.5;
}
double PxEase::elasticIn(double t) {
  double a = ELASTIC_AMPLITUDE, p = ELASTIC_PERIOD;
  // This phase shift makes the curve end at exactly 1 for any valid amplitude: at t = 1 the sine
  // is 1 / a, which a cancels. With a = 1 it is a quarter period.
  double s = p / (PI * 2) * std::asin(1 / a);
  double u = t - 1;
  return -(a * std::pow(2, 10 * u) * std::sin((u - s) * (PI * 2) / p));
}
double PxEase::elasticOut(double t) {
  double a = ELASTIC_AMPLITUDE, p = ELASTIC_PERIOD;
  double s = p / (PI * 2) * std::asin(1 / a);
  return a * std::pow(2, -10 * t) * std::sin((t - s) * (PI * 2) / p) + 1;
}
double PxEase::elasticInOut(double t) {
  double p = ELASTIC_PERIOD;
  double c = t - 0.5;
  if (t < 0.5) return -0.5 * (std::pow(2, 10 * c) * std::sin((c - p / 4) * (PI * 2) / p));
  return std::pow(2, -10 * c) * std::sin((c - p / 4) * (PI * 2) / p) * 0.5 + 1;
}

rt::Ref<rt::Function> PxEase::func(EaseFunction f) {
  for (size_t i = 0; i < kCurveCount; ++i)
    if (kCurves[i].fn == f) return rt::Ref<rt::Function>(curveValue(i));
  return nullptr;
}

rt::Ref<rt::Function> PxEase::byName(std::string_view name) {
  for (size_t i = 0; i < kCurveCount; ++i)
    if (name == kCurves[i].name) return rt::Ref<rt::Function>(curveValue(i));
  return nullptr;
}

// A null pointer also yields null, because dynamic_cast passes it through.
EaseFunction PxEase::resolve(const rt::Function* f) noexcept {
  auto* e = dynamic_cast<const EaseFunctionValue*>(f);
  return e ? e->fn : nullptr;
}

RT_STATIC_REFLECT(PxEase, "pixie.tweens.PxEase") {
  c.staticField("PI2", &PxEase::PI2)
      .staticField("B1", &PxEase::B1)
      .staticField("B2", &PxEase::B2)
      .staticField("B3", &PxEase::B3)
      .staticField("B4", &PxEase::B4)
      .staticField("B5", &PxEase::B5)
      .staticField("B6", &PxEase::B6)
      .staticField("ELASTIC_AMPLITUDE", &PxEase::ELASTIC_AMPLITUDE)
      .staticField("ELASTIC_PERIOD", &PxEase::ELASTIC_PERIOD);
  for (size_t i = 0; i < kCurveCount; ++i) {
    c.staticMethod(kCurves[i].name, kCurves[i].fn);
    // Read by name, a curve is its shared function value.
    rt::PropertyInfo& p = c.info().addProperty(kCurves[i].name, true);
    // The index is captured by value because the getter runs after the loop has ended; the
    // function object is made only when the property is first read.
    p.rawGet = [i](rt::Object*) { return rt::Value(curveValue(i)); };
  }
}

}  // namespace pixie
