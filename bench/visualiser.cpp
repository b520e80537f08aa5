// The visualiser's transforms against FFTW3's double-precision plans at the
// sizes it meets (512, 1024 and 4096; the spectrum reader runs 1024), and the
// polygon spectrogram's per-frame rebuild: its time and the heap allocations
// a rebuild makes once the first one has sized the mesh (the aim is none).
// Aim for the transforms: within 2x of FFTW at each size.
//
// Separate runs of the two sides scatter on a busy machine, so the ratios
// come from paired runs: each iteration times a batch of our transform and
// a batch of FFTW's, in turn, the order swapped every time, and the ratio
// printed is the median of the pairs. Both sides write into storage kept
// between calls (ours as the spectrum reader calls it) and read the input
// afresh each call.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CountAllocations.h"
#include "BenchRatio.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "runtime/Runtime.h"
#include "source/bravio/audio/visualize/PolygonSpectogram.h"
#include "source/bravio/audio/visualize/dsp/FFT.h"

namespace {

const int kSizes[] = {512, 1024, 4096};

std::vector<double> testSignal(int n) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) x[size_t(i)] = std::sin(0.01 * i) + 0.3 * std::cos(0.7 * i);
  return x;
}

// The four sides, each set up once for a size; run() is one transform.
// FFTW's plans are made once (FFTW_MEASURE) over arrays of their own, and
// each run copies the input in, as ours reads it.
struct OursReal {
  std::vector<double> x;
  std::vector<game::Complex> bins;
  explicit OursReal(int n) : x(testSignal(n)) {}
  void run() {
    game::FFT::rfftInto(x.data(), x.size(), bins);
    benchmark::DoNotOptimize(bins.data());
    benchmark::ClobberMemory();
  }
};

struct FftwReal {
  std::vector<double> x;
  double* in;
  fftw_complex* out;
  fftw_plan plan;
  explicit FftwReal(int n)
      : x(testSignal(n)), in(fftw_alloc_real(size_t(n))), out(fftw_alloc_complex(size_t(n / 2 + 1))),
        plan(fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE)) {}
  ~FftwReal() {
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
  }
  void run() {
    std::copy(x.begin(), x.end(), in);
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[0][0]);
    benchmark::ClobberMemory();
  }
};

std::vector<game::Complex> complexSignal(int n) {
  std::vector<game::Complex> x;
  for (double v : testSignal(n)) x.push_back(game::Complex{v, v * 0.5});
  return x;
}

struct OursComplex {
  std::vector<game::Complex> x;
  explicit OursComplex(int n) : x(complexSignal(n)) {}
  void run() { benchmark::DoNotOptimize(game::FFT::fft(x)); }
};

struct FftwComplex {
  std::vector<game::Complex> x;
  fftw_complex* in;
  fftw_complex* out;
  fftw_plan plan;
  explicit FftwComplex(int n)
      : x(complexSignal(n)), in(fftw_alloc_complex(size_t(n))), out(fftw_alloc_complex(size_t(n))),
        plan(fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE)) {}
  ~FftwComplex() {
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
  }
  void run() {
    for (size_t i = 0; i < x.size(); ++i) {
      in[i][0] = x[i].real;
      in[i][1] = x[i].imag;
    }
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[0][0]);
    benchmark::ClobberMemory();
  }
};

// One side alone: its time per transform.
template <class Side>
void Alone(benchmark::State& state) {
  Side side(int(state.range(0)));
  for (auto _ : state) side.run();
}

// The paired ratios by row ("Rfft 1024"), and how many pairs each had.
struct Paired {
  double median = 0;
  size_t pairs = 0;
};
std::map<std::string, Paired> paired;

