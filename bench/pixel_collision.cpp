// PxCollision.pixelPerfectCheck of two 256 × 256 sprites: half overlapping
// and solid (a hit after the first read), overlapping only where each is
// transparent (the whole overlap scanned, no hit), and with one sprite
// rotated (both frames drawn into pooled scratch bitmaps first). Needs a
// display for the rotated case (the renderer draws the scratch frames).
#include <benchmark/benchmark.h>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/util/PxCollision.h"
#include "prism/Lib.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Runtime.h"

using namespace pixie;

namespace {

constexpr int kSide = 256;

rt::Ref<PxSprite> sprite(double x, double y, uint32_t fill) {
  auto s = rt::make<PxSprite>(x, y);
  s->makeGraphic(kSide, kSide, int32_t(fill), true);
  return s;
}

struct Pair {
  rt::Ref<PxSprite> a, b;
};

Pair solidPair() { return {sprite(0, 0, 0xFFFFFFFFu), sprite(kSide / 2, kSide / 2, 0xFFFFFFFFu)}; }

// Left half opaque in a, right half opaque in b, overlapping exactly: no pixel hits.
Pair disjointPair() {
  Pair p{sprite(0, 0, 0), sprite(0, 0, 0)};
  prism::Rectangle left(0, 0, kSide / 2, kSide), right(kSide / 2, 0, kSide / 2, kSide);
  p.a->get_pixels()->fillRect(&left, 0xFFFFFFFFu);
  p.b->get_pixels()->fillRect(&right, 0xFFFFFFFFu);
  p.a->dirty = p.b->dirty = true;
  return p;
}

void Solid(benchmark::State& state) {
  Pair p = solidPair();
  for (auto _ : state) benchmark::DoNotOptimize(PxCollision::pixelPerfectCheck(p.a.get(), p.b.get()));
}

void NoHitFullScan(benchmark::State& state) {
  Pair p = disjointPair();
  for (auto _ : state) benchmark::DoNotOptimize(PxCollision::pixelPerfectCheck(p.a.get(), p.b.get()));
}

void Rotated(benchmark::State& state) {
  if (!prism::Lib::hasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  Pair p = solidPair();
  p.b->set_angle(30);
  for (auto _ : state) benchmark::DoNotOptimize(PxCollision::pixelPerfectCheck(p.a.get(), p.b.get()));
}

}  // namespace

BENCHMARK(Solid)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoHitFullScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(Rotated)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  rt::Runtime::init();
  keel::WindowAttributes a;
  a.title = "pixel collision bench";
  a.width = 640;
  a.height = 480;
  prism::Lib::init(a);
  PxG::width = 640;
  PxG::height = 480;
  PxG::camera = rt::make<PxCamera>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
