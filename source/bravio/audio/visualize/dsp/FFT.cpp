#include "source/bravio/audio/visualize/dsp/FFT.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FFT_SPLIT_AVX 1
#include <immintrin.h>
#endif

#include "runtime/ClassBuilder.h"
#include "source/bravio/audio/visualize/dsp/OffsetArray.h"
#include "source/bravio/audio/visualize/dsp/Signal.h"
#include "runtime/Exception.h"
#include "runtime/Value.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/ScriptAccount.h"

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

// Samples that lie as consecutive pairs of doubles, sample j being
// x[2j] + x[2j+1]·i (the real-input form's view of its input).
struct PairRun {
  const double* x;
  Complex operator()(uint32_t j) const { return Complex{x[2 * size_t(j)], x[2 * size_t(j) + 1]}; }
};

// The recursive decimation in time unrolled: the samples in bit-reversed
// order, then one stage per size from 2 to n. `sample(i)` gives sample i.
template <class Sample>
void transformInterleaved(Sample sample, Complex* freq, size_t n, bool inverse) {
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

#if FFT_SPLIT_AVX
// The same stages with the real and the imaginary parts in two arrays of
// their own, so that one instruction runs the butterflies of four bins:
// each lane does the written operations in their written order (no fused
// multiply-add: the functions are compiled for AVX only), so the bits are
// those of the interleaved form. The samples are loaded so that each group
// of 16 holds, in row j, element j of its four blocks of 4; the two first
// stages then pair whole rows, and a transposition puts the group back in
// bin order for the stages from size 8 on.
#define FFT_AVX __attribute__((target("avx")))
#define FFT_AVX_INLINE __attribute__((target("avx"), always_inline)) inline

struct Quad {
  __m256d re, im;
};

FFT_AVX_INLINE Quad loadQuad(const double* re, const double* im, size_t i) {
  return Quad{_mm256_loadu_pd(re + i), _mm256_loadu_pd(im + i)};
}

FFT_AVX_INLINE void storeQuad(double* re, double* im, size_t i, const Quad& q) {
  _mm256_storeu_pd(re + i, q.re);
  _mm256_storeu_pd(im + i, q.im);
}

// p = twiddle × odd, then p + even and even − p.
FFT_AVX_INLINE void butterfly4(Quad& even, Quad& odd, __m256d c, __m256d s) {
  const __m256d pr = _mm256_sub_pd(_mm256_mul_pd(c, odd.re), _mm256_mul_pd(s, odd.im));
  const __m256d pi = _mm256_add_pd(_mm256_mul_pd(c, odd.im), _mm256_mul_pd(s, odd.re));
  odd.re = _mm256_sub_pd(even.re, pr);
  odd.im = _mm256_sub_pd(even.im, pi);
  even.re = _mm256_add_pd(pr, even.re);
  even.im = _mm256_add_pd(pi, even.im);
}

FFT_AVX_INLINE void transpose4(__m256d& r0, __m256d& r1, __m256d& r2, __m256d& r3) {
  const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
  const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
  r0 = _mm256_permute2f128_pd(t0, t2, 0x20);
  r1 = _mm256_permute2f128_pd(t1, t3, 0x20);
  r2 = _mm256_permute2f128_pd(t0, t2, 0x31);
  r3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// The stages of sizes 2 and 4 over groups of 16 loaded row-wise, each group
// stored back in bin order.
FFT_AVX void firstStagesSplit(double* re, double* im, size_t n, const Twiddles& two, const Twiddles& four) {
  const __m256d c2 = _mm256_set1_pd(two.c[0]), s2 = _mm256_set1_pd(two.s[0]);
  const __m256d c40 = _mm256_set1_pd(four.c[0]), s40 = _mm256_set1_pd(four.s[0]);
  const __m256d c41 = _mm256_set1_pd(four.c[1]), s41 = _mm256_set1_pd(four.s[1]);
  for (size_t g = 0; g < n; g += 16) {
    Quad v0 = loadQuad(re, im, g), v1 = loadQuad(re, im, g + 4);
    Quad v2 = loadQuad(re, im, g + 8), v3 = loadQuad(re, im, g + 12);
    butterfly4(v0, v1, c2, s2);
    butterfly4(v2, v3, c2, s2);
    butterfly4(v0, v2, c40, s40);
    butterfly4(v1, v3, c41, s41);
    transpose4(v0.re, v1.re, v2.re, v3.re);
    transpose4(v0.im, v1.im, v2.im, v3.im);
    storeQuad(re, im, g, v0);
    storeQuad(re, im, g + 4, v1);
    storeQuad(re, im, g + 8, v2);
    storeQuad(re, im, g + 12, v3);
  }
}

static_assert(sizeof(Complex) == 2 * sizeof(double) && std::is_standard_layout_v<Complex>);

// Four bins from `at` on into out, those from `keep` on left out.
FFT_AVX_INLINE void storeBins(Complex* out, size_t at, const Quad& q, size_t keep) {
  const __m256d lo = _mm256_unpacklo_pd(q.re, q.im), hi = _mm256_unpackhi_pd(q.re, q.im);
  const __m256d first = _mm256_permute2f128_pd(lo, hi, 0x20), second = _mm256_permute2f128_pd(lo, hi, 0x31);
  if (at + 4 <= keep) {
    double* o = reinterpret_cast<double*>(out + at);
    _mm256_storeu_pd(o, first);
    _mm256_storeu_pd(o + 4, second);
    return;
  }
  alignas(32) double bins[8];
  _mm256_store_pd(bins, first);
  _mm256_store_pd(bins + 4, second);
  for (size_t j = 0; at + j < keep && j < 4; ++j) out[at + j] = Complex{bins[2 * j], bins[2 * j + 1]};
}

// Where a pass leaves its bins: back in the split arrays, or (the last
// pass) as complex values in `out`, those from `keep` on left out.
struct Sink {
  Complex* out = nullptr;
  size_t keep = 0;
};

// Each pass runs one of two loops, the sink's test made once outside them.
template <bool ToBins>
FFT_AVX_INLINE void put(double* r, double* i, size_t at, const Quad& q, Complex* out, size_t keep, size_t base) {
  if constexpr (ToBins)
    storeBins(out, base + at, q, keep);
  else
    storeQuad(r, i, at, q);
}

template <bool ToBins>
FFT_AVX_INLINE void twoStagesRun(double* re, double* im, size_t n, size_t q, const Twiddles& small,
                                 const Twiddles& big, Complex* out, size_t keep) {
  const double *sc = small.c.data(), *ss = small.s.data(), *bc = big.c.data(), *bs = big.s.data();
  for (size_t base = 0; base < n; base += 4 * q) {
    double* r = re + base;
    double* i = im + base;
    for (size_t k = 0; k < q; k += 4) {
      Quad a = loadQuad(r, i, k), b = loadQuad(r, i, k + q);
      Quad c = loadQuad(r, i, k + 2 * q), d = loadQuad(r, i, k + 3 * q);
      const __m256d smallC = _mm256_loadu_pd(sc + k), smallS = _mm256_loadu_pd(ss + k);
      butterfly4(a, b, smallC, smallS);
      butterfly4(c, d, smallC, smallS);
      butterfly4(a, c, _mm256_loadu_pd(bc + k), _mm256_loadu_pd(bs + k));
      put<ToBins>(r, i, k, a, out, keep, base);
      put<ToBins>(r, i, k + 2 * q, c, out, keep, base);
      butterfly4(b, d, _mm256_loadu_pd(bc + k + q), _mm256_loadu_pd(bs + k + q));
      put<ToBins>(r, i, k + q, b, out, keep, base);
      put<ToBins>(r, i, k + 3 * q, d, out, keep, base);
    }
  }
}

// Two stages at once (sizes 2q and 4q, q a multiple of 4), as twoStages,
// over the 4q-bin blocks of re/im[0 … n).
FFT_AVX void twoStagesSplit(double* re, double* im, size_t n, size_t q, const Twiddles& small, const Twiddles& big,
                            const Sink& sink = {}) {
  if (sink.out)
    twoStagesRun<true>(re, im, n, q, small, big, sink.out, sink.keep);
  else
    twoStagesRun<false>(re, im, n, q, small, big, nullptr, 0);
}

template <bool ToBins>
FFT_AVX_INLINE void stageRun(double* re, double* im, size_t n, size_t half, const Twiddles& tw, Complex* out,
                             size_t keep) {
  const double *tc = tw.c.data(), *ts = tw.s.data();
  for (size_t base = 0; base < n; base += 2 * half) {
    double* r = re + base;
    double* i = im + base;
    for (size_t k = 0; k < half; k += 4) {
      Quad e = loadQuad(r, i, k), o = loadQuad(r, i, k + half);
      butterfly4(e, o, _mm256_loadu_pd(tc + k), _mm256_loadu_pd(ts + k));
      put<ToBins>(r, i, k, e, out, keep, base);
      put<ToBins>(r, i, k + half, o, out, keep, base);
    }
  }
}

// One stage of size 2·half (half a multiple of 4).
FFT_AVX void stageSplit(double* re, double* im, size_t n, size_t half, const Twiddles& tw, const Sink& sink = {}) {
  if (sink.out)
    stageRun<true>(re, im, n, half, tw, sink.out, sink.keep);
  else
    stageRun<false>(re, im, n, half, tw, nullptr, 0);
}

bool splitRuns(size_t n) {
  static const bool avx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return avx && n >= 16;
}

// Where each slot of the row-wise groups loads its sample from: slot
// g + 4j + b holds bit-reversed position g + 4b + j.
const std::vector<uint32_t>& splitOrder(int bits) {
  thread_local std::array<std::vector<uint32_t>, 31> cache;
  std::vector<uint32_t>& order = cache[size_t(bits)];
  const size_t n = size_t(1) << bits;
  if (order.size() != n) {
    const std::vector<uint32_t>& rev = bitReversal(bits);
    order.resize(n);
    for (size_t slot = 0; slot < n; ++slot)
      order[slot] = rev[(slot & ~size_t(15)) | ((slot & 3) << 2) | ((slot >> 2) & 3)];
  }
  return order;
}

// The split arrays' load from pairs: four samples an instruction, each one
// 16-byte load, parted into their real and imaginary lanes.
FFT_AVX void loadPairs(const double* x, const uint32_t* order, double* re, double* im, size_t n) {
  for (size_t j = 0; j < n; j += 4) {
    const __m128d p0 = _mm_loadu_pd(x + 2 * size_t(order[j])), p1 = _mm_loadu_pd(x + 2 * size_t(order[j + 1]));
    const __m128d p2 = _mm_loadu_pd(x + 2 * size_t(order[j + 2])), p3 = _mm_loadu_pd(x + 2 * size_t(order[j + 3]));
    const __m256d even = _mm256_insertf128_pd(_mm256_castpd128_pd256(p0), p2, 1);
    const __m256d odd = _mm256_insertf128_pd(_mm256_castpd128_pd256(p1), p3, 1);
    _mm256_storeu_pd(re + j, _mm256_unpacklo_pd(even, odd));
    _mm256_storeu_pd(im + j, _mm256_unpackhi_pd(even, odd));
  }
}

// The stages in passes of two from size 8 on (one alone last when their
// count is odd); up to size kBlock each block of that size runs through all
// of them while it is in the first-level cache, the larger stages then run
// over the whole. The last pass writes the bins.
constexpr size_t kBlock = 1024;

// The bins of a split transform left in its arrays (see transformSplit).
struct SplitBins {
  const double* re = nullptr;
  const double* im = nullptr;
};

// With `freq` null the bins stay in the split arrays, which are returned
// (valid until the next transform on this thread).
template <class Sample>
SplitBins transformSplit(Sample sample, Complex* freq, size_t n, size_t keep, bool inverse) {
  thread_local std::vector<double> reStore, imStore;
  if (reStore.size() < n) {
    reStore.resize(n);
    imStore.resize(n);
  }
  double* re = reStore.data();
  double* im = imStore.data();
  const std::vector<uint32_t>& order = splitOrder(std::countr_zero(n));
  if constexpr (std::is_same_v<Sample, PairRun>) {
    loadPairs(sample.x, order.data(), re, im, n);
  } else {
    for (size_t j = 0; j < n; ++j) {
      const Complex v = sample(order[j]);
      re[j] = v.real;
      im[j] = v.imag;
    }
  }
  const Sink last{freq, keep};
  // The pass that starts at size m and what it reaches (m, or 2m for a pair).
  auto run = [&](double* r, double* i, size_t len, size_t m, bool pair, const Sink& sink) {
    if (pair)
      twoStagesSplit(r, i, len, m / 2, twiddlesFor(int32_t(m), inverse), twiddlesFor(int32_t(2 * m), inverse), sink);
    else
      stageSplit(r, i, len, m / 2, twiddlesFor(int32_t(m), inverse), sink);
  };
  // Passes from size 8 up to `top`: pairs, and one alone if the count is odd.
  auto passes = [&](double* r, double* i, size_t len, size_t from, size_t top, const Sink& sink) {
    size_t m = from;
    for (; 2 * m <= top; m *= 4) run(r, i, len, m, true, 4 * m > top ? sink : Sink{});
    if (m <= top) run(r, i, len, m, false, sink);
  };
  const size_t block = std::min(n, kBlock);
  const Twiddles& two = twiddlesFor(2, inverse);
  const Twiddles& four = twiddlesFor(4, inverse);
  for (size_t b = 0; b < n; b += block) {
    firstStagesSplit(re + b, im + b, block, two, four);
    passes(re + b, im + b, block, 8, block, block == n ? last : Sink{});
  }
  if (block < n) passes(re, im, n, 2 * block, n, last);
  return SplitBins{re, im};
}

// Reverses the order of four lanes.
FFT_AVX_INLINE __m256d reversed(__m256d v) { return _mm256_permute_pd(_mm256_permute2f128_pd(v, v, 1), 5); }

// The real-input pass over the split bins z of the n/2-point transform (see
// rfftInto), four bin pairs an instruction: bins k … k+3 and m−k−3 … m−k.
FFT_AVX void joinRealSplit(const double* re, const double* im, size_t m, const Twiddles& w, Complex* out,
                           size_t& next) {
  const __m256d half = _mm256_set1_pd(0.5);
  size_t k = 1;
  for (; k + 4 <= m / 2; k += 4) {
    const size_t j = m - k - 3;  // the lowest of the partner bins
    const __m256d ar = _mm256_loadu_pd(re + k), ai = _mm256_loadu_pd(im + k);
    const __m256d br = reversed(_mm256_loadu_pd(re + j)), bi = reversed(_mm256_loadu_pd(im + j));
    const __m256d er = _mm256_mul_pd(half, _mm256_add_pd(ar, br)), ei = _mm256_mul_pd(half, _mm256_sub_pd(ai, bi));
    const __m256d orr = _mm256_mul_pd(half, _mm256_add_pd(ai, bi)), oi = _mm256_mul_pd(half, _mm256_sub_pd(br, ar));
    const __m256d c = _mm256_loadu_pd(w.c.data() + k), sn = _mm256_loadu_pd(w.s.data() + k);
    const __m256d wr = _mm256_sub_pd(_mm256_mul_pd(c, orr), _mm256_mul_pd(sn, oi));
    const __m256d wi = _mm256_add_pd(_mm256_mul_pd(c, oi), _mm256_mul_pd(sn, orr));
    storeBins(out, k, Quad{_mm256_add_pd(er, wr), _mm256_add_pd(ei, wi)}, m + 1);
    storeBins(out, j, Quad{reversed(_mm256_sub_pd(er, wr)), reversed(_mm256_sub_pd(wi, ei))}, m + 1);
  }
  next = k;
}
#else
bool splitRuns(size_t) { return false; }

struct SplitBins {
  const double* re = nullptr;
  const double* im = nullptr;
};

template <class Sample>
SplitBins transformSplit(Sample, Complex*, size_t, size_t, bool) {
  return {};
}

void joinRealSplit(const double*, const double*, size_t, const Twiddles&, Complex*, size_t& next) { next = 1; }
#endif

// Writes the first `keep` bins of the transform of n samples into freq,
// which holds n entries unless the split form runs (then `keep` suffice).
template <class Sample>
void transform(Sample sample, Complex* freq, size_t n, bool inverse, size_t keep) {
  if (splitRuns(n))
    transformSplit(sample, freq, n, keep, inverse);
  else
    transformInterleaved(sample, freq, n, inverse);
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
  transform([from, stride](uint32_t i) { return from[size_t(i) * size_t(stride)]; }, freq + f, size_t(n), inverse,
            size_t(n));
}

std::vector<Complex> FFT::do_fft(const std::vector<Complex>& x, bool inverse) {
  const size_t n = size_t(nextPow2(int32_t(x.size())));
  std::vector<Complex> out(n);
  transform([&x](uint32_t i) { return i < x.size() ? x[i] : Complex::zero; }, out.data(), n, inverse, n);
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
  if (n < 2) {
    out.assign(1, Complex{count ? x[0] : 0.0, 0.0});
    return;
  }
  // The n real samples as n/2 complex ones (even samples the real parts, odd
  // the imaginary), one transform of half the size, then one pass that parts
  // the two interleaved spectra and joins them: X[k] = E[k] + W^k·O[k], with
  // E and O the spectra of the even and the odd samples and W = e^(−2πi/n).
  const size_t m = n / 2;
  out.resize(m + 1);
  if (count < n) {
    // The zeros of the extension written out, so the load needs no test.
    thread_local std::vector<double> padded;
    padded.assign(n, 0.0);
    std::copy(x, x + count, padded.begin());
    x = padded.data();
  }
  const PairRun pairAt{x};
  const Twiddles& w = twiddlesFor(int32_t(n), false);
  Complex* z = out.data();
  // Bins k and m − k come from the same two values a = Z[k], b = Z[m−k]:
  // E[k] = (a + conj b) / 2, O[k] = (a − conj b) / 2i, X[m−k] = conj(E[k] − W^k·O[k]).
  // Z[0] and the middle bin pair with themselves (W^(n/4) = −i).
  auto join = [&w, z](size_t k, size_t j, Complex a, Complex b) {
    const double er = 0.5 * (a.real + b.real), ei = 0.5 * (a.imag - b.imag);
    const double orr = 0.5 * (a.imag + b.imag), oi = 0.5 * (b.real - a.real);
    const double c = w.c[k], s = w.s[k];
    const double wr = c * orr - s * oi, wi = c * oi + s * orr;
    z[k] = Complex{er + wr, ei + wi};
    z[j] = Complex{er - wr, wi - ei};
  };
  Complex first, middle;
  size_t k = 1;
  if (splitRuns(m)) {
    const SplitBins bins = transformSplit(pairAt, nullptr, m, 0, false);
    first = Complex{bins.re[0], bins.im[0]};
    middle = Complex{bins.re[m / 2], bins.im[m / 2]};
    joinRealSplit(bins.re, bins.im, m, w, z, k);
    for (; k < m - k; ++k) join(k, m - k, Complex{bins.re[k], bins.im[k]}, Complex{bins.re[m - k], bins.im[m - k]});
  } else {
    transformInterleaved(pairAt, z, m, false);
    first = z[0];
    middle = z[m / 2];
    for (; k < m - k; ++k) join(k, m - k, z[k], z[m - k]);
  }
  z[0] = Complex{first.real + first.imag, 0.0};
  z[m] = Complex{first.real - first.imag, 0.0};
  if (m >= 2) z[m / 2] = Complex{middle.real, -middle.imag};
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
    // n² terms: a script's long list gives up when its time is spent.
    if (rt::ScriptAccount::runningOutOfTime())
      throw rt::Exception("FFT.dft: the script's time ran out in a transform of " + std::to_string(n) + " values");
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
  if (Signal::max(diffs) > 1e-6) RT_TRACE("FT Error: " + rt::floatToString(Signal::max(diffs)));

  std::vector<double> mags;
  for (const Complex& c : *two) mags.push_back(Complex::get_magnitude(c));
  std::vector<double> found;
  for (int32_t i : Signal::findPeaks(mags)) {
    const double f = (1.0 / kSamples) * (kRate * (i - half));
    if (f >= 0) found.push_back(f);
  }
  auto listText = [](const std::vector<double>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + rt::floatToString(v[i]);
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
  if (Signal::max(errs) > 1e-6) RT_TRACE("IFT Error: " + rt::floatToString(Signal::max(errs)));
}

}  // namespace game

using game::FFT;

namespace {

// The transform by name: the time values read from a list, the results
// written into positions f ... f + n - 1 of the caller's output list, which
// must hold them already; every position read or written is checked first.
void ditfft2Into(const std::vector<game::Complex>& time, int32_t t, rt::Ref<rt::Array> freq, int32_t f, int32_t n,
                 int32_t stride, bool inverse) {
  if (!freq) throw rt::Exception("ditfft2: no output list");
  if (n < 1 || (n & (n - 1)) != 0) throw rt::Exception("ditfft2: size " + std::to_string(n) + " is not a power of two");
  const int64_t last = int64_t(t) + int64_t(n - 1) * int64_t(stride);
  if (t < 0 || stride < 0 || last >= int64_t(time.size()))
    throw rt::Exception("ditfft2: the time values read lie outside the list of " + std::to_string(time.size()));
  if (f < 0 || int64_t(f) + n > int64_t(freq->size()))
    throw rt::Exception("ditfft2: the output positions lie outside the list of " + std::to_string(freq->size()));
  std::vector<game::Complex> out(size_t(f) + size_t(n));
  game::FFT::ditfft2(time.data(), t, out.data(), f, n, stride, inverse);
  for (int32_t i = 0; i < n; ++i) freq->items[size_t(f + i)] = rt::ValueTraits<game::Complex>::to(out[size_t(f + i)]);
}

}  // namespace

RT_STATIC_REFLECT(FFT, "bravio.audio.visualize.dsp.FFT") {
  using rt::Value;
  c.staticMethod("fft", &FFT::fft)
      .staticMethod("ifft", &FFT::ifft)
      .staticMethod("rfft", &FFT::rfft)
      .staticMethod("do_fft", &FFT::do_fft)
      .staticMethod("ditfft2", &ditfft2Into)
      .staticMethod("dft", &FFT::dft, {Value()})
      .staticMethod("nextPow2", &FFT::nextPow2)
      .staticMethod("main", &FFT::main);
}
