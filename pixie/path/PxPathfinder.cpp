/*
 * Searches a tilemap for a route by expanding waves of tile indices from the start, then turns the
 * route into points and thins them out. A PxTypedPathfinderData record holds one search: distances
 * gives the cost to a tile, and moves the tile it was reached from. compute() fills the record,
 * asking the subclass for neighbours and step costs; pathTo() walks moves back from the goal, and
 * findPathPoints() adds the exact end points and the simplifier. PxDiagonalPathfinder supplies the
 * four- or eight-way tile rules. The wave buffers belong to the finder and are reused, so
 * getNeighbors() and getDistance() must not start another search on the same finder.
 */
#include "pixie/path/PxPathfinder.h"

#include <algorithm>
#include <cmath>

#include "pixie/tile/PxBaseTilemap.h"
#include "pixie/util/PxDirectionFlags.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

rt::Ref<rt::Array> intArray(const std::vector<int32_t>& v) {
  auto a = rt::make<rt::Array>();
  a->items.reserve(v.size());
  for (int32_t i : v) a->items.emplace_back(i);
  return a;
}

rt::Ref<rt::Array> pointArray(const std::vector<PxPoint>& v) {
  auto a = rt::make<rt::Array>();
  a->items.reserve(v.size());
  for (const PxPoint& p : v) a->items.push_back(rt::ValueTraits<PxPoint>::to(p));
  return a;
}

}  // namespace

// ---- PxPathSimplifier ----

