// Complex: the immutable complex number of the audio visualiser's transforms.
//
// A plain value of two doubles; every operation makes a new value and leaves
// its operands alone, so one value (`zero`) may fill whole arrays. Each
// operation is its one formula in double precision, in the order written, so
// results match bit for bit wherever they are computed. Scripts reach the
// operations as static members of "bravio.audio.visualize.dsp._Complex.Complex_Impl_"
// and a value as a record with the fields `real` and `imag`.
#pragma once

#include <cmath>

#include "runtime/Record.h"
#include "runtime/Traits.h"

namespace game {

struct PX_GAME_API Complex {
  RT_STATIC_CLASS(Complex)

 public:
  double real = 0;
  double imag = 0;

  static const Complex zero;
  static const Complex im;

  static Complex _new(double real, double imag) { return Complex{real, imag}; }
  static Complex fromReal(double x) { return Complex{x, 0}; }
  static Complex exp(double w) { return Complex{std::cos(w), std::sin(w)}; }
  static Complex add(Complex a, Complex b) { return Complex{a.real + b.real, a.imag + b.imag}; }
  static Complex sub(Complex a, Complex b) { return Complex{a.real - b.real, a.imag - b.imag}; }
  static Complex mult(Complex a, Complex b) {
    return Complex{a.real * b.real - a.imag * b.imag, a.real * b.imag + a.imag * b.real};
  }
  static Complex scale(Complex a, double k) { return Complex{a.real * k, a.imag * k}; }
  static Complex conj(Complex a) { return Complex{a.real, -a.imag}; }
  static Complex copy(Complex a) { return a; }
  static double get_angle(Complex a) { return std::atan2(a.imag, a.real); }
  static double get_magnitude(Complex a) { return std::sqrt(a.real * a.real + a.imag * a.imag); }
};

}  // namespace game

namespace rt {

// A complex value crosses to scripts as a record {real, imag}.
template <>
struct PX_GAME_API ValueTraits<game::Complex> {
  static game::Complex from(const Value& v) {
    if (!v.isRecord()) return game::Complex{};
    Record* r = v.asRecord();
    return game::Complex{ValueTraits<double>::from(r->get("real")), ValueTraits<double>::from(r->get("imag"))};
  }
  static Value to(game::Complex c) {
    auto r = make<Record>();
    r->set("real", Value(c.real));
    r->set("imag", Value(c.imag));
    return Value(r);
  }
  static const char* name() { return "Complex"; }
};

}  // namespace rt
