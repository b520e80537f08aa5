// The visualiser's signal types checked against known values and transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/sys/Log.h"
#include "source/bravio/audio/visualize/dsp/Complex.h"
#include "source/bravio/audio/visualize/dsp/FFT.h"
#include "source/bravio/audio/visualize/dsp/OffsetArray.h"
#include "source/bravio/audio/visualize/dsp/OffsetArrayScript.h"
#include "source/bravio/audio/visualize/dsp/Signal.h"

using game::Complex;
using game::FFT;
using game::OffsetArray;
using game::Signal;

namespace {

constexpr double kPi = std::numbers::pi;

// The size check is fatal and leaves this helper before the loop can index past the shorter list,
// but the calling test goes on. The bound eps is absolute, so it has to suit the magnitude of the
// bins compared.
void expectNear(const std::vector<Complex>& got, const std::vector<Complex>& want, double eps) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].real, want[i].real, eps) << "bin " << i;
    EXPECT_NEAR(got[i].imag, want[i].imag, eps) << "bin " << i;
  }
}

// Every part within tol of the largest magnitude of want: the error a
// transform of another order of operations may make.
::testing::AssertionResult closeToLargest(const std::vector<Complex>& got, const std::vector<Complex>& want,
                                          double tol = 1e-12) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " bins, want " << want.size();
  double largest = 0;
  // The error bound scales with the strongest bin: a largest magnitude of 270 at the default tol
  // allows 2.7e-10 in every bin, weak ones too. When want is all zeros the bound is 0, and got
  // must be zero exactly.
  for (const Complex& c : want) largest = std::max(largest, std::hypot(c.real, c.imag));
  const double bound = tol * largest;
  // The comparison is written as "not within the bound" so that a NaN part fails; asking whether
  // the difference is greater than the bound would let NaN pass.
  for (size_t i = 0; i < got.size(); ++i)
    if (!(std::fabs(got[i].real - want[i].real) <= bound && std::fabs(got[i].imag - want[i].imag) <= bound))
      return ::testing::AssertionFailure() << "bin " << i << ": " << got[i].real << " " << got[i].imag << ", want "
                                           << want[i].real << " " << want[i].imag << " within " << bound;
  return ::testing::AssertionSuccess();
}

std::vector<Complex> ramp(size_t n) {
  std::vector<Complex> x;
  // The two parts run at unrelated rates and the real one is shifted by 0.25, so the signal has
  // none of the symmetry that could hide swapped or mirrored bins. It depends on i alone, so
  // repeated calls give the same values.
  for (size_t i = 0; i < n; ++i) x.push_back(Complex{std::sin(0.37 * double(i)) + 0.25, std::cos(1.3 * double(i))});
  return x;
}

}  // namespace