rt::EnumInfo& PxPathSimplifier::info() {
  // Built once, at the first call, and not deleted, so enum values can still point at it during
  // shutdown. The numbers are parameter counts and match what simplifyPath() reads: a resolution
  // for RAY_STEP, a width and height for RAY_BOX, a function for CUSTOM.
  static rt::EnumInfo* e = [] {
    auto* info = new rt::EnumInfo("pixie.path.PxPathSimplifier", {{"NONE", 0},
                                                                   {"LINE", 0},
                                                                   {"RAY", 0},
                                                                   {"RAY_STEP", 1},
                                                                   {"RAY_BOX", 2},
                                                                   {"CUSTOM", 1}});
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

namespace {
// Known by name from the start, before any path is searched.
[[maybe_unused]] const bool kSimplifierKnown = (PxPathSimplifier::info(), true);
}  // namespace

rt::Ref<rt::EnumValue> PxPathSimplifier::make(int32_t index, std::vector<rt::Value> params) {
  return info().create(index, std::move(params));
}

// ---- PxTypedPathfinderData ----

PxTypedPathfinderData::PxTypedPathfinderData(rt::Ref<PxBaseTilemap> m, int32_t start, int32_t end)
    : startIndex(start), endIndex(end), map(std::move(m)) {
  // A negative tile count becomes 0 here; cast directly to size_t it would turn into a huge one. A
  // tile takes 9 bytes over the three lists, so a map of 10,000 tiles asks for 90,000.
  const size_t n = map ? size_t(std::max(0, map->totalTiles)) : 0;
  // The lists hold every tile the map claims, and a script may claim any
  // count: what they would take is asked of its mod first.
  rt::ScriptAccount::admitBuilt(n * (2 * sizeof(int32_t) + sizeof(uint8_t)),
                                "A path search of " + std::to_string(n) + " tiles");
  // -1 stands for "not reached" in distances and "no previous tile" in moves.
  distances.assign(n, -1);
  moves.assign(n, -1);
  excludedMask_.assign(n, 0);
  // The start costs 0 but keeps -1 in moves, which is what ends the walk in pathTo(). Excluding it
  // stops the search from stepping back onto it.
  if (start >= 0 && size_t(start) < n) distances[size_t(start)] = 0;
  exclude(start);
}

// The mask mirrors the list with one byte per tile, so membership can be looked up by index
// without a scan. An index outside the map goes into the list alone.
void PxTypedPathfinderData::exclude(int32_t index) {
  excluded.push_back(index);
  if (index >= 0 && size_t(index) < excludedMask_.size()) excludedMask_[size_t(index)] = 1;
}

std::vector<int32_t> PxTypedPathfinderData::pathTo(int32_t index) {
  std::vector<int32_t> route;
  // The start is given twice here, so a non-empty route has at least two entries. findPathPoints()
  // relies on that when it overwrites the first and last points separately.
  if (index == startIndex) return {startIndex, index};
  // A tile without a previous one was not reached, which gives an empty route.
  if (index < 0 || size_t(index) >= moves.size() || moves[size_t(index)] == -1) return route;
  // A chain can hold at most one entry per cell; a longer one loops (a
  // subclass's step cost below 1) and is cut there.
  for (int32_t i = index, steps = 0; i != -1 && steps <= int32_t(moves.size()); ++steps) {
    // With moves[5] = 1, moves[1] = 0 and moves[0] = -1, the walk from 5 collects 5, 1, 0, and the
    // reversal gives 0, 1, 5. The entry is stored before its range check, which guards the lookup
    // that follows.
    route.push_back(i);
    if (i < 0 || size_t(i) >= moves.size()) break;
    i = moves[size_t(i)];
  }
  std::reverse(route.begin(), route.end());
  // A route that doesn't begin at the start is logged but still returned.
  if (route.front() != startIndex) engineLog::error(rt::Value("getPathIndices ended up somewhere other than the start"));
  return route;
}

// An unreachable tile gives null, not an empty array.
rt::Ref<rt::Array> PxTypedPathfinderData::getPathIndicesTo(int32_t index) {
  std::vector<int32_t> route = pathTo(index);
  return route.empty() ? nullptr : intArray(route);
}

bool PxTypedPathfinderData::hasValidStartEnd() const {
  // Without a map the total is 0, so no start or end passes.
  const int32_t total = map ? map->totalTiles : 0;
  return startIndex >= 0 && endIndex >= 0 && startIndex < total && endIndex < total;
}

// Tiles are numbered row by row: at width 10, index 37 is column 7, row 3. A missing map or zero
// width gives 0, which avoids dividing by zero here and in getY().
int32_t PxTypedPathfinderData::getX(int32_t index) const {
  const int32_t w = map ? map->widthInTiles : 0;
  return w > 0 ? index % w : 0;
}

int32_t PxTypedPathfinderData::getY(int32_t index) const {
  const int32_t w = map ? map->widthInTiles : 0;
  return w > 0 ? int32_t(double(index) / w) : 0;
}

// Without a map this returns 0, the same answer as an open tile, so the map has to be checked
// beforehand, as compute() does.
int32_t PxTypedPathfinderData::getTileCollisionsByIndex(int32_t index) const {
  return map ? map->getTileCollisions(map->getTileByIndex(index)) : 0;
}

// Drops the map and empties the lists, so routes and distances must be read out first.
void PxTypedPathfinderData::destroy() {
  map = nullptr;
  distances.clear();
  moves.clear();
  excluded.clear();
  excludedMask_.clear();
}

// ---- PxTypedPathfinder ----

PxTypedPathfinder::PxTypedPathfinder(Factory factory) : createData(std::move(factory)) {}

void PxTypedPathfinder::getNeighbors(PxTypedPathfinderData&, int32_t, std::vector<int32_t>&) {
  rt::raise("PxTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
}

// Convenience form that returns a fresh list; compute() uses the appending overload with a buffer
// it reuses.
std::vector<int32_t> PxTypedPathfinder::getNeighbors(PxTypedPathfinderData& data, int32_t from) {
  std::vector<int32_t> out;
  getNeighbors(data, from, out);
  return out;
}

int32_t PxTypedPathfinder::getDistance(PxTypedPathfinderData&, int32_t, int32_t) {
  rt::raise("PxTilemapPathPolicy.getDistance should not be called, It must be overriden in derived classes");
}

// The goal counts as reached once some tile is recorded as the step before it.
bool PxTypedPathfinder::isComplete(PxTypedPathfinderData& data) const {
  return data.endIndex >= 0 && size_t(data.endIndex) < data.moves.size() && data.moves[size_t(data.endIndex)] != -1;
}

bool PxTypedPathfinder::hasValidInitialData(PxTypedPathfinderData& data) const {
  // The range check comes first, so the collision lookups get indices inside the map.
  return data.hasValidStartEnd() && data.getTileCollisionsByIndex(data.startIndex) == 0 &&
         data.getTileCollisionsByIndex(data.endIndex) == 0;
}

// Wave search from the start tile. Null means the input could not be searched; a goal that can't
// be reached still returns the record, so callers must test foundEnd as well. With stopOnEnd
// false, the waves go on until no tile improves, leaving distances for the whole reachable area.
rt::Ref<PxTypedPathfinderData> PxTypedPathfinder::compute(PxTypedPathfinderData* data, bool stopOnEnd) {
  if (!data || !data->map || data->map->widthInTiles <= 0 || !hasValidInitialData(*data)) return nullptr;
  // The record's lists are sized to its map when it is made; one made
  // before the map was loaded, given another map or other lists (a script
  // may do each) covers only the cells its lists hold, and a start or goal
  // past them leaves nothing to search.
  const size_t total = std::min(data->distances.size(), data->moves.size());
  if (size_t(data->startIndex) >= total || size_t(data->endIndex) >= total) return nullptr;
  wave_.clear();
  wave_.push_back(data->startIndex);
  while (!wave_.empty()) {
    next_.clear();
    for (int32_t c : wave_) {
      // getNeighbors() appends, so leftovers of the previous tile have to go first.
      neighbors_.clear();
      getNeighbors(*data, c, neighbors_);
      const int32_t dc = data->distances[size_t(c)];
      for (int32_t n : neighbors_) {
        if (n < 0 || size_t(n) >= total) continue;  // a subclass offering a cell outside the map
        const int32_t dn = data->distances[size_t(n)];
        // A neighbour that already costs no more than this tile can't gain from a step through it.
        if (dn != -1 && dn <= dc) continue;
        const int32_t d = dc + getDistance(*data, c, n);
        // A tile is taken on first contact or when this way is cheaper. One first reached at 4 (2
        // plus a diagonal step of 2) is taken over by a later offer of 3 (2 plus 1). It is then
        // queued again, so next_ can hold the same tile twice.
        if (dn == -1 || d < dn) {
          data->distances[size_t(n)] = d;
          data->moves[size_t(n)] = c;
          next_.push_back(n);
        }
      }
    }
    // Tiles are closed after the whole wave has run; closing them earlier would shut out a cheaper
    // offer from another tile of the same wave.
    for (int32_t t : next_)
      if (isTileSolved(*data, t)) data->exclude(t);
    data->foundEnd = isComplete(*data);
    // Tested between waves, not inside one, so the remaining tiles of the wave can still improve
    // the cost of the goal.
    if (stopOnEnd && data->foundEnd) break;
    // Swapping keeps the storage of both lists for the next round, which clears next_ before using
    // it.
    wave_.swap(next_);
  }
  return rt::Ref<PxTypedPathfinderData>(data);
}

rt::Ref<rt::Array> PxTypedPathfinder::findPathIndicesHelper(PxTypedPathfinderData* data) {
  // compute() accepts a null record, so a factory that returned none ends here with null.
  if (!compute(data, true) || !data->foundEnd) return nullptr;
  return data->getPathIndicesTo(data->endIndex);
}

rt::Ref<rt::Array> PxTypedPathfinder::findPathIndices(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex) {
  if (!map || !createData) return nullptr;
  rt::Ref<PxTypedPathfinderData> data = createData(map, startIndex, endIndex);
  rt::Ref<rt::Array> indices = findPathIndicesHelper(data.get());
  // The indices are in an array of their own by now, so the record can be emptied.
  if (data) data->destroy();
  return indices;
}

rt::Ref<PxTypedPathfinderData> PxTypedPathfinder::computePathData(PxBaseTilemap* map, int32_t startIndex,
                                                                  int32_t endIndex, bool stopOnEnd) {
  if (!map || !createData) return nullptr;
  rt::Ref<PxTypedPathfinderData> data = createData(map, startIndex, endIndex);
  // The record is handed over without destroy(), because its distances and moves are the result
  // the caller wants.
  return compute(data.get(), stopOnEnd);
}

// Reads data->map unchecked, so the record must not have been destroyed yet.
std::vector<PxPoint> PxTypedPathfinder::getPathPointsFromIndices(PxTypedPathfinderData* data,
                                                                 const std::vector<int32_t>& indices) {
  std::vector<PxPoint> points;
  points.reserve(indices.size());
  for (int32_t i : indices) points.push_back(data->map->getTileCoordsByIndex(i, true));
  return points;
}

std::vector<PxPoint> PxTypedPathfinder::findPathPoints(PxBaseTilemap* map, PxBasePoint* start, PxBasePoint* goal,
                                                       rt::Ref<rt::EnumValue> simplify, bool* found) {
  // The flag tells "no route" apart from a route whose points a custom simplifier reduced to an
  // empty list.
  if (found) *found = false;
  if (!map || !start || !goal || !createData) return {};
  const int32_t startIndex = map->getTileIndexByCoords(start), endIndex = map->getTileIndexByCoords(goal);
  rt::Ref<PxTypedPathfinderData> data = createData(map, startIndex, endIndex);
  if (!data || !compute(data.get(), true) || !data->foundEnd) {
    if (data) data->destroy();
    return {};
  }
  std::vector<PxPoint> points = getPathPointsFromIndices(data.get(), data->pathTo(endIndex));
  // The ends take the exact coordinates asked for in place of the tile coordinates. This happens
  // before simplifying, so that lines of sight are tested from the real ends. foundEnd means the
  // goal has a previous tile, so the list is not empty.
  points.front()->copyFrom(start);
  points.back()->copyFrom(goal);
  // No choice means LINE.
  if (!simplify) simplify = PxPathSimplifier::make(PxPathSimplifier::LINE);
  points = simplifyPath(data.get(), std::move(points), simplify.get());
  // Has to follow simplifyPath(), which uses the record's map and may pass the record to a custom
  // function.
  data->destroy();
  if (found) *found = true;
  return points;
}

rt::Ref<rt::Array> PxTypedPathfinder::findPath(PxBaseTilemap* map, PxBasePoint* start, PxBasePoint* goal,
                                               rt::Ref<rt::EnumValue> simplify) {
  bool found = false;
  std::vector<PxPoint> points = findPathPoints(map, start, goal, std::move(simplify), &found);
  // No route gives null; a found one gives an array, even if simplifying emptied it.
  return found ? pointArray(points) : nullptr;
}

std::vector<PxPoint> PxTypedPathfinder::simplifyPath(PxTypedPathfinderData* data, std::vector<PxPoint> points,
                                                     const rt::EnumValue* simplify) {
  // No simplifier, or a value of some other enum, returns the points unchanged.
  if (!simplify || simplify->enumInfo != &PxPathSimplifier::info()) return points;
  PxBaseTilemap* map = data ? data->map.get() : nullptr;
  const auto param = [&](size_t i) {
    // A parameter that was not given reads as 0.
    return i < simplify->params.size() ? rt::ValueTraits<double>::from(simplify->params[i]) : 0.0;
  };
  switch (simplify->index) {
    case PxPathSimplifier::LINE:
      simplifyLine(points);
      break;
    case PxPathSimplifier::RAY:
      simplifyRay(map, points);
      break;
    case PxPathSimplifier::RAY_STEP:
      simplifyRayStep(map, points, param(0));
      break;
    case PxPathSimplifier::RAY_BOX:
      simplifyRayBox(map, points, param(0), param(1));
      break;
    case PxPathSimplifier::CUSTOM: {
      // A CUSTOM value whose first parameter is not a function leaves the points as they are.
      // Otherwise the function receives the record and an array of the points, and what it returns
      // becomes the path.
      rt::Function* fn =
          !simplify->params.empty() && simplify->params[0].isFunction() ? simplify->params[0].asFunction() : nullptr;
      if (!fn) break;
      rt::Value args[] = {rt::Value(static_cast<rt::Object*>(data)), rt::Value(pointArray(points))};
      points = rt::ValueTraits<std::vector<PxPoint>>::from(fn->call(rt::Args(args, 2)));
      break;
    }
    default:
      break;
  }
  return points;
}

void PxTypedPathfinder::simplifyLine(std::vector<PxPoint>& points) {
  // From the end towards the start, each middle point is compared with the
  // point before it and the nearest point after it that stayed; the kept
  // points are gathered back to front in one pass.
  const size_t n = points.size();
  // Two points have no middle to drop. The check also keeps n - 2 from wrapping around, as the
  // index is unsigned.
  if (n < 3) return;
  std::vector<PxPoint> kept;
  kept.reserve(n);
  kept.push_back(points[n - 1]);
  for (size_t i = n - 2; i >= 1; --i) {
    const PxBasePoint &last = *points[i - 1], &node = *points[i], &next = *kept.back();
    // Slopes are compared exactly. For (0,0), (1,1), (2,2) both are 1 and the middle point goes;
    // for (0,0), (1,0), (2,1) the first divides by zero to infinity, the second is 1, and the
    // corner stays.
    const bool straight = last.x == next.x || last.y == next.y ||
                          (node.x - last.x) / (node.y - last.y) == (node.x - next.x) / (node.y - next.y);
    if (!straight) kept.push_back(points[i]);
  }
  kept.push_back(points[0]);
  std::reverse(kept.begin(), kept.end());
  points.swap(kept);
}

namespace {

// From the start, a middle point goes when the last point kept sees the
// point after it; the kept points are gathered in one pass.
template <class Clear>
void simplifyByRay(std::vector<PxPoint>& points, Clear clear) {
  const size_t n = points.size();
  if (n < 3) return;
  std::vector<PxPoint> kept;
  kept.reserve(n);
  kept.push_back(points[0]);
  // For A, B, C, D: if A sees C, B is dropped; if A then does not see D, C is kept and becomes the
  // point to look from. The first and last points are kept whatever the test says.
  for (size_t i = 1; i + 1 < n; ++i)
    if (!clear(kept.back(), points[i + 1])) kept.push_back(points[i]);
  kept.push_back(points[n - 1]);
  points.swap(kept);
}

}  // namespace

void PxTypedPathfinder::simplifyRay(PxBaseTilemap* map, std::vector<PxPoint>& points) {
  if (!map || points.size() < 3) return;
  // The ray call is given a scratch point whose contents are not read here; one serves the whole
  // pass and is given back afterwards.
  PxPoint scratch = PxPoint::get();
  simplifyByRay(points, [&](const PxPoint& a, const PxPoint& b) { return map->ray(a, b, scratch); });
  scratch->put();
}

void PxTypedPathfinder::simplifyRayStep(PxBaseTilemap* map, std::vector<PxPoint>& points, double resolution) {
  if (!map || points.size() < 3) return;
  PxPoint scratch = PxPoint::get();
  // Same pass as simplifyRay(), with the resolution handed on to the map's stepped ray.
  simplifyByRay(points, [&](const PxPoint& a, const PxPoint& b) { return map->rayStep(a, b, scratch, resolution); });
  scratch->put();
}

void PxTypedPathfinder::simplifyRayBox(PxBaseTilemap* map, std::vector<PxPoint>& points, double width,
                                       double height) {
  if (!map || points.size() < 3) return;
  // The corner points lie one unit less than the size apart: a box 16 wide has w = 15, so its
  // corners run 7.5 to either side of the path.
  const double w = width - 1, h = height - 1;
  PxPoint a = PxPoint::get(), b = PxPoint::get();
  simplifyByRay(points, [&](const PxPoint& from, const PxPoint& to) {
    // A stretch is clear when the rays between all four matching corners are. The corners are
    // visited in turn by shifting a and b, so the order of these steps matters. An early return
    // leaves them shifted, which is harmless because the next test sets them afresh.
    a->x = from->x - w / 2;
    a->y = from->y - h / 2;
    b->x = to->x - w / 2;
    b->y = to->y - h / 2;
    if (!map->ray(a, b)) return false;
    a->x += w, b->x += w;
    if (!map->ray(a, b)) return false;
    a->y += h, b->y += h;
    if (!map->ray(a, b)) return false;
    a->x -= w, b->x -= w;
    return map->ray(a, b);
  });
  a->put();
  b->put();
}

// ---- PxDiagonalPathfinder ----

PxDiagonalPathfinder::PxDiagonalPathfinder(int32_t policy)
    : PxTypedPathfinder([](PxBaseTilemap* map, int32_t start, int32_t end) {
        return rt::make<PxTypedPathfinderData>(rt::Ref<PxBaseTilemap>(map), start, end);
      }),
      diagonalPolicy(policy) {}

// The direction is not looked at: a tile is open when its collision value is 0, from whichever
// side it is entered.
bool PxDiagonalPathfinder::canGo(PxTypedPathfinderData& data, int32_t to, int32_t) const {
  return data.getTileCollisionsByIndex(to) == 0;
}

int32_t PxDiagonalPathfinder::getInBoundDirections(PxTypedPathfinderData& data, int32_t from) const {
  const int32_t x = data.getX(from), y = data.getY(from);
  const int32_t w = data.map ? data.map->widthInTiles : 0, h = data.map ? data.map->heightInTiles : 0;
  // Keeps steps from running over a row's edge. At width 10, index 30 is column 0; without this
  // test, 30 - 1 = 29 would pass as a neighbour although it is the far end of the row above.
  return PxDirectionFlags::fromBools(x > 0, x < w - 1, y > 0, y < h - 1);
}

void PxDiagonalPathfinder::getNeighbors(PxTypedPathfinderData& data, int32_t from, std::vector<int32_t>& out) {
  const int32_t w = data.map ? data.map->widthInTiles : 0;
  const int32_t inBound = getInBoundDirections(data, from);
  // Adds the tile if it is in bounds, not excluded and open, and reports whether it did; the
  // diagonals below build on that answer.
  const auto offer = [&](bool condition, int32_t index, int32_t direction) {
    if (!condition || data.isExcluded(index) || !canGo(data, index, direction)) return false;
    out.push_back(index);
    return true;
  };
  using D = PxDirectionFlags;
  // At width 10, tile 34 offers 24, 44, 33 and 35, then the diagonals 23, 25, 43 and 45.
  const bool up = offer(D::has(inBound, D::UP), from - w, D::UP);
  const bool down = offer(D::has(inBound, D::DOWN), from + w, D::DOWN);
  const bool left = offer(D::has(inBound, D::LEFT), from - 1, D::LEFT);
  const bool right = offer(D::has(inBound, D::RIGHT), from + 1, D::RIGHT);
  if (diagonalPolicy == PxDiagonalPolicy::NONE) return;
  // A diagonal is offered when both straight neighbours beside it were, so a route can't cut
  // across a blocked corner. An excluded neighbour counts as not offered and rules out its
  // diagonals too. Both sides being in bounds also puts the diagonal in bounds.
  offer(up && left, from - w - 1, D::UP | D::LEFT);
  offer(up && right, from - w + 1, D::UP | D::RIGHT);
  offer(down && left, from + w - 1, D::DOWN | D::LEFT);
  offer(down && right, from + w + 1, D::DOWN | D::RIGHT);
}

int32_t PxDiagonalPathfinder::getDistance(PxTypedPathfinderData& data, int32_t from, int32_t to) {
  // A step is diagonal when column and row both change. At width 10, going from 34 to 45 costs 2
  // under DOUBLE_COST, the same as two straight steps, and 1 under the other diagonal policies.
  if (diagonalPolicy != PxDiagonalPolicy::NONE && data.getX(from) != data.getX(to) &&
      data.getY(from) != data.getY(to))
    return diagonalPolicy == PxDiagonalPolicy::DOUBLE_COST ? 2 : 1;
  return 1;
}

}  // namespace pixie

using pixie::PxDiagonalPathfinder;
using pixie::PxTypedPathfinder;
using pixie::PxTypedPathfinderData;

// The excluded list is exposed for reading only: a change that bypassed exclude() would leave the
// mask out of step with it.
RT_REFLECT(PxTypedPathfinderData, "pixie.path.PxTypedPathfinderData") {
  c.field("startIndex", &PxTypedPathfinderData::startIndex)
      .field("endIndex", &PxTypedPathfinderData::endIndex)
      .field("map", &PxTypedPathfinderData::map)
      .field("distances", &PxTypedPathfinderData::distances)
      .field("moves", &PxTypedPathfinderData::moves)
      .readonlyField("excluded", &PxTypedPathfinderData::excluded)
      .field("foundEnd", &PxTypedPathfinderData::foundEnd)
      .method("getPathIndicesTo", &PxTypedPathfinderData::getPathIndicesTo)
      .method("getPathIndices", &PxTypedPathfinderData::getPathIndices)
      .method("hasValidStartEnd", &PxTypedPathfinderData::hasValidStartEnd)
      .method("isExcluded", &PxTypedPathfinderData::isExcluded)
      .method("getX", &PxTypedPathfinderData::getX)
      .method("getY", &PxTypedPathfinderData::getY)
      .method("getTileCollisionsByIndex", &PxTypedPathfinderData::getTileCollisionsByIndex)
      .method("destroy", &PxTypedPathfinderData::destroy)
      .constructor<rt::Ref<pixie::PxBaseTilemap>, int32_t, int32_t>();
}

namespace {

// The by-name forms shared by every finder class.
template <class C>
void bindFinder(rt::ClassBuilder<C>& c) {
  using pixie::PxBaseTilemap;
  using pixie::PxBasePoint;
  const rt::Value none;
  c.readonly("createData",
             [](C& f) -> rt::Ref<rt::Function> {
               // The returned function holds a reference to the finder, so it still works after
               // the script has let go of the finder itself.
               rt::Ref<C> self(&f);
               return rt::fn([self](rt::Args a) {
                 auto* map = a.size() > 0 ? a[0].objectAs<PxBaseTilemap>() : nullptr;
                 // Missing indices count as 0 and a missing map as null.
                 const int32_t s = a.size() > 1 ? rt::ValueTraits<int32_t>::from(a[1]) : 0;
                 const int32_t e = a.size() > 2 ? rt::ValueTraits<int32_t>::from(a[2]) : 0;
                 return rt::Value(self->createData ? self->createData(map, s, e) : nullptr);
               });
             })
      .method("getNeighbors",
              [](C& f, PxTypedPathfinderData* d, int32_t from) {
                // The native methods take the record by reference, so the by-name forms test for
                // null first and answer with an empty or zero result.
                return d ? f.getNeighbors(*d, from) : std::vector<int32_t>{};
              })
      .method("getDistance", [](C& f, PxTypedPathfinderData* d, int32_t a, int32_t b) {
        return d ? f.getDistance(*d, a, b) : 0;
      })
      .method("findPath", &C::findPath, {none})
      .method("findPathIndices", &C::findPathIndices)
      .method("computePathData", &C::computePathData, {rt::Value(true)})
      .method("compute", &C::compute, {rt::Value(true)})
      .method("findPathIndicesHelper", &C::findPathIndicesHelper)
      .method("getPathPointsFromIndices",
              [](C& f, PxTypedPathfinderData* d, std::vector<int32_t> indices) {
                // The map is tested as well, since the conversion reads it without a check.
                return d && d->map ? f.getPathPointsFromIndices(d, indices) : std::vector<pixie::PxPoint>{};
              })
      .method("simplifyPath",
              [](C& f, PxTypedPathfinderData* d, std::vector<pixie::PxPoint> points, rt::Ref<rt::EnumValue> s) {
                return f.simplifyPath(d, std::move(points), s.get());
              })
      .method("simplifyLine",
              [](C&, std::vector<pixie::PxPoint> points) {
                // The simplifiers edit a vector in place. By name they work on the converted
                // parameter, so the script has to take the shortened list from the return value.
                C::simplifyLine(points);
                return points;
              })
      .method("simplifyRay",
              [](C&, PxBaseTilemap* map, std::vector<pixie::PxPoint> points) {
                C::simplifyRay(map, points);
                return points;
              })
      .method("simplifyRayStep",
              [](C&, PxBaseTilemap* map, std::vector<pixie::PxPoint> points, double resolution) {
                C::simplifyRayStep(map, points, resolution);
                return points;
              })
      .method("simplifyRayBox",
              [](C&, PxBaseTilemap* map, std::vector<pixie::PxPoint> points, double w, double h) {
                C::simplifyRayBox(map, points, w, h);
                return points;
              })
      .method("isComplete", [](C& f, PxTypedPathfinderData* d) { return d && f.isComplete(*d); })
      .method("isTileSolved", [](C& f, PxTypedPathfinderData* d, int32_t i) { return d && f.isTileSolved(*d, i); })
      .method("hasValidInitialData",
              [](C& f, PxTypedPathfinderData* d) { return d && d->map && f.hasValidInitialData(*d); });
}

}  // namespace

RT_REFLECT(PxTypedPathfinder, "pixie.path.PxTypedPathfinder") {
  bindFinder(c);
  c.constructor<>();
}

// Adds the policy and the tile tests to the shared finder methods. Made without an argument, the
// finder gets policy 0, NONE, and searches in four directions.
RT_REFLECT(PxDiagonalPathfinder, "pixie.path.PxDiagonalPathfinder") {
  c.field("diagonalPolicy", &PxDiagonalPathfinder::diagonalPolicy)
      .method("canGo",
              [](PxDiagonalPathfinder& f, PxTypedPathfinderData* d, int32_t i, int32_t dir) {
                return d && d->map && f.canGo(*d, i, dir);
              })
      .method("getInBoundDirections",
              [](PxDiagonalPathfinder& f, PxTypedPathfinderData* d, int32_t i) {
                return d && d->map ? f.getInBoundDirections(*d, i) : 0;
              })
      .constructor<int32_t>({rt::Value(0)});
}
