// Taking and returning pooled points against allocating and freeing new ones.
// Run both and compare: the pooled loop should be the cheaper of the two.
#include <benchmark/benchmark.h>

#include "pixie/math/PxPoint.h"

using pixie::PxBasePoint;
using pixie::PxPoint;

static void BM_PooledGetPut(benchmark::State& state) {
  PxPoint::get()->put();  // warm the pool
  double x = 0;
  for (auto _ : state) {
    PxPoint p = PxPoint::get(x, 2);
    x += p->y;
    p->put();
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_PooledGetPut);

static void BM_WeakPointThroughOneOperation(benchmark::State& state) {
  PxPoint target = PxPoint::get(1, 1);
  PxPoint::get()->put();
  for (auto _ : state) {
    target->addPoint(PxPoint::weak(1, 2));
    benchmark::DoNotOptimize(target->x);
  }
}
BENCHMARK(BM_WeakPointThroughOneOperation);

static void BM_AllocateNew(benchmark::State& state) {
  double x = 0;
  for (auto _ : state) {
    rt::Ref<PxBasePoint> p = rt::make<PxBasePoint>(x, 2);
    x += p->y;
    benchmark::DoNotOptimize(p.get());
  }
}
BENCHMARK(BM_AllocateNew);

static void BM_AllocateNewThroughOneOperation(benchmark::State& state) {
  PxPoint target = PxPoint::get(1, 1);
  for (auto _ : state) {
    rt::Ref<PxBasePoint> p = rt::make<PxBasePoint>(1, 2);
    target->addPoint(p.get());
    benchmark::DoNotOptimize(target->x);
  }
}
BENCHMARK(BM_AllocateNewThroughOneOperation);

BENCHMARK_MAIN();
