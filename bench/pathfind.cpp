// Path finding and path following: `findPath` across a 256 x 256 maze (a
// route from one corner to the other through a maze dug at random from a
// fixed seed, diagonals at double cost, the route thinned to its turns), and
// one frame of 10,000 objects each following a looping path of four nodes;
// "allocs/frame" counts the heap allocations such a frame makes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "CountAllocations.h"
#include "pixie/PxObject.h"
#include "pixie/path/PxPath.h"
#include "runtime/Array.h"
#include "runtime/Runtime.h"
#include "support/GridTilemap.h"

using namespace pixie;

namespace {

// A maze of passages one cell wide: cells at odd coordinates are rooms,
// joined by knocking out the wall between two rooms in a depth-first walk.
std::vector<int32_t> dugMaze(int n, unsigned seed) {
  std::vector<int32_t> cells(size_t(n) * size_t(n), 1);
  std::mt19937 rng(seed);
  std::vector<std::pair<int, int>> stack{{1, 1}};
  cells[size_t(n + 1)] = 0;
  const int dirs[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    int options[4], count = 0;
    for (int d = 0; d < 4; ++d) {
      const int nx = x + dirs[d][0], ny = y + dirs[d][1];
      if (nx > 0 && ny > 0 && nx < n - 1 && ny < n - 1 && cells[size_t(ny * n + nx)] == 1) options[count++] = d;
    }
    if (!count) {
      stack.pop_back();
      continue;
    }
    const int d = options[rng() % unsigned(count)];
    cells[size_t((y + dirs[d][1] / 2) * n + x + dirs[d][0] / 2)] = 0;
    cells[size_t((y + dirs[d][1]) * n + x + dirs[d][0])] = 0;
    stack.emplace_back(x + dirs[d][0], y + dirs[d][1]);
  }
  return cells;
}

}  // namespace

static void BM_FindPathAcrossA256Maze(benchmark::State& state) {
  rt::Runtime::init();
  auto map = rt::make<pxtest::GridTilemap>();
  map->drawn = false;
  map->loadMapFromArray(dugMaze(256, 7), 256, 256, rt::Value(), 8, 8);
  PxPoint from = PxPoint::get(1 * 8 + 4, 1 * 8 + 4), to = PxPoint::get(253 * 8 + 4, 253 * 8 + 4);
  size_t points = 0;
  for (auto _ : state) {
    rt::Ref<rt::Array> route = map->findPath(from, to);
    points = route ? route->items.size() : 0;
    if (route)
      for (const rt::Value& p : route->items) p.objectAs<PxBasePoint>()->put();
    benchmark::DoNotOptimize(points);
  }
  if (!points) state.SkipWithError("no route through the maze");
  state.counters["route points"] = double(points);
  from->put();
  to->put();
}
BENCHMARK(BM_FindPathAcrossA256Maze)->Unit(benchmark::kMillisecond);

static void BM_TenThousandFollowersOneFrame(benchmark::State& state) {
  rt::Runtime::init();
  std::vector<rt::Ref<PxObject>> objects;
  for (int i = 0; i < 10000; ++i) {
    auto o = rt::make<PxObject>(double(i % 100) * 10, double(i / 100) * 10, 8, 8);
    auto path = rt::make<PxPath>();
    const double x = o->x, y = o->y;
    path->add(x, y).add(x + 40, y).add(x + 40, y + 40).add(x, y + 40);
    o->set_path(path);
    path->start(nullptr, 90 + i % 20, PxPath::LOOP_FORWARD, true);
    objects.push_back(o);
  }
  for (auto& o : objects) o->update(1.0 / 60);  // first frames out of the way
  uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t before = pxbench::allocations.load(std::memory_order_relaxed);
    for (auto& o : objects) o->update(1.0 / 60);
    allocs += pxbench::allocations.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["allocs/frame"] = frames ? double(allocs) / double(frames) : 0;
  for (auto& o : objects) o->path->destroy();
}
BENCHMARK(BM_TenThousandFollowersOneFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
