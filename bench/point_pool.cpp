// Taking and returning pooled points against allocating and freeing new ones,
// alone and through one point operation. The last lines give how many times
// the allocating loops take as long as the pooled ones.
#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <cstdio>

#include "pixie/math/PxPoint.h"
#include "runtime/Runtime.h"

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

int main(int argc, char** argv) {
  rt::Runtime::init();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (double r = reporter.ratio("BM_AllocateNew", "BM_PooledGetPut"))
    std::printf("allocate new / pooled get and put = %.2f\n", r);
  if (double r = reporter.ratio("BM_AllocateNewThroughOneOperation", "BM_WeakPointThroughOneOperation"))
    std::printf("allocate new / weak point, through one operation = %.2f\n", r);
  benchmark::Shutdown();
  return 0;
}