TEST(VisualiserComplex, OperationsFollowTheirFormulas) {
  struct Angle {
    Complex z;
    double want;
  } angles[] = {{Complex::zero, 0}, {Complex::im, kPi / 2}, {{-1, 0}, kPi}, {{-1, -0.0}, -kPi}};
  // The last two angles differ only in the sign of the zero imaginary part: -1 + 0i lies at pi, -1
  // - 0i at -pi. A formula that drops the sign of zero would give pi for both.
  for (const Angle& a : angles) EXPECT_EQ(Complex::get_angle(a.z), a.want);
  EXPECT_EQ(Complex::get_magnitude({3, 4}), 5);
  EXPECT_EQ(Complex::get_magnitude(Complex::zero), 0);
  EXPECT_EQ(Complex::exp(0).real, 1);
  EXPECT_EQ(Complex::exp(0).imag, 0);
  // The double nearest pi / 2 is not the exact angle, so its cosine is a tiny non-zero number and
  // needs a tolerance, while its sine rounds to exactly 1.
  EXPECT_NEAR(Complex::exp(kPi / 2).real, 0, 1e-15);
  EXPECT_EQ(Complex::exp(kPi / 2).imag, 1);
  const Complex c = Complex::conj({2, 0});
  EXPECT_EQ(c.real, 2);
  // -0.0 compares equal to 0, so only the sign bit shows that conj negated the imaginary part
  // instead of leaving it alone.
  EXPECT_TRUE(std::signbit(c.imag));
  const Complex ii = Complex::mult(Complex::im, Complex::im);
  EXPECT_EQ(ii.real, -1);
  EXPECT_EQ(ii.imag, 0);
  const Complex a{1.5, -2.5}, b{0.25, 4};
  EXPECT_EQ(Complex::mult(a, Complex::zero).real, 0);
  EXPECT_EQ(Complex::mult(a, Complex::zero).imag, 0);
  EXPECT_EQ(Complex::scale(a, 0).real, 0);
  EXPECT_EQ(Complex::scale(a, 0).imag, 0);
  // These operands are exact binary fractions, so exact comparison is sound: 1.5 - 0.25 = 1.25 and
  // -2.5 - 4 = -6.5. Subtracting in both orders catches swapped operands.
  EXPECT_EQ(Complex::sub(a, b).real, 1.25);
  EXPECT_EQ(Complex::sub(b, a).real, -1.25);
  EXPECT_EQ(Complex::sub(a, b).imag, -6.5);
  EXPECT_EQ(Complex::add(a, b).imag, 1.5);
  const Complex copy = Complex::copy(a);
  EXPECT_EQ(copy.real, a.real);
  EXPECT_EQ(copy.imag, a.imag);
  EXPECT_NE(&copy, &a);
  EXPECT_EQ(Complex::fromReal(7).imag, 0);
}

