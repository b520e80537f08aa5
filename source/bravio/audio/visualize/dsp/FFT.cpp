#include "source/bravio/audio/visualize/dsp/FFT.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "source/bravio/audio/visualize/dsp/OffsetArray.h"
#include "source/bravio/audio/visualize/dsp/Signal.h"
#include "runtime/Exception.h"
#include "runtime/sys/Log.h"

namespace game {

namespace {

constexpr double kPi = std::numbers::pi;

// cos and sin of ((s·π)·k)/n for k = 0 … n/2 − 1, per power-of-two size and direction.
struct Twiddles {
  std::vector<double> c, s;
};

const Twiddles& twiddlesFor(int32_t n, bool inverse) {
  thread_local std::array<std::array<Twiddles, 31>, 2> cache;
  const int bit = std::countr_zero(uint32_t(n));
  Twiddles& tw = cache[inverse ? 1 : 0][size_t(bit)];
  const size_t half = size_t(n) / 2;
  if (tw.c.size() != half) {
    tw.c.resize(half);
    tw.s.resize(half);
    const double sign = inverse ? 2.0 : -2.0;
    for (size_t k = 0; k < half; ++k) {
      const double a = ((sign * kPi) * double(k)) / double(n);
      tw.c[k] = std::cos(a);
      tw.s[k] = std::sin(a);
    }
  }
  return tw;
}

// The butterflies keep the order and the operations of the written
// algorithm: p = twiddle × odd, then p + even and even − p. The vector form
// does the same operations on both parts at once (a sign flip and an add
// are a subtraction, bit for bit).
#if defined(__SSE2__)
struct Bin {
  __m128d v;
  static Bin load(const Complex* c) { return Bin{_mm_loadu_pd(&c->real)}; }
  void store(Complex* c) const { _mm_storeu_pd(&c->real, v); }
};

inline void butterfly(Bin& even, Bin& odd, double c, double s) {
  const __m128d flipReal = _mm_set_pd(0.0, -0.0);
  const __m128d swapped = _mm_shuffle_pd(odd.v, odd.v, 1);
  const __m128d p = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(c), odd.v), _mm_xor_pd(_mm_mul_pd(_mm_set1_pd(s), swapped), flipReal));
  odd.v = _mm_sub_pd(even.v, p);
  even.v = _mm_add_pd(p, even.v);
}
#else
struct Bin {
  Complex v;
  static Bin load(const Complex* c) { return Bin{*c}; }
  void store(Complex* c) const { *c = v; }
};

inline void butterfly(Bin& even, Bin& odd, double c, double s) {
  const double pr = c * odd.v.real - s * odd.v.imag;
  const double pi = c * odd.v.imag + s * odd.v.real;
  odd.v = Complex{even.v.real - pr, even.v.imag - pi};
  even.v = Complex{pr + even.v.real, pi + even.v.imag};
}
#endif

// One stage over a block of 2·half bins.
void stage(Complex* freq, size_t half, const Twiddles& tw) {
  for (size_t k = 0; k < half; ++k) {
    Bin e = Bin::load(freq + k), o = Bin::load(freq + k + half);
    butterfly(e, o, tw.c[k], tw.s[k]);
    e.store(freq + k);
    o.store(freq + k + half);
  }
}

// Two stages at once over a block of 4·q bins: those of size 2q on each
// half, then the one of size 4q, each bin loaded and stored once.
void twoStages(Complex* freq, size_t q, const Twiddles& small, const Twiddles& big) {
  for (size_t k = 0; k < q; ++k) {
    Bin a = Bin::load(freq + k), b = Bin::load(freq + k + q);
    Bin c = Bin::load(freq + k + 2 * q), d = Bin::load(freq + k + 3 * q);
    butterfly(a, b, small.c[k], small.s[k]);
    butterfly(c, d, small.c[k], small.s[k]);
    butterfly(a, c, big.c[k], big.s[k]);
    butterfly(b, d, big.c[k + q], big.s[k + q]);
    a.store(freq + k);
    b.store(freq + k + q);
    c.store(freq + k + 2 * q);
    d.store(freq + k + 3 * q);
  }
}

