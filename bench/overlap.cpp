// PxG.overlap over 2,000 moving objects through the quad tree, against the
// same movement-hull test over all pairs of the same objects. Both sides see
// the same recorded steps of motion (restored outside the timing, so neither
// times the movement), and the all-pairs loop computes each hull once per step.
//
// What the two count differs by design. The tree places objects by their
// hitbox and compares the movement hulls only of objects that share a region,
// and it meets a pair once in every region the two share: so it reports some
// pairs more than once (both straddle the same midlines, or one covers a
// region the other was placed in) and misses hull overlaps of objects whose
// hitboxes share no region (fast objects that passed each other across a
// midline). The all-pairs loop counts each overlapping hull pair once. The
// last lines give the tree's calls, its distinct pairs, its repeats and its
// misses against all pairs over the recorded steps, and how many times faster
// the tree is.
#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "runtime/Runtime.h"

using namespace pixie;

namespace {

constexpr int kObjects = 2000;
constexpr int kSteps = 64;  // recorded steps, used in turn
constexpr double kStep = 1.0 / 60;

struct Place {
  double x, y, lastX, lastY;
};

struct Scene {
  rt::Ref<PxTypedGroup> group = rt::make<PxTypedGroup>();
  std::vector<PxObject*> objects;
  std::vector<std::vector<Place>> steps;

  Scene() {
    PxG::worldBounds->set(-10, -10, 1300, 740);
    PxG::worldDivisions = 6;
    PxRandom random(12345);
    for (int i = 0; i < kObjects; ++i) {
      auto o = rt::make<PxObject>(random.float_(0, 1270), random.float_(0, 710), 8, 8);
      o->velocity->set(random.float_(-120, 120), random.float_(-120, 120));
      group->add(o);
      objects.push_back(o.get());
    }
    // Motion bouncing back at the edges so the density stays even, recorded once.
    for (int s = 0; s < kSteps; ++s) {
      for (PxObject* o : objects) {
        if (o->x < 0 || o->x > 1270) o->velocity->x = -o->velocity->x;
        if (o->y < 0 || o->y > 710) o->velocity->y = -o->velocity->y;
        o->update(kStep);
      }
      auto& places = steps.emplace_back();
      for (PxObject* o : objects) places.push_back({o->x, o->y, o->last->x, o->last->y});
    }
  }
  void restore(int step) {
    const auto& places = steps[size_t(step)];
    for (size_t i = 0; i < objects.size(); ++i) {
      objects[i]->x = places[i].x;
      objects[i]->y = places[i].y;
      objects[i]->last->set(places[i].lastX, places[i].lastY);
    }
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

struct Hull {
  double x, y, w, h;
};

Hull hull(const PxObject* o) {
  return {std::min(o->x, o->last->x), std::min(o->y, o->last->y), o->width + std::abs(o->x - o->last->x),
          o->height + std::abs(o->y - o->last->y)};
}

// All pairs of the objects whose hulls overlap strictly, each hull computed once.
template <class Pair>
void allPairs(const std::vector<PxObject*>& objects, std::vector<Hull>& hulls, Pair&& pair) {
  hulls.resize(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) hulls[i] = hull(objects[i]);
  for (size_t i = 0; i < hulls.size(); ++i) {
    const Hull a = hulls[i];
    for (size_t j = i + 1; j < hulls.size(); ++j) {
      const Hull& b = hulls[j];
      if (a.x + a.w > b.x && b.x + b.w > a.x && a.y + a.h > b.y && b.y + b.h > a.y) pair(i, j);
    }
  }
}

void QuadTree(benchmark::State& state) {
  Scene& s = scene();
  int64_t calls = 0;
  int step = 0;
  PxG::NotifyCallback count = [&calls](PxBasic*, PxBasic*) { ++calls; };
  for (auto _ : state) {
    state.PauseTiming();
    s.restore(step++ % kSteps);
    state.ResumeTiming();
    PxG::overlap(s.group.get(), nullptr, count);
  }
  state.counters["calls/step"] = double(calls) / double(state.iterations());
}

void AllPairs(benchmark::State& state) {
  Scene& s = scene();
  int64_t pairs = 0;
  int step = 0;
  std::vector<Hull> hulls;
  for (auto _ : state) {
    state.PauseTiming();
    s.restore(step++ % kSteps);
    state.ResumeTiming();
    allPairs(s.objects, hulls, [&pairs](size_t, size_t) { ++pairs; });
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs/step"] = double(pairs) / double(state.iterations());
}

BENCHMARK(QuadTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllPairs)->Unit(benchmark::kMicrosecond);

// Over every recorded step: what the tree reports against all pairs.
void compareCounts() {
  Scene& s = scene();
  int64_t calls = 0, distinct = 0, repeats = 0, missed = 0, all = 0;
  std::vector<Hull> hulls;
  for (int step = 0; step < kSteps; ++step) {
    s.restore(step);
    std::set<std::pair<PxBasic*, PxBasic*>> seen;
    PxG::NotifyCallback note = [&](PxBasic* a, PxBasic* b) {
      ++calls;
      if (!seen.insert(a < b ? std::pair{a, b} : std::pair{b, a}).second) ++repeats;
    };
    PxG::overlap(s.group.get(), nullptr, note);
    distinct += int64_t(seen.size());
    allPairs(s.objects, hulls, [&](size_t i, size_t j) {
      ++all;
      PxBasic *a = s.objects[i], *b = s.objects[j];
      if (!seen.count(a < b ? std::pair{a, b} : std::pair{b, a})) ++missed;
    });
  }
  const double perStep = 1.0 / kSteps;
  std::printf("over %d recorded steps, per step: all pairs %.1f overlapping hulls; quad tree %.1f calls, %.1f distinct "
              "pairs, %.1f repeats (%.2f%% of calls), %.2f missed (%.2f%% of all pairs)\n",
              kSteps, double(all) * perStep, double(calls) * perStep, double(distinct) * perStep,
              double(repeats) * perStep, calls ? 100.0 * double(repeats) / double(calls) : 0.0,
              double(missed) * perStep, all ? 100.0 * double(missed) / double(all) : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  return runWithRatios(argc, argv, [](const RatioReporter& r) {
    compareCounts();
    if (double x = r.ratio("AllPairs", "QuadTree")) std::printf("all pairs / quad tree = %.1f (%d objects)\n", x, kObjects);
  });
}