TEST(VisualiserOffsetArray, CircShiftRotatesTowardsHigherIndices) {
  const std::vector<int> in{1, 2, 3, 4, 5};
  struct Case {
    int shift;
    std::vector<int> want;
  } cases[] = {{2, {4, 5, 1, 2, 3}},  {-1, {2, 3, 4, 5, 1}}, {7, {4, 5, 1, 2, 3}},
               {-7, {3, 4, 5, 1, 2}}, {0, {1, 2, 3, 4, 5}},  {5, {1, 2, 3, 4, 5}}};
  // The element at i moves to (i + shift) modulo the length. With five elements, 7 acts as 2, and
  // -7 acts as 3, which puts the 1 at index 3: {3, 4, 5, 1, 2}.
  for (const Case& c : cases) EXPECT_EQ(OffsetArray<int>::circShift(in, c.shift), c.want) << "shift " << c.shift;
  std::vector<int> eight{0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(OffsetArray<int>::circShift(OffsetArray<int>::circShift(eight, 3), -3), eight);
  // With no elements the length used as modulus is 0, so even a shift of 0 must raise the error.
  // The smallest int is included because its negation does not fit in an int.
  for (int shift : {0, 3, -3, std::numeric_limits<int>::min()}) {
    // The catch checks the message as well as the type. An exception of another type is not caught
    // here and fails the test by escaping it.
    try {
      OffsetArray<int>::circShift({}, shift);
      ADD_FAILURE() << "no error for shift " << shift;
    } catch (const rt::Exception& e) {
      EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
  }
}

TEST(VisualiserOffsetArray, ViewSharesItsArrayAndReadsEmptyOutside) {
  auto storage = std::make_shared<std::vector<int>>(std::vector<int>{10, 20, 30});
  // The offset is the index of the first element: view index i reads storage[i + 1] here, so -1
  // reaches 10 and 1 reaches 30. Indices 2 and -2 fall just outside and read as int's default, 0.
  OffsetArray<int> view(storage, -1);
  EXPECT_EQ(view.get_length(), 3);
  struct Read {
    int at, want;
  } reads[] = {{-1, 10}, {0, 20}, {1, 30}, {2, 0}, {-2, 0}};
  for (const Read& r : reads) EXPECT_EQ(view.get(r.at), r.want) << "at " << r.at;

  auto it = view.keyValueIterator();
  std::vector<std::pair<int, int>> seen;
  storage->push_back(40);  // pushed after the iterator was made: still visited
  while (it.hasNext()) {
    auto kv = it.next();
    seen.emplace_back(kv.key, kv.value);
  }
  // A key is the storage position plus the offset, so the late 40 at position 3 has key 2. The end
  // is therefore judged against the current length, not the length when the iterator was made.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-1, 10}, {0, 20}, {1, 30}, {2, 40}}));
  // Back to three elements, so that the growth checked next starts from a known length.
  storage->pop_back();

  // View index 5 is storage position 6: the list grows to seven elements, and the gap at positions
  // 3 to 5 is filled with zeros.
  view.set(5, 7);
  EXPECT_EQ(*storage, (std::vector<int>{10, 20, 30, 0, 0, 0, 7}));
  // View index -5 would be storage position -4. A write before the first element is dropped, and
  // the list neither grows nor shifts.
  view.set(-5, 9);
  EXPECT_EQ(storage->size(), 7u);
  // The same vector comes back, not a copy, so a change made through the result shows in the view
  // as well.
  EXPECT_EQ(view.toArray().get(), storage.get());
}

TEST(VisualiserSignal, ReductionsAndFilters) {
  // Neighbouring doubles near 1e16 are 2 apart, so a plain sum from left to right loses the 1 and
  // ends at 0. Getting 1 requires the lost part to be carried along.
  EXPECT_EQ(Signal::sum({1e16, 1, -1e16}), 1);
  EXPECT_EQ(Signal::sum({}), 0);
  EXPECT_EQ(Signal::mean({1, 2, 3, 4}), 2.5);
  // The mean of nothing is 0 / 0, hence NaN, unlike sum, max and min, which give 0 for an empty
  // list.
  EXPECT_TRUE(std::isnan(Signal::mean({})));
  const std::vector<double> y{3, -1, 7, 7, 2};
  EXPECT_EQ(Signal::max(y), 7);
  EXPECT_EQ(Signal::min(y), -1);
  EXPECT_EQ(Signal::max({}), 0);
  EXPECT_EQ(Signal::min({}), 0);
  // Among equal extremes the first index wins: 7 stands at 2 and 3, and 2 is returned.
  EXPECT_EQ(Signal::maxi(y), 2);
  EXPECT_EQ(Signal::mini({5, 1, 1}), 1);
  // An empty list gives index 0 just as a single element does, so a caller must check the length
  // before using the index.
  for (const std::vector<double>& e : {std::vector<double>{}, std::vector<double>{4}}) {
    EXPECT_EQ(Signal::maxi(e), 0);
    EXPECT_EQ(Signal::mini(e), 0);
  }
}

TEST(VisualiserSignal, FindPeaksAndSmoothTable) {
  using Peaks = std::vector<int32_t>;
  struct Case {
    std::vector<double> y;
    // An empty optional leaves that condition out; it is not the same as a limit of 0.
    std::optional<double> threshold, height;
    Peaks want;
  } cases[] = {
      {{0, 2, 0, 3, 3, 0}, {}, {}, {1}},  // a plateau is no peak
      {{0, 1, 0}, -0.5, {}, {1}},         // the threshold's magnitude counts
      {{0, 1, 0}, 1, {}, {}},
      {{0, 5, 0}, {}, 5, {}},             // strictly above the height
      {{4, 9}, {}, {}, {}},
      {{2, 2, 2}, {}, {}, {}},
      {{1, 3, 1}, {}, {}, {1}},
  };
  // A peak must be strictly higher than both neighbours, so the first case reports the 2 at index
  // 1 but neither of the adjoining 3s. Its rise must also exceed the threshold: a rise of 1 passes
  // 0.5 but not 1. With two values there is no inner element to be a peak.
  for (const Case& c : cases) EXPECT_EQ(Signal::findPeaks(c.y, c.threshold, c.height), c.want);

  const std::vector<double> y{1, 2, 3, 4};
  // The results are sums over the last n values, not averages: for n = 2 they are 1, 1 + 2, 2 + 3
  // and 3 + 4. Where fewer than n values exist the window is cut short, so n = 10 gives plain
  // running sums.
  EXPECT_EQ(Signal::smooth(y, 2), (std::vector<double>{1, 3, 5, 7}));
  EXPECT_EQ(Signal::smooth(y, 10), (std::vector<double>{1, 3, 6, 10}));
  EXPECT_EQ(Signal::smooth(y, 1), y);
  // A window below 1 gives no result at all, whereas an empty input with a valid window gives a
  // result that is an empty list. Callers have to tell the two apart.
  EXPECT_FALSE(Signal::smooth(y, 0));
  EXPECT_FALSE(Signal::smooth(y, -3));
  EXPECT_EQ(Signal::smooth({}, 2), std::vector<double>{});
}

TEST(VisualiserFFT, NextPow2Table) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 1},     {1, 1},     {-5, 1},     {2, 2},      {3, 4},
                                               {5, 8},     {512, 512}, {513, 1024}, {1023, 1024}, {1 << 30, 1 << 30}};
  // Zero and negative sizes become 1, and exact powers stay as they are. 1 << 30 is the largest
  // power of two an int32_t holds, so it must come back without a further doubling.
  for (auto [x, want] : cases) EXPECT_EQ(FFT::nextPow2(x), want) << x;
}

