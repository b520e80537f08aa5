// Updating a group of 10,000 members against a plain loop over the same
// objects. Both call the same virtual update with the same tests (exists,
// active); the difference is what the group's walk costs: reading `length`
// afresh each step and holding each member while it updates (a member may
// drop itself, or others, from the group in its update).
//
// Separate runs of the two on a busy machine scatter by a third either way,
// so the ratio comes from a paired run: both walks in turn within one
// iteration, the order swapped every time so that a change of load or cache
// state hits both alike, and the median of the per-iteration ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
  void updatePlain() {
    for (const auto& m : plain)
      if (m->exists && m->active) m->update(kStep);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

double pairedRatio = 0;

void GroupUpdate(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.group->update(kStep);
  state.SetItemsProcessed(state.iterations() * kMembers);
}

void PlainLoop(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.updatePlain();
  state.SetItemsProcessed(state.iterations() * kMembers);
}

template <class F>
double seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void GroupOverPlainPaired(benchmark::State& state) {
  Scene& s = scene();
  std::vector<double> ratios;
  bool groupFirst = true;
  for (auto _ : state) {
    double g = 0, p = 0;
    if (groupFirst) {
      g = seconds([&] { s.group->update(kStep); });
      p = seconds([&] { s.updatePlain(); });
    } else {
      p = seconds([&] { s.updatePlain(); });
      g = seconds([&] { s.group->update(kStep); });
    }
    groupFirst = !groupFirst;
    if (p > 0) ratios.push_back(g / p);
  }
  if (ratios.empty()) return;
  std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
  pairedRatio = ratios[ratios.size() / 2];
  state.counters["group/plain"] = pairedRatio;
  state.SetItemsProcessed(state.iterations() * 2 * kMembers);
}

BENCHMARK(GroupUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(GroupOverPlainPaired)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (pairedRatio > 0)
    std::printf("group update / plain loop = %.2f (%d members, median of paired runs)\n", pairedRatio, kMembers);
  benchmark::Shutdown();
  return 0;
}