// A batch of a side's transforms long enough (some tens of microseconds) to time well.
template <class Side>
double batchSeconds(Side& side, int reps) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < reps; ++r) side.run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One pair an iteration, ours and theirs in alternating order; keeps the
// median of ours / theirs under the row's name.
template <class Ours, class Theirs>
void Pairs(benchmark::State& state, const char* kind) {
  const int n = int(state.range(0)), reps = std::max(1, 65536 / n);
  Ours ours(n);
  Theirs theirs(n);
  ours.run();
  theirs.run();  // both warm before the first pair
  std::vector<double> ratios;
  bool oursFirst = true;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (oursFirst) {
      a = batchSeconds(ours, reps);
      b = batchSeconds(theirs, reps);
    } else {
      b = batchSeconds(theirs, reps);
      a = batchSeconds(ours, reps);
    }
    oursFirst = !oursFirst;
    if (b > 0) ratios.push_back(a / b);
  }
  if (ratios.empty()) return;
  std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
  const Paired row{ratios[ratios.size() / 2], ratios.size()};
  paired[std::string(kind) + " " + std::to_string(n)] = row;
  state.counters["ours/fftw"] = row.median;
}

void RfftPaired(benchmark::State& state) { Pairs<OursReal, FftwReal>(state, "Rfft"); }
void FftPaired(benchmark::State& state) { Pairs<OursComplex, FftwComplex>(state, "Fft"); }

uint64_t rebuildAllocations = 0;

void PolygonRebuild(benchmark::State& state) {
  pixie::PxG::sound = rt::make<pixie::SoundFrontEnd>();
  auto camera = rt::make<pixie::PxCamera>();
  pixie::PxG::camera = camera;
  // Two seconds of stereo at 44.1 kHz.
  auto b = rt::make<keel::AudioBuffer>();
  b->sampleRate = 44100;
  b->channels = 2;
  std::vector<uint8_t> pcm(44100 * 2 * 2 * 2);
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const auto v = uint16_t(int16_t(12000 * std::sin(double(i) * 0.001)));
    pcm[i] = uint8_t(v & 0xFF);
    pcm[i + 1] = uint8_t(v >> 8);
  }
  b->data = rt::make<rt::Bytes>(std::move(pcm));
  auto sound = rt::make<pixie::PxSound>();
  sound->loadEmbedded(rt::Value(prism::Sound::fromAudioBuffer(b)));
  sound->play();
  auto poly = rt::make<game::PolygonSpectogram>(sound);
  poly->generateSection(0, 0.2);  // the first frame sizes the mesh
  double start = 0;
  const uint64_t before = pxbench::allocations.load();
  for (auto _ : state) {
    start = start > 1500 ? 0 : start + 16.7;
    poly->generateSection(start, poly->realtimeVisLenght);
    benchmark::DoNotOptimize(poly->vertex_count);
  }
  rebuildAllocations = (pxbench::allocations.load() - before) / std::max<uint64_t>(state.iterations(), 1);
  state.counters["allocs/rebuild"] = double(rebuildAllocations);
  state.counters["quads"] = poly->vertex_count / 4;
  poly->destroy();
  sound->destroy();
  pixie::PxG::sound->destroy(true);
  pixie::PxG::sound = nullptr;
  pixie::PxG::camera = nullptr;
  camera->destroy();
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(Alone, OursReal)->Name("OursRfft")->Apply(sizes);
BENCHMARK_TEMPLATE(Alone, FftwReal)->Name("FftwRfft")->Apply(sizes);
BENCHMARK_TEMPLATE(Alone, OursComplex)->Name("OursFft")->Apply(sizes);
BENCHMARK_TEMPLATE(Alone, FftwComplex)->Name("FftwFft")->Apply(sizes);
BENCHMARK(RfftPaired)->Apply(sizes)->MinTime(1.0);
BENCHMARK(FftPaired)->Apply(sizes)->MinTime(1.0);
BENCHMARK(PolygonRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  return runWithRatios(argc, argv, [](const RatioReporter& r) {
    for (const char* kind : {"Rfft", "Fft"})
      for (int n : kSizes) {
        auto it = paired.find(std::string(kind) + " " + std::to_string(n));
        if (it != paired.end())
          std::printf("%s %d: ours / FFTW = %.2f (median of %zu alternating pairs; aim: 2 or less)\n", kind, n,
                      it->second.median, it->second.pairs);
      }
    if (r.time("PolygonRebuild") > 0)
      std::printf("polygon rebuild: %llu allocations a rebuild after the first (aim: 0)\n",
                  static_cast<unsigned long long>(rebuildAllocations));
  });
}
