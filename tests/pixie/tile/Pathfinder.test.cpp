// Grid path finding: the routes each diagonal policy takes, corners never
// cut, unusable starts and goals, the simplifications, and the search
// record's answers at its edges.
#include <gtest/gtest.h>

#include <functional>

#include "TileTestSupport.h"
#include "pixie/util/PxDirectionFlags.h"
#include "runtime/Reflect.h"

using namespace pixie;
using pxtest::GridTilemap;
using Cells = std::vector<std::pair<int, int>>;

namespace {

using Pathfinder = pxtest::TileTest;

}  // namespace

TEST_F(Pathfinder, EachPolicyTakesItsRoute) {
  auto map = openMap(3, 3);
  struct Case {
    int32_t policy;
    int end;
    Cells route;
    int distance;
  };
  const Case cases[] = {
      {PxDiagonalPolicy::NONE, 8, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}, 4},  // down first
      {PxDiagonalPolicy::SAME_COST, 8, {{0, 0}, {1, 1}, {2, 2}}, 2},
      {PxDiagonalPolicy::DOUBLE_COST, 8, {{0, 0}, {1, 1}, {2, 2}}, 4},
      {PxDiagonalPolicy::DOUBLE_COST, 4, {{0, 0}, {1, 1}}, 2},  // reached in the first wave
      {7, 8, {{0, 0}, {1, 1}, {2, 2}}, 2},                      // any other policy: diagonals at cost 1
  };
  for (const Case& c : cases) {
    PxDiagonalPathfinder finder(c.policy);
    EXPECT_EQ(cells(finder.findPathIndices(map.get(), 0, c.end), 3), c.route) << "policy " << c.policy;
    auto data = map->computePathData(0, c.end, c.policy);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->distances[size_t(c.end)], c.distance) << "policy " << c.policy;
  }
}

