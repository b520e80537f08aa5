// The visualiser's transforms against FFTW3's double-precision plans at the
// sizes it meets (512, 1024 and 4096; the spectrum reader runs 1024), and the
// polygon spectrogram's per-frame rebuild: its time and the heap allocations
// a rebuild makes once the first one has sized the mesh (the aim is none).
// Aim for the transforms: within 2x of FFTW at each size.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdio>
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

void OursRfft(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> x = testSignal(n);
  for (auto _ : state) benchmark::DoNotOptimize(game::FFT::rfft(x));
}

void OursFft(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<game::Complex> x;
  for (double v : testSignal(n)) x.push_back(game::Complex{v, v * 0.5});
  for (auto _ : state) benchmark::DoNotOptimize(game::FFT::fft(x));
}

// Plans made once (FFTW_MEASURE), each run copies the input in as ours does.
void FftwRfft(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> x = testSignal(n);
  double* in = fftw_alloc_real(size_t(n));
  fftw_complex* out = fftw_alloc_complex(size_t(n / 2 + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
  for (auto _ : state) {
    std::copy(x.begin(), x.end(), in);
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[0][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}

void FftwFft(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> x = testSignal(n);
  fftw_complex* in = fftw_alloc_complex(size_t(n));
  fftw_complex* out = fftw_alloc_complex(size_t(n));
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      in[i][0] = x[size_t(i)];
      in[i][1] = x[size_t(i)] * 0.5;
    }
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[0][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}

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

BENCHMARK(OursRfft)->Apply(sizes);
BENCHMARK(FftwRfft)->Apply(sizes);
BENCHMARK(OursFft)->Apply(sizes);
BENCHMARK(FftwFft)->Apply(sizes);
BENCHMARK(PolygonRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  return runWithRatios(argc, argv, [](const RatioReporter& r) {
    for (const char* kind : {"Rfft", "Fft"})
      for (int n : kSizes) {
        const std::string arg = "/" + std::to_string(n);
        const double ratio = r.ratio(std::string("Ours") + kind + arg, std::string("Fftw") + kind + arg);
        if (ratio > 0) std::printf("%s %d: ours / FFTW = %.2f (aim: 2 or less)\n", kind, n, ratio);
      }
    if (r.time("PolygonRebuild") > 0)
      std::printf("polygon rebuild: %llu allocations a rebuild after the first (aim: 0)\n",
                  static_cast<unsigned long long>(rebuildAllocations));
  });
}