// Position j of a transform of 2^bits holds, before the first stage, the
// sample whose index is j with its bits reversed: where the recursion's
// even/odd split puts it.
const std::vector<uint32_t>& bitReversal(int bits) {
  thread_local std::array<std::vector<uint32_t>, 31> cache;
  std::vector<uint32_t>& rev = cache[size_t(bits)];
  const size_t n = size_t(1) << bits;
  if (rev.size() != n) {
    rev.assign(n, 0);
    for (size_t j = 1; j < n; ++j) rev[j] = (rev[j >> 1] >> 1) | (uint32_t(j & 1) << (bits - 1));
  }
  return rev;
}

// The recursive decimation in time unrolled: the samples in bit-reversed
// order, then one stage per size from 2 to n. `sample(i)` gives sample i.
template <class Sample>
void transform(Sample sample, Complex* freq, size_t n, bool inverse) {
  const int bits = std::countr_zero(n);
  const std::vector<uint32_t>& rev = bitReversal(bits);
  for (size_t j = 0; j < n; ++j) freq[j] = sample(rev[j]);
  size_t m = 2;
  for (; 2 * m <= n; m *= 4) {
    const Twiddles& small = twiddlesFor(int32_t(m), inverse);
    const Twiddles& big = twiddlesFor(int32_t(2 * m), inverse);
    for (size_t base = 0; base < n; base += 2 * m) twoStages(freq + base, m / 2, small, big);
  }
  if (m <= n) {
    const Twiddles& tw = twiddlesFor(int32_t(m), inverse);
    for (size_t base = 0; base < n; base += m) stage(freq + base, m / 2, tw);
  }
}

}  // namespace

int32_t FFT::nextPow2(int32_t x) {
  if (x < 2) return 1;
  if ((x & (x - 1)) == 0) return x;
  int32_t r = 2;
  for (uint32_t m = uint32_t(x - 1) >> 1; m != 0; m >>= 1) r *= 2;
  return r;
}

void FFT::ditfft2(const Complex* time, int32_t t, Complex* freq, int32_t f, int32_t n, int32_t stride, bool inverse) {
  if (n < 1 || (n & (n - 1)) != 0) throw rt::Exception("ditfft2: size " + std::to_string(n) + " is not a power of two");
  const Complex* from = time + t;
  transform([from, stride](uint32_t i) { return from[size_t(i) * size_t(stride)]; }, freq + f, size_t(n), inverse);
}

std::vector<Complex> FFT::do_fft(const std::vector<Complex>& x, bool inverse) {
  const size_t n = size_t(nextPow2(int32_t(x.size())));
  std::vector<Complex> out(n);
  transform([&x](uint32_t i) { return i < x.size() ? x[i] : Complex::zero; }, out.data(), n, inverse);
  if (inverse) {
    const double r = 1.0 / double(n);
    for (Complex& c : out) c = Complex::scale(c, r);
  }
  return out;
}

std::vector<Complex> FFT::fft(const std::vector<Complex>& x) { return do_fft(x, false); }

std::vector<Complex> FFT::ifft(const std::vector<Complex>& x) { return do_fft(x, true); }

void FFT::rfftInto(const double* x, size_t count, std::vector<Complex>& out) {
  const size_t n = size_t(nextPow2(int32_t(count)));
  out.resize(n);
  transform([x, count](uint32_t i) { return i < count ? Complex::fromReal(x[i]) : Complex::zero; }, out.data(), n,
            false);
  out.resize(n / 2 + 1);
}

std::vector<Complex> FFT::rfft(const std::vector<double>& x) {
  std::vector<Complex> out;
  rfftInto(x.data(), x.size(), out);
  return out;
}

