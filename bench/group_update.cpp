// Updating a group of 10,000 members against a plain loop over the same
// objects. Both call the same virtual update with the same tests (exists,
// active); the difference is what the group's walk costs: reading `length`
// afresh each step and holding each member while it updates.
#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "runtime/Runtime.h"

using namespace pixie;

namespace {

constexpr int kMembers = 10000;
constexpr double kStep = 1.0 / 60;

struct Scene {
  rt::Ref<PxTypedGroup> group = rt::make<PxTypedGroup>();
  std::vector<rt::Ref<PxBasic>> plain;
  Scene() {
    for (int i = 0; i < kMembers; ++i) {
      auto o = rt::make<PxObject>(double(i % 1280), double(i / 1280), 8, 8);
      o->velocity->set(30, 20);
      if (i % 10 == 0) o->active = false;  // some members are skipped, as in a real state
      group->add(o);
      plain.push_back(o);
    }
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void GroupUpdate(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.group->update(kStep);
  state.SetItemsProcessed(state.iterations() * kMembers);
}

void PlainLoop(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    for (const auto& m : s.plain)
      if (m->exists && m->active) m->update(kStep);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}

BENCHMARK(GroupUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (double r = reporter.ratio("GroupUpdate", "PlainLoop")) std::printf("group update / plain loop = %.2f (%d members)\n", r, kMembers);
  benchmark::Shutdown();
  return 0;
}
