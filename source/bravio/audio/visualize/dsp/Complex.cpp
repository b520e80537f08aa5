/*
 * Defines the complex type's two shared constants and registers them, with its static operations,
 * for scripts to reach by name.
 */
#include "source/bravio/audio/visualize/dsp/Complex.h"

#include "runtime/ClassBuilder.h"

namespace game {

// FFT::do_fft reads this for indices past its input, which pads the list to a power of two.
const Complex Complex::zero{0, 0};
// Multiplying by it turns a value a quarter circle: mult(im, {3, 4}) gives {-4, 3}.
const Complex Complex::im{0, 1};

}  // namespace game

using game::Complex;

RT_STATIC_REFLECT(Complex, "bravio.audio.visualize.dsp._Complex.Complex_Impl_") {
  c.staticField("zero", &Complex::zero)
      .staticField("im", &Complex::im)
      .staticMethod("_new", &Complex::_new)
      .staticMethod("fromReal", &Complex::fromReal)
      .staticMethod("get_angle", &Complex::get_angle)
      .staticMethod("get_magnitude", &Complex::get_magnitude)
      .staticMethod("add", &Complex::add)
      .staticMethod("sub", &Complex::sub)
      .staticMethod("mult", &Complex::mult)
      .staticMethod("conj", &Complex::conj)
      .staticMethod("scale", &Complex::scale)
      .staticMethod("copy", &Complex::copy)
      .staticMethod("exp", &Complex::exp);
}