std::vector<Complex> FFT::dft(const std::vector<Complex>& x, std::optional<bool> inverse) {
  const bool inv = inverse.value_or(false);
  const size_t n = x.size();
  const double sign = inv ? 2.0 : -2.0;
  std::vector<Complex> out(n);
  for (size_t k = 0; k < n; ++k) {
    Complex sum = Complex::zero;
    for (size_t t = 0; t < n; ++t) {
      const double a = (((sign * kPi) * double(k)) * double(t)) / double(n);
      sum = Complex::add(sum, Complex::mult(x[t], Complex{std::cos(a), std::sin(a)}));
    }
    if (inv) sum = Complex::scale(sum, 1.0 / double(n));
    out[k] = sum;
  }
  return out;
}

void FFT::main() {
  constexpr int kSamples = 512;
  constexpr double kRate = 44100;
  const std::vector<double> freqs{5919.911};
  std::vector<double> ts(kSamples);
  for (int j = 0; j < kSamples; ++j) {
    std::vector<double> parts;
    for (double f : freqs) parts.push_back(std::sin(2 * kPi * f * j / kRate));
    ts[size_t(j)] = Signal::sum(parts);
  }
  const int32_t half = kSamples / 2 - 1;  // 255
  // Two-sided spectrum from the real transform: conj of 255 … 1, then 0 … 256.
  const std::vector<Complex> bins = rfft(ts);
  auto two = std::make_shared<std::vector<Complex>>();
  for (int32_t k = half; k >= 1; --k) two->push_back(Complex::conj(bins[size_t(k)]));
  two->insert(two->end(), bins.begin(), bins.end());
  OffsetArray<Complex> spectrum(two, -half);

  std::vector<Complex> cts;
  for (double v : ts) cts.push_back(Complex::fromReal(v));
  OffsetArray<Complex> direct(std::make_shared<std::vector<Complex>>(OffsetArray<Complex>::circShift(dft(cts), half)), -half);
  std::vector<double> diffs;
  for (int32_t k = -half; k <= half; ++k)
    diffs.push_back(Complex::get_magnitude(Complex::sub(spectrum.get(k), direct.get(k))));
  if (Signal::max(diffs) > 1e-6) RT_TRACE("FT Error: " + std::to_string(Signal::max(diffs)));

  std::vector<double> mags;
  for (const Complex& c : *two) mags.push_back(Complex::get_magnitude(c));
  std::vector<double> found;
  for (int32_t i : Signal::findPeaks(mags)) {
    const double f = (1.0 / kSamples) * (kRate * (i - half));
    if (f >= 0) found.push_back(f);
  }
  auto listText = [](const std::vector<double>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
  };
  if (found.size() != freqs.size()) {
    RT_TRACE("Found frequencies: " + listText(found));
  } else {
    std::vector<double> errs, absErrs;
    for (size_t i = 0; i < found.size(); ++i) {
      errs.push_back(found[i] - freqs[i]);
      absErrs.push_back(std::fabs(errs.back()));
    }
    if (Signal::max(absErrs) > kRate / kSamples) RT_TRACE("Frequency Errors: " + listText(errs));
  }

  std::vector<Complex> back = OffsetArray<Complex>::circShift(*two, -half);
  for (Complex& c : back) c = Complex::scale(c, 1.0 / kRate);
  const std::vector<Complex> rebuilt = ifft(back);
  std::vector<double> errs;
  for (int j = 0; j < kSamples; ++j) errs.push_back(std::fabs(kRate * rebuilt[size_t(j)].real - ts[size_t(j)]));
  if (Signal::max(errs) > 1e-6) RT_TRACE("IFT Error: " + std::to_string(Signal::max(errs)));
}

}  // namespace game

using game::FFT;

RT_STATIC_REFLECT(FFT, "bravio.audio.visualize.dsp.FFT") {
  using rt::Value;
  c.staticMethod("fft", &FFT::fft)
      .staticMethod("ifft", &FFT::ifft)
      .staticMethod("rfft", &FFT::rfft)
      .staticMethod("do_fft", &FFT::do_fft)
      .staticMethod("dft", &FFT::dft, {Value()})
      .staticMethod("nextPow2", &FFT::nextPow2)
      .staticMethod("main", &FFT::main);
}
