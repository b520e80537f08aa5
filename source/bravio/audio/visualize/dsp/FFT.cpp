#include "source/bravio/audio/visualize/dsp/FFT.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>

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

void butterflies(Complex* freq, int32_t half, const Twiddles& tw) {
  const double* cs = tw.c.data();
  const double* sn = tw.s.data();
  for (int32_t k = 0; k < half; ++k) {
    const Complex even = freq[k];
    const Complex odd = freq[k + half];
    const double pr = cs[k] * odd.real - sn[k] * odd.imag;
    const double pi = cs[k] * odd.imag + sn[k] * odd.real;
    freq[k] = Complex{pr + even.real, pi + even.imag};
    freq[k + half] = Complex{even.real - pr, even.imag - pi};
  }
}

// The twiddles of every size a transform of n meets, by log2 of the size.
struct Plan {
  std::array<const Twiddles*, 31> level{};
  Plan(int32_t n, bool inverse) {
    for (int32_t m = 2; m <= n; m *= 2) level[size_t(std::countr_zero(uint32_t(m)))] = &twiddlesFor(m, inverse);
  }
};

void transform(const Complex* time, Complex* freq, int32_t n, int32_t stride, const Plan& plan) {
  if (n == 1) {
    freq[0] = time[0];
    return;
  }
  if (n == 2) {
    // The last level inline: the same butterfly over two one-sample transforms.
    freq[0] = time[0];
    freq[1] = time[stride];
    butterflies(freq, 1, *plan.level[1]);
    return;
  }
  const int32_t half = n / 2;
  transform(time, freq, half, stride * 2, plan);
  transform(time + stride, freq + half, half, stride * 2, plan);
  butterflies(freq, half, *plan.level[size_t(std::countr_zero(uint32_t(n)))]);
}

void extendInto(const Complex* x, size_t count, std::vector<Complex>& work) {
  const size_t n = size_t(FFT::nextPow2(int32_t(count)));
  work.assign(x, x + count);
  work.resize(n, Complex::zero);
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
  transform(time + t, freq + f, n, stride, Plan(n, inverse));
}

std::vector<Complex> FFT::do_fft(const std::vector<Complex>& x, bool inverse) {
  std::vector<Complex> work;
  extendInto(x.data(), x.size(), work);
  const int32_t n = int32_t(work.size());
  std::vector<Complex> out(size_t(n), Complex::zero);
  ditfft2(work.data(), 0, out.data(), 0, n, 1, inverse);
  if (inverse) {
    const double r = 1.0 / double(n);
    for (Complex& c : out) c = Complex::scale(c, r);
  }
  return out;
}

std::vector<Complex> FFT::fft(const std::vector<Complex>& x) { return do_fft(x, false); }

std::vector<Complex> FFT::ifft(const std::vector<Complex>& x) { return do_fft(x, true); }

void FFT::rfftInto(const double* x, size_t count, std::vector<Complex>& work, std::vector<Complex>& out) {
  const size_t n = size_t(nextPow2(int32_t(count)));
  work.resize(n);
  for (size_t i = 0; i < n; ++i) work[i] = i < count ? Complex::fromReal(x[i]) : Complex::zero;
  out.resize(n);
  transform(work.data(), out.data(), int32_t(n), 1, Plan(int32_t(n), false));
  out.resize(n / 2 + 1);
}

std::vector<Complex> FFT::rfft(const std::vector<double>& x) {
  std::vector<Complex> work, out;
  rfftInto(x.data(), x.size(), work, out);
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