TEST(VisualiserFFT, KnownSpectra) {
  constexpr size_t n = 64;
  std::vector<Complex> impulse(n, Complex::zero);
  impulse[0] = Complex{1, 0};
  expectNear(FFT::fft(impulse), std::vector<Complex>(n, Complex{1, 0}), 1e-12);

  std::vector<Complex> constant(n, Complex{0.5, 0});
  std::vector<Complex> bin0(n, Complex::zero);
  // The forward transform does not scale: 64 samples of 0.5 add up to 32 in bin 0 and cancel
  // elsewhere. The division by the length belongs to the inverse.
  bin0[0] = Complex{0.5 * n, 0};
  expectNear(FFT::fft(constant), bin0, 1e-12);

  constexpr size_t k = 5;
  std::vector<Complex> cosine;
  for (size_t t = 0; t < n; ++t) cosine.push_back(Complex::fromReal(std::cos(2 * kPi * double(k * t) / n)));
  std::vector<Complex> lines(n, Complex::zero);
  // A real cosine splits evenly between its frequency and the mirrored one: bins 5 and 59 get 64 /
  // 2 = 32 each.
  lines[k] = lines[n - k] = Complex{n / 2.0, 0};
  expectNear(FFT::fft(cosine), lines, 1e-9);

  // N + 0i at index 0 comes back as N ones.
  std::vector<Complex> spike(n, Complex::zero);
  spike[0] = Complex{double(n), 0};
  expectNear(FFT::ifft(spike), std::vector<Complex>(n, Complex{1, 0}), 1e-12);
}

TEST(VisualiserFFT, SizesAndSmallInputs) {
  // An empty input is extended to the smallest size, 1, so there is one zero bin and not an empty
  // list.
  ASSERT_EQ(FFT::fft({}).size(), 1u);
  EXPECT_EQ(FFT::fft({}).at(0).real, 0);
  const std::vector<Complex> one = FFT::fft({Complex{2.5, -1}});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].real, 2.5);
  EXPECT_EQ(one[0].imag, -1);
  // Three values are extended with one zero.
  expectNear(FFT::fft({{1, 0}, {2, 0}, {3, 0}}), FFT::dft({{1, 0}, {2, 0}, {3, 0}, {0, 0}}), 1e-12);

  const std::pair<size_t, size_t> rfftSizes[] = {{1024, 513}, {0, 1}, {1, 1}, {3, 3}, {5, 5}, {2, 2}};
  // The count is half the extended size plus one: 5 samples become 8 and give 5 bins, 1024 give
  // 513. At size 1 the halving gives 0, leaving the single bin.
  for (auto [in, bins] : rfftSizes) EXPECT_EQ(FFT::rfft(std::vector<double>(in, 1.0)).size(), bins) << in;
  const std::vector<Complex> single = FFT::rfft({4.0});
  EXPECT_EQ(single[0].real, 4);
  EXPECT_EQ(single[0].imag, 0);

  EXPECT_TRUE(FFT::dft({}).empty());
  // dft keeps the input's own length, so a comparison with fft needs the zeros added by hand when
  // the length is no power of two.
  EXPECT_EQ(FFT::dft({{1, 0}, {2, 0}, {3, 0}}).size(), 3u);
  std::vector<Complex> out(4, Complex::zero);
  const std::vector<Complex> in(4, Complex{1, 0});
  // The size is halved down to 1, which works for powers of two alone; 0 and 3 must be refused
  // before anything is read or written.
  EXPECT_THROW(FFT::ditfft2(in.data(), 0, out.data(), 0, 0, 1, false), rt::Exception);
  EXPECT_THROW(FFT::ditfft2(in.data(), 0, out.data(), 0, 3, 1, false), rt::Exception);
}

