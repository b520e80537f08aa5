// Stepping 10,000 running tweens per frame, against updating the same fields
// directly.
//
// Each frame advances every tween by 1/60 s. The tweens loop, so the count of
// running tweens stays 10,000 for the whole run. The counter "per_tween" is
// the time per frame ÷ 10,000: the cost of one tween step. The direct baseline computes the same linear
// interpolation and stores it into the same kind of field.
#include <benchmark/benchmark.h>

#include <vector>

#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Runtime.h"

namespace {

constexpr int kTweens = 10000;
constexpr double kFrame = 1.0 / 60;

class Body : public rt::Object {
  RT_CLASS(Body, rt::Object)
 public:
  double x = 0;
  double y = 0;
  double angle = 0;
  double set_angle(double v) { return angle = v; }
};

}  // namespace

RT_REFLECT(Body, "bench.tweens.Body") {
  c.field("x", &Body::x).field("y", &Body::y).property("angle", &Body::angle, nullptr, &Body::set_angle);
}

namespace {

using pixie::PxTween;
using pixie::PxTweenManager;

std::vector<rt::Ref<Body>> makeBodies() {
  std::vector<rt::Ref<Body>> bodies;
  bodies.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) bodies.push_back(rt::make<Body>());
  return bodies;
}

// Items are tweens stepped; "per_tween" is the time of one tween step.
void countTweens(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kTweens);
  state.counters["per_tween"] =
      benchmark::Counter(kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

rt::Value looping(rt::Ref<rt::Function> ease = nullptr) {
  return rt::record({{"type", rt::Value(PxTween::LOOPING)}, {"ease", rt::Value(ease)}});
}

// The baseline: the same interpolation written straight into the fields.
void BM_DirectFieldUpdate(benchmark::State& state) {
  auto bodies = makeBodies();
  std::vector<double> elapsed(kTweens, 0.0);
  const double duration = 2, from = 0, range = 100;
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      double t = elapsed[i] += kFrame;
      if (t >= duration) t = elapsed[i] -= duration;
      bodies[i]->x = from + range * (t / duration);
    }
    benchmark::ClobberMemory();
  }
  countTweens(state);
}

// Property tweens on one field, as `PxTween.tween(body, {x: 100}, 2)` makes them.
void stepVarTweens(benchmark::State& state, const char* path, rt::Ref<rt::Function> ease) {
  auto bodies = makeBodies();
  auto manager = rt::make<PxTweenManager>();
  for (auto& b : bodies) manager->tween(rt::Value(b), rt::record({{path, rt::Value(100)}}), 2, looping(ease));
  manager->update(0);  // start values taken
  for (auto _ : state) manager->update(kFrame);
  countTweens(state);
  manager->clear();
  manager->destroy();
}

void BM_VarTweenRawField(benchmark::State& state) { stepVarTweens(state, "x", nullptr); }
void BM_VarTweenSetter(benchmark::State& state) { stepVarTweens(state, "angle", nullptr); }
void BM_VarTweenEased(benchmark::State& state) {
  stepVarTweens(state, "x", pixie::PxEase::func(&pixie::PxEase::quadInOut));
}

// Number tweens handing every value to a C++ function that stores it.
void BM_NumTweenFunction(benchmark::State& state) {
  auto bodies = makeBodies();
  auto manager = rt::make<PxTweenManager>();
  for (auto& b : bodies) {
    Body* body = b.get();
    manager->num(0, 100, 2, looping(), [body](double v) { body->x = v; });
  }
  for (auto _ : state) manager->update(kFrame);
  countTweens(state);
  manager->clear();
  manager->destroy();
}

}  // namespace

BENCHMARK(BM_DirectFieldUpdate);
BENCHMARK(BM_VarTweenRawField);
BENCHMARK(BM_VarTweenSetter);
BENCHMARK(BM_VarTweenEased);
BENCHMARK(BM_NumTweenFunction);

int main(int argc, char** argv) {
  rt::Runtime::init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
