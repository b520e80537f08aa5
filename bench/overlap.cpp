// PxG.overlap over 2,000 moving objects: through the quad tree, and the same
// movement-hull test over all pairs of the same objects. The last line gives
// how many times faster the tree is.
#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "runtime/Runtime.h"

using namespace pixie;

namespace {

constexpr int kObjects = 2000;
constexpr double kStep = 1.0 / 60;

struct Scene {
  rt::Ref<PxTypedGroup> group = rt::make<PxTypedGroup>();
  Scene() {
    PxG::worldBounds->set(-10, -10, 1300, 740);
    PxG::worldDivisions = 6;
    PxRandom random(12345);
    for (int i = 0; i < kObjects; ++i) {
      auto o = rt::make<PxObject>(random.float_(0, 1270), random.float_(0, 710), 8, 8);
      o->velocity->set(random.float_(-120, 120), random.float_(-120, 120));
      group->add(o);
    }
  }
  // One step of motion, bouncing back at the edges so the density stays even.
  void move() {
    for (auto& m : group->members) {
      auto* o = static_cast<PxObject*>(m.get());
      if (o->x < 0 || o->x > 1270) o->velocity->x = -o->velocity->x;
      if (o->y < 0 || o->y > 710) o->velocity->y = -o->velocity->y;
      o->update(kStep);
    }
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

inline void hull(PxObject* o, double& x, double& y, double& w, double& h) {
  x = std::min(o->x, o->last->x);
  y = std::min(o->y, o->last->y);
  w = o->width + std::abs(o->x - o->last->x);
  h = o->height + std::abs(o->y - o->last->y);
}

void QuadTree(benchmark::State& state) {
  Scene& s = scene();
  int64_t pairs = 0;
  PxG::NotifyCallback count = [&pairs](PxBasic*, PxBasic*) { ++pairs; };
  for (auto _ : state) {
    s.move();
    PxG::overlap(s.group.get(), nullptr, count);
  }
  state.counters["pairs/step"] = double(pairs) / double(state.iterations());
}

void AllPairs(benchmark::State& state) {
  Scene& s = scene();
  int64_t pairs = 0;
  auto& m = s.group->members;
  for (auto _ : state) {
    s.move();
    for (size_t i = 0; i < m.size(); ++i) {
      auto* a = static_cast<PxObject*>(m[i].get());
      double ax, ay, aw, ah;
      hull(a, ax, ay, aw, ah);
      for (size_t j = i + 1; j < m.size(); ++j) {
        double bx, by, bw, bh;
        hull(static_cast<PxObject*>(m[j].get()), bx, by, bw, bh);
        if (ax + aw > bx && bx + bw > ax && ay + ah > by && by + bh > ay) ++pairs;
      }
    }
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs/step"] = double(pairs) / double(state.iterations());
}

BENCHMARK(QuadTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllPairs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (double r = reporter.ratio("AllPairs", "QuadTree")) std::printf("all pairs / quad tree = %.1f (%d objects)\n", r, kObjects);
  benchmark::Shutdown();
  return 0;
}