TEST(VisualiserFFT, AgreesWithTheDirectTransformAndInvertsItself) {
  const std::vector<Complex> x = ramp(1024);
  expectNear(FFT::fft(x), FFT::dft(x), 1e-9);
  expectNear(FFT::ifft(FFT::fft(x)), x, 1e-12);
  // Not a power of two: the round trip gives the input extended with zeros.
  std::vector<Complex> odd = ramp(300);
  std::vector<Complex> extended = odd;
  // 300 samples extend to 512, so the round trip returns 212 extra zeros after the input.
  extended.resize(512, Complex::zero);
  expectNear(FFT::ifft(FFT::fft(odd)), extended, 1e-12);

  // A real input's bins are conjugate-symmetric, and rfft keeps the first half.
  std::vector<double> real;
  for (size_t i = 0; i < 256; ++i) real.push_back(std::sin(0.2 * double(i)) * 3 - 1);
  std::vector<Complex> asComplex;
  for (double v : real) asComplex.push_back(Complex::fromReal(v));
  const std::vector<Complex> full = FFT::fft(asComplex);
  const std::vector<Complex> half = FFT::rfft(real);
  ASSERT_EQ(half.size(), 129u);
  // Bins 1 to 127 pair with 255 down to 129. Bins 0 and 128 are their own mirror images, so the
  // loop leaves them out.
  for (size_t k = 1; k < 128; ++k) {
    EXPECT_NEAR(full[256 - k].real, full[k].real, 1e-9);
    EXPECT_NEAR(full[256 - k].imag, -full[k].imag, 1e-9);
  }
  EXPECT_TRUE(closeToLargest(half, std::vector<Complex>(full.begin(), full.begin() + 129)));
}

