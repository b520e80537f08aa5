// FFT: the visualiser's Fourier transforms. A recursive radix-2
// decimation-in-time transform over the input extended with zeros to a power
// of two, its inverse (exponent sign flipped, scaled by 1/n, no conjugation),
// a real-input form that keeps bins 0 … n/2, and the direct O(N²) transform.
// Forward: X[k] = Σ x[t]·e^(−2πi·k·t/N), unscaled.
//
// The twiddle factors of each size are computed once, with the same formula
// as per butterfly, and kept (per thread), and the recursion runs as its
// stages in a loop; neither changes a bit of a result. Where the processor
// has AVX, the stages run on the real and imaginary parts in separate
// arrays, four butterflies an instruction, each lane doing the written
// operations in their order (no fused multiply-add), again the same bits.
// The real-input form transforms the n samples as n/2 complex ones and
// parts the two spectra in one pass after: half the work of the full
// transform, with bins that agree with it to rounding, not to the bit.
// `main` is a self-test that only traces.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Object.h"
#include "source/bravio/audio/visualize/dsp/Complex.h"

namespace game {

class PX_GAME_API FFT {
  RT_STATIC_CLASS(FFT)

 public:
  FFT() = delete;

  static std::vector<Complex> fft(const std::vector<Complex>& x);
  static std::vector<Complex> ifft(const std::vector<Complex>& x);
  static std::vector<Complex> rfft(const std::vector<double>& x);
  static std::vector<Complex> do_fft(const std::vector<Complex>& x, bool inverse);
  // Fills freq[f … f+n−1] with the transform of time[t], time[t+stride], …;
  // n must be a power of two of at least 1 (0 raises an error).
  static void ditfft2(const Complex* time, int32_t t, Complex* freq, int32_t f, int32_t n, int32_t stride,
                      bool inverse);
  static std::vector<Complex> dft(const std::vector<Complex>& x, std::optional<bool> inverse = std::nullopt);
  // 1 below 2, else the smallest power of two not below x (x ≤ 2^30).
  static int32_t nextPow2(int32_t x);
  static void main();

  // rfft into caller-owned storage, for callers that run every frame: `out`
  // is resized (no allocation once it has the capacity).
  static void rfftInto(const double* x, size_t count, std::vector<Complex>& out);
};

}  // namespace game
