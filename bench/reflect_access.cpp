// By-name field access against a direct call: rt::reflect::getProperty /
// setProperty with the name each time, a PropertyInfo* resolved once, and the
// accessor called directly. The ratios are the cost of the dynamic door.
#include <benchmark/benchmark.h>

#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Runtime.h"

namespace {

// Only x goes through accessors, and these do nothing beyond reading or storing the field, so the
// three loops below differ in how they reach x and not in the work done there.
class Mover : public rt::Object {
  RT_CLASS(Mover, rt::Object)
 public:
  double x = 0, y = 0, angle = 0, alpha = 1;
  int32_t frame = 0;
  double get_x() const { return x; }
  double set_x(double v) { return x = v; }
};

}  // namespace

RT_REFLECT(Mover, "bench.Mover") {
  c.field("y", &Mover::y)
      .field("angle", &Mover::angle)
      .field("alpha", &Mover::alpha)
      .field("frame", &Mover::frame)
      .property("x", &Mover::x, &Mover::get_x, &Mover::set_x);
}

namespace {

void BM_DirectCall(benchmark::State& state) {
  auto m = rt::make<Mover>();
  Mover* p = m.get();
  double sum = 0;
  for (auto _ : state) {
    p->set_x(p->get_x() + 1);
    sum += p->get_x();
    benchmark::DoNotOptimize(sum);
    // Makes the compiler treat memory as read and written here, so x is really stored each round
    // instead of living in a register.
    benchmark::ClobberMemory();
  }
}

void BM_CachedPropertyInfo(benchmark::State& state) {
  // BENCHMARK_MAIN leaves no place for start-up code, so each reflective benchmark initialises the
  // runtime itself and can run alone under a filter.
  rt::Runtime::init();
  auto m = rt::make<Mover>();
  // Resolved outside the timed loop and used unchecked, so the name must match the one registered
  // above.
  const rt::PropertyInfo* px = Mover::staticClass().findProperty("x");
  double sum = 0;
  for (auto _ : state) {
    px->set(m.get(), rt::Value(px->get(m.get()).asFloat() + 1));
    sum += px->get(m.get()).asFloat();
    benchmark::DoNotOptimize(sum);
  }
}

void BM_ByName(benchmark::State& state) {
  rt::Runtime::init();
  rt::Value v(rt::make<Mover>());
  double sum = 0;
  for (auto _ : state) {
    // Three lookups by name a round, counting the read below; x goes 0, 1, 2 while sum goes 0, 1,
    // 3.
    rt::reflect::setProperty(v, "x", rt::Value(rt::reflect::getProperty(v, "x").asFloat() + 1));
    sum += rt::reflect::getProperty(v, "x").asFloat();
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_DirectCall);
BENCHMARK(BM_CachedPropertyInfo);
BENCHMARK(BM_ByName);
BENCHMARK_MAIN();