namespace {

// The transform as written: a direct recursion computing cos and sin at each
// butterfly, each butterfly in its written order of operations.
void plainTransform(const Complex* t, Complex* f, int n, int stride, bool inv) {
  // n must be a power of two: 0 would recurse without end, and 3 would leave an output unwritten.
  // The inverse is not scaled here; callers multiply by 1 / n themselves.
  if (n == 1) {
    f[0] = t[0];
    return;
  }
  const int half = n / 2;
  // Even samples go to the first half of f, odd ones to the second. For n = 4 and stride 1 the
  // first call reads t[0] and t[2], the second t[1] and t[3].
  plainTransform(t, f, half, stride * 2, inv);
  plainTransform(t + stride, f + half, half, stride * 2, inv);
  for (int k = 0; k < half; ++k) {
    // The order of these operations is part of the reference: regrouping them can change the last
    // bit of the angle, and the tests below compare bits. For n = 4, k = 1 the forward angle is
    // -pi / 2.
    const double a = (((inv ? 2.0 : -2.0) * kPi) * k) / n;
    const double c = std::cos(a), s = std::sin(a);
    // Both values are copied first, because f[k] is overwritten before the second output is
    // computed from the old one.
    const Complex e = f[k], o = f[k + half];
    const double pr = c * o.real - s * o.imag, pi = c * o.imag + s * o.real;
    f[k] = Complex{pr + e.real, pi + e.imag};
    f[k + half] = Complex{e.real - pr, e.imag - pi};
  }
}

// Equal bit for bit: a signed zero or the last bit of a mantissa counts.
::testing::AssertionResult sameBits(const std::vector<Complex>& got, const std::vector<Complex>& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " bins, want " << want.size();
  for (size_t i = 0; i < got.size(); ++i)
    if (std::bit_cast<uint64_t>(got[i].real) != std::bit_cast<uint64_t>(want[i].real) ||
        std::bit_cast<uint64_t>(got[i].imag) != std::bit_cast<uint64_t>(want[i].imag))
      return ::testing::AssertionFailure() << "bin " << i << ": " << got[i].real << " " << got[i].imag << ", want "
                                           << want[i].real << " " << want[i].imag;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(VisualiserFFT, KeptTwiddlesGiveTheSameBitsAsPerButterflyAngles) {
  const std::vector<Complex> x = ramp(512);
  for (bool inv : {false, true}) {
    std::vector<Complex> want(512);
    plainTransform(x.data(), want.data(), 512, 1, inv);
    std::vector<Complex> got = FFT::do_fft(x, inv);
    for (size_t i = 0; i < 512; ++i) {
      // 1 / 512 is a power of two, so scaling ordinary values changes only their exponent and adds
      // no rounding of its own.
      if (inv) want[i] = Complex::scale(want[i], 1.0 / 512);
      EXPECT_EQ(got[i].real, want[i].real);
      EXPECT_EQ(got[i].imag, want[i].imag);
    }
  }
}

TEST(VisualiserFFT, EveryEntryGivesTheBitsOfTheWrittenRecursion) {
  // Signed zeros, tiny and large values beside an ordinary signal.
  auto input = [](size_t n) {
    std::vector<Complex> x = ramp(n);
    const double odd[] = {-0.0, 0.0, 1e-310, -3e150, 7.5e-200, -0.0};
    // Every seventh real part takes the next of the six values: index 0 gets -0.0, 14 gets 1e-310,
    // 21 gets -3e150. The imaginary parts follow a stride of 11 from 3, so special and ordinary
    // values meet in many combinations.
    for (size_t i = 0; i < n; i += 7) x[i].real = odd[(i / 7) % 6];
    for (size_t i = 3; i < n; i += 11) x[i].imag = odd[(i / 11) % 6];
    return x;
  };
  for (size_t count : {1, 2, 3, 4, 5, 8, 15, 16, 17, 32, 33, 64, 100, 128, 256, 512, 1000, 1024, 2048, 4096}) {
    SCOPED_TRACE(testing::Message() << count << " samples");
    const std::vector<Complex> x = input(count);
    const size_t n = size_t(FFT::nextPow2(int32_t(count)));
    std::vector<Complex> extended = x;
    // The recursion needs the full power-of-two size, while fft and ifft get the unextended x and
    // must add the same zeros themselves.
    extended.resize(n, Complex::zero);
    for (bool inv : {false, true}) {
      std::vector<Complex> want(n);
      plainTransform(extended.data(), want.data(), int(n), 1, inv);
      if (inv)
        for (Complex& c : want) c = Complex::scale(c, 1.0 / double(n));
      EXPECT_TRUE(sameBits(inv ? FFT::ifft(x) : FFT::fft(x), want)) << (inv ? "ifft" : "fft");
    }
  }
  // ditfft2 over every third sample from an offset, into the middle of an array.
  const std::vector<Complex> time = input(3 * 256 + 5);
  for (bool inv : {false, true}) {
    // The 9s are markers around the output. Samples 2, 5, up to 767 are read, and positions 3 to
    // 258 are written, so positions 2 and 259 must still hold 9 afterwards.
    std::vector<Complex> want(256), got(260, Complex{9, 9});
    plainTransform(time.data() + 2, want.data(), 256, 3, inv);
    FFT::ditfft2(time.data(), 2, got.data(), 3, 256, 3, inv);
    EXPECT_TRUE(sameBits(std::vector<Complex>(got.begin() + 3, got.begin() + 259), want)) << "ditfft2";
    EXPECT_EQ(got[2].real, 9);
    EXPECT_EQ(got[259].real, 9);
  }
}

TEST(VisualiserFFT, PinnedBinsOfTheBenchSignals) {
  // Bins of the bench's 1024-sample signals as the written recursion
  // computes them.
  std::vector<double> x;
  for (int i = 0; i < 1024; ++i) x.push_back(std::sin(0.01 * i) + 0.3 * std::cos(0.7 * i));
  const std::vector<Complex> bins = FFT::rfft(x);
  const std::vector<Complex> back = FFT::ifft(ramp(1024));
  const struct {
    // A reference, because the loop below recognises the inverse's pins by the address of their
    // list. A copy would never match, and those pins would slip into the looser check.
    const std::vector<Complex>& of;
    size_t bin;
    double real, imag;
  } pins[] = {
      {bins, 0, 0x1.524fcec1030cap+7, 0x0p+0},
      {bins, 1, 0x1.0ef1fa79a9538p+8, 0x1.1e86af23bef26p+6},
      {bins, 37, 0x1.2126e9686a99fp-2, -0x1.96b82d674616fp+1},
      {bins, 111, 0x1.13d46bc9de9bfp+2, -0x1.970e5d86e60cp-9},
      {bins, 512, 0x1.68b75094f05p-2, 0x0p+0},
      {back, 0, 0x1.030850b7e59f5p-2, -0x1.4aedd8cbbb84ap-12},
      {back, 5, 0x1.882f0edc26a56p-9, -0x1.b51295d5f57fp-14},
      {back, 700, -0x1.b718214f16d0ap-12, 0x1.05272ef315358p-10},
      {back, 1023, 0x1.841b2e1833328p-9, -0x1.770c6abfc73e9p-12},
  };
  for (const auto& p : pins) {
    // The inverse keeps the recursion's bits; the real-input form is held to
    // rounding of the largest bin (bin 1 here, about 270).
    if (&p.of == &back)
      EXPECT_TRUE(sameBits({p.of.at(p.bin)}, {Complex{p.real, p.imag}})) << "bin " << p.bin;
    else
      EXPECT_NEAR(std::hypot(p.of.at(p.bin).real - p.real, p.of.at(p.bin).imag - p.imag), 0, 1e-12 * 271) << "bin " << p.bin;
  }
}

TEST(VisualiserFFT, RealInputBinsAgreeWithTheWrittenRecursion) {
  // Odd inputs beside a random one: zeros, an impulse, a constant, the
  // highest frequency alone, and denormal and huge values with signed zeros.
  uint64_t seed = 0x9E3779B97F4A7C15u;
  auto random = [&seed] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    // The top 53 bits, shifted down by 2^52 and divided by it, give a value from -1 up to but not
    // including 1. Each call advances the seed, so the values depend on the order of the loops
    // below.
    return double(int64_t(seed >> 11) - (int64_t(1) << 52)) / double(int64_t(1) << 52);
  };
  const struct {
    const char* name;
    std::function<double(size_t)> at;
  } inputs[] = {
      {"zeros", [](size_t) { return 0.0; }},
      {"impulse", [](size_t i) { return i == 0 ? 1.0 : 0.0; }},
      {"late impulse", [](size_t i) { return i == 3 ? -2.0 : 0.0; }},
      {"constant", [](size_t) { return 0.75; }},
      {"highest frequency", [](size_t i) { return i % 2 ? -1.0 : 1.0; }},
      {"random", [&random](size_t) { return random(); }},
      {"extremes", [](size_t i) {
         const double odd[] = {-0.0, 1e-310, -3e150, 7.5e-200, 0.0, 2.5};
         return odd[i % 6];
       }},
  };
  for (size_t count : {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 31, 32, 33, 64, 100, 128, 256, 306, 512, 1000, 1024, 2048, 4096}) {
    const size_t n = size_t(FFT::nextPow2(int32_t(count)));
    for (const auto& in : inputs) {
      SCOPED_TRACE(testing::Message() << count << " samples, " << in.name);
      std::vector<double> real(count);
      // Values are stored once and reused, since asking the random input again would give the
      // reference a different signal.
      for (size_t i = 0; i < count; ++i) real[i] = in.at(i);
      std::vector<Complex> extended(n, Complex::zero);
      for (size_t i = 0; i < count; ++i) extended[i] = Complex::fromReal(real[i]);
      std::vector<Complex> want(n);
      plainTransform(extended.data(), want.data(), int(n), 1, false);
      want.resize(n / 2 + 1);
      EXPECT_TRUE(closeToLargest(FFT::rfft(real), want));
    }
  }
  // Storage kept from a larger call is reused and cut to the bins asked for.
  std::vector<Complex> kept;
  const std::vector<double> big(2048, 1.0), small{1.0, 2.0, 3.0};
  FFT::rfftInto(big.data(), big.size(), kept);
  FFT::rfftInto(small.data(), small.size(), kept);
  // The three samples are extended to 1, 2, 3, 0: bin 0 is their sum 6, bin 1 is 1 - 2i - 3 = -2 -
  // 2i, bin 2 is 1 - 2 + 3 = 2. Three bins also show that the 1025 of the earlier call were cut.
  EXPECT_TRUE(closeToLargest(kept, {{6, 0}, {-2, -2}, {2, 0}}));
}

TEST(VisualiserFFT, SelfTestFindsItsToneAndTracesNoError) {
  std::vector<std::string> traces;
  rt::Log::setHook([&](std::string_view, int32_t, std::string_view m) { traces.emplace_back(m); });
  FFT::main();
  // The hook refers to the local list, so it must be removed before the test returns.
  rt::Log::setHook(nullptr);
  // The message is evaluated only on failure, when the list has a first element to show.
  EXPECT_TRUE(traces.empty()) << traces.front();
}

TEST(VisualiserOffsetArray, ScriptViewsOverListsShareAndGrowThem) {
  using game::OffsetArrayScript;
  auto list = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("a"), rt::Value("b"), rt::Value("c")});
  const rt::Value view = OffsetArrayScript::_new(list, -1);
  EXPECT_EQ(OffsetArrayScript::get_length(view), 3);
  EXPECT_EQ(OffsetArrayScript::get(view, -1).toString(), "a");
  EXPECT_EQ(OffsetArrayScript::get(view, 1).toString(), "c");
  // Outside the list a script view reads null, where the int view above reads 0.
  EXPECT_TRUE(OffsetArrayScript::get(view, 2).isNull());
  EXPECT_TRUE(OffsetArrayScript::get(view, -2).isNull());
  const rt::Value iterator = OffsetArrayScript::keyValueIterator(view);  // holds the only count
  auto* it = iterator.objectAs<game::OffsetArrayScriptIterator>();
  ASSERT_TRUE(it);
  std::vector<int32_t> keys;
  while (it->hasNext()) keys.push_back(it->next().asRecord()->get("key").asInt());
  EXPECT_EQ(keys, (std::vector<int32_t>{-1, 0, 1}));
  // Index 5 is list position 6, so positions 3 to 5 are filled with null. The write at -5 further
  // down is dropped, as in the typed view.
  OffsetArrayScript::set(view, 5, rt::Value(7));
  ASSERT_EQ(list->size(), 7u);
  EXPECT_TRUE(list->items[3].isNull());
  EXPECT_EQ(list->items[6].asInt(), 7);
  OffsetArrayScript::set(view, -5, rt::Value(9));
  EXPECT_EQ(list->size(), 7u);
  EXPECT_EQ(OffsetArrayScript::toArray(view).get(), list.get());
  EXPECT_EQ(OffsetArrayScript::circShift(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(1), rt::Value(2), rt::Value(3)}), 1)->items[0].asInt(), 3);
  EXPECT_THROW(OffsetArrayScript::circShift(rt::make<rt::Array>(), -2), rt::Exception);
}