TEST_F(Pathfinder, NeighboursComeUpDownLeftRightAndDiagonalsNeverCutAWall) {
  auto map = gridMap("0,0,0\n0,0,1\n0,0,0\n");
  PxDiagonalPathfinder finder(PxDiagonalPolicy::SAME_COST);
  PxTypedPathfinderData data(map, 0, 8);
  // The start is excluded from the beginning, and the wall right of the
  // centre takes both right-hand diagonals with it.
  EXPECT_EQ(finder.getNeighbors(data, 4), (std::vector<int32_t>{1, 7, 3, 6}));
  // A diagonal goes only where both straight cells beside it were offered.
  EXPECT_EQ(finder.getNeighbors(data, 1), (std::vector<int32_t>{4, 2}));
  // The top-left corner: only down and right (and down-right); nothing wraps round a row.
  PxTypedPathfinderData fromOther(map, 8, 0);
  EXPECT_EQ(finder.getNeighbors(fromOther, 0), (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(finder.getInBoundDirections(fromOther, 0), PxDirectionFlags::RIGHT | PxDirectionFlags::DOWN);

  // Around the wall the route never steps diagonally past its corner.
  Cells route = cells(finder.findPathIndices(map.get(), 2, 8), 3);
  for (size_t i = 1; i < route.size(); ++i) {
    auto [x0, y0] = route[i - 1];
    auto [x1, y1] = route[i];
    if (x0 != x1 && y0 != y1) {
      EXPECT_EQ(map->getTile(x1, y0), 0) << "corner cut at step " << i;
      EXPECT_EQ(map->getTile(x0, y1), 0) << "corner cut at step " << i;
    }
  }
  EXPECT_EQ(route.front(), (std::pair<int, int>{2, 0}));
  EXPECT_EQ(route.back(), (std::pair<int, int>{2, 2}));
}

TEST_F(Pathfinder, UnusableStartsAndGoalsGiveNoRoute) {
  auto map = gridMap("0,0,1,0\n0,0,1,0\n1,1,1,0\n");
  auto at = [](double x, double y) { return PxPoint::get(x, y); };
  PxPoint inside = at(5, 5), next = at(15, 5), wall = at(25, 5), beyond = at(35, 5), outside = at(-5, 5);
  EXPECT_FALSE(map->findPath(inside, wall));      // goal on a wall
  EXPECT_FALSE(map->findPath(wall, inside));      // start on a wall
  EXPECT_FALSE(map->findPath(inside, outside));   // goal outside the map
  EXPECT_FALSE(map->findPath(inside, beyond));    // walled off
  EXPECT_FALSE(map->findPath(inside, at(7, 8)));  // the same cell
  // ... while the search record still answers the start itself.
  auto data = map->computePathData(0, 0, PxDiagonalPolicy::NONE);
  ASSERT_TRUE(data);
  EXPECT_EQ(cells(data->getPathIndicesTo(0), 4), (Cells{{0, 0}, {0, 0}}));
  EXPECT_FALSE(data->getPathIndicesTo(-1));  // outside the map: no route, no read
  EXPECT_FALSE(data->getPathIndicesTo(999));
  EXPECT_FALSE(map->computePathData(0, 999));

  // Neighbouring open cells: the exact start and goal, nothing else.
  auto route = map->findPath(inside, next);
  EXPECT_EQ(points(route), (std::vector<std::pair<double, double>>{{5, 5}, {15, 5}}));
  EXPECT_FALSE(map->computePathDistance(0, 2));  // a wall as goal: no record
  for (PxPoint p : {inside, next, wall, beyond, outside}) p->put();
}

TEST_F(Pathfinder, SimplificationsThinTheRoute) {
  auto row = openMap(5, 1);
  PxPoint a = PxPoint::get(5, 5), b = PxPoint::get(45, 5);
  using S = PxPathSimplifier;
  EXPECT_EQ(points(row->findPath(a, b, S::make(S::NONE))).size(), 5u);  // one point per cell
  EXPECT_EQ(points(row->findPath(a, b, S::make(S::LINE))),
            (std::vector<std::pair<double, double>>{{5, 5}, {45, 5}}));

  // An L round a wall keeps its corner under LINE; RAY sees past it only when clear.
  auto l = gridMap("0,0,0\n1,1,0\n1,1,0\n");
  PxPoint start = PxPoint::get(5, 5), goal = PxPoint::get(25, 27);
  auto line = points(l->findPath(start, goal, S::make(S::LINE), PxDiagonalPolicy::NONE));
  EXPECT_EQ(line, (std::vector<std::pair<double, double>>{{5, 5}, {25, 5}, {25, 27}}));
  auto ray = points(l->findPath(start, goal, S::make(S::RAY), PxDiagonalPolicy::NONE));
  EXPECT_EQ(ray.size(), 3u);  // the wall blocks the shortcut
  auto box = points(l->findPath(start, goal, S::make(S::RAY_BOX, {rt::Value(4.0), rt::Value(4.0)}),
                                PxDiagonalPolicy::NONE));
  EXPECT_GE(box.size(), 3u);

  // CUSTOM gets the record and the raw route; its answer is returned as is.
  int calls = 0;
  auto custom = S::make(S::CUSTOM, {rt::Value(rt::fn([&](rt::Args args) {
                          ++calls;
                          EXPECT_TRUE(args[0].objectAs<PxTypedPathfinderData>());
                          EXPECT_EQ(args[1].asArray()->items.size(), 5u);
                          auto out = rt::make<rt::Array>();
                          out->items.push_back(args[1].asArray()->items.back());
                          return rt::Value(out);
                        }))});
  EXPECT_EQ(points(row->findPath(a, b, custom)), (std::vector<std::pair<double, double>>{{45, 5}}));
  EXPECT_EQ(calls, 1);

  // Every simplification leaves a route of two points alone.
  std::vector<PxPoint> two{PxPoint::get(0, 0), PxPoint::get(10, 10)};
  PxTypedPathfinder::simplifyLine(two);
  PxTypedPathfinder::simplifyRay(row.get(), two);
  EXPECT_EQ(two.size(), 2u);
  for (PxPoint p : {a, b, start, goal, two[0], two[1]}) p->put();
}

TEST_F(Pathfinder, TheSharedFinderKeepsThePolicyOfEachQuery) {
  auto map = openMap(3, 3);
  PxPoint a = PxPoint::get(5, 5), b = PxPoint::get(25, 25);
  EXPECT_EQ(points(map->findPath(a, b, nullptr, PxDiagonalPolicy::NONE)).size(), 3u);  // down, then right
  EXPECT_EQ(PxBaseTilemap::getDiagonalPathfinder(PxDiagonalPolicy::SAME_COST)->diagonalPolicy,
            PxDiagonalPolicy::SAME_COST);
  map->findPath(a, b);
  EXPECT_EQ(PxBaseTilemap::diagonalPathfinder->diagonalPolicy, PxDiagonalPolicy::DOUBLE_COST);
  PxDiagonalPathfinder other(PxDiagonalPolicy::SAME_COST);
  PxBaseTilemap::getDiagonalPathfinder(PxDiagonalPolicy::NONE);
  EXPECT_EQ(points(map->findPathCustom(&other, a, b)).size(), 2u);  // one diagonal line
  EXPECT_EQ(PxBaseTilemap::diagonalPathfinder->diagonalPolicy, PxDiagonalPolicy::NONE);
  a->put();
  b->put();
}

TEST_F(Pathfinder, TheBaseFinderRefusesToGuessItsSteps) {
  auto map = openMap(2, 2);
  PxTypedPathfinder base([](PxBaseTilemap* m, int32_t s, int32_t e) {
    return rt::make<PxTypedPathfinderData>(rt::Ref<PxBaseTilemap>(m), s, e);
  });
  try {
    base.findPathIndices(map.get(), 0, 3);
    FAIL() << "no error";
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "PxTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
  }
}

TEST_F(Pathfinder, ARecordThatNoLongerCoversItsMapRunsNoSearch) {
  // A record is sized to its map when made; a script may make one before
  // the map is loaded, hand it another map, or give it lists of its own.
  // Searched as it stood, the search read and wrote past its lists.
  auto big = openMap(4, 4);
  PxDiagonalPathfinder finder(PxDiagonalPolicy::NONE);
  struct Case {
    const char* what;
    std::function<rt::Ref<PxTypedPathfinderData>()> record;
  };
  const Case cases[] = {
      {"made before the load",
       [] {
         auto map = rt::make<GridTilemap>();
         auto data = rt::make<PxTypedPathfinderData>(map, 0, 5);
         map->loadMapFromCSV("0,0,0\n0,0,0\n", rt::Value(), 10, 10);
         return data;
       }},
      {"given a larger map",
       [&] {
         auto data = rt::make<PxTypedPathfinderData>(openMap(2, 1), 0, 1);
         data->map = big;
         data->endIndex = 15;
         return data;
       }},
      {"no predecessor list",
       [&] {
         auto data = rt::make<PxTypedPathfinderData>(big, 0, 15);
         rt::reflect::setProperty(rt::Value(data), "moves", rt::Value(rt::make<rt::Array>()));
         return data;
       }},
      {"a short distance list",
       [&] {
         auto data = rt::make<PxTypedPathfinderData>(big, 10, 15);
         data->distances.resize(3);
         return data;
       }},
  };
  for (const Case& c : cases) {
    rt::Ref<PxTypedPathfinderData> data = c.record();
    EXPECT_FALSE(finder.compute(data.get())) << c.what;
    EXPECT_FALSE(finder.findPathIndicesHelper(data.get())) << c.what;
  }
  // A record made for the map as it is still searches it.
  auto fresh = rt::make<PxTypedPathfinderData>(big, 0, 15);
  EXPECT_EQ(cells(finder.findPathIndicesHelper(fresh.get()), 4).size(), 7u);
}
