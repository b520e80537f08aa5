// Grid path finding over tile maps.
//
// PxTypedPathfinder searches a route between two cells of a tile map, wave by
// wave: each wave relaxes the neighbours of the cells the previous wave
// improved, with integer step costs, until the goal is reached or nothing
// improves. Which cells neighbour a cell and what a step costs are a
// subclass's: PxDiagonalPathfinder offers the four straight neighbours and,
// by its policy, the diagonals that cut no wall's corner. All per-search state
// lives in a PxTypedPathfinderData record, so one finder serves any number of
// searches in turn. Point routes are thinned out by a PxPathSimplifier.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pixie/math/PxPoint.h"
#include "pixie/path/PxDiagonalPolicy.h"
#include "runtime/Enum.h"
#include "runtime/Function.h"
#include "runtime/Object.h"

namespace pixie {

class PxBaseTilemap;

// How a point route is thinned out; a runtime enum whose constructors take
// their arguments: NONE, LINE, RAY, RAY_STEP(resolution), RAY_BOX(width,
// height), CUSTOM(function(record, points) -> points).
struct PX_PIXIE_API PxPathSimplifier {
  static constexpr int32_t NONE = 0;
  static constexpr int32_t LINE = 1;
  static constexpr int32_t RAY = 2;
  static constexpr int32_t RAY_STEP = 3;
  static constexpr int32_t RAY_BOX = 4;
  static constexpr int32_t CUSTOM = 5;
  static rt::EnumInfo& info();
  static rt::Ref<rt::EnumValue> make(int32_t index, std::vector<rt::Value> params = {});
};

class PX_PIXIE_API PxTypedPathfinderData : public rt::Object {
  RT_CLASS(PxTypedPathfinderData, rt::Object)

 public:
  PxTypedPathfinderData(rt::Ref<PxBaseTilemap> map, int32_t startIndex, int32_t endIndex);

  int32_t startIndex;
  int32_t endIndex;
  rt::Ref<PxBaseTilemap> map;
  // Best known cost from the start per cell (-1: none yet).
  std::vector<int32_t> distances;
  // The cell each cell was last improved from (-1: none).
  std::vector<int32_t> moves;
  // Cells neighbour lists no longer offer, in the order they were excluded.
  std::vector<int32_t> excluded;
  bool foundEnd = false;

  rt::Ref<rt::Array> getPathIndicesTo(int32_t index);
  rt::Ref<rt::Array> getPathIndices() { return getPathIndicesTo(endIndex); }
  // The same route as a plain list; empty when there is none.
  std::vector<int32_t> pathTo(int32_t index);
  bool hasValidStartEnd() const;
  bool isExcluded(int32_t index) const noexcept {
    return index >= 0 && size_t(index) < excludedMask_.size() && excludedMask_[size_t(index)];
  }
  void exclude(int32_t index);
  int32_t getX(int32_t index) const;
  int32_t getY(int32_t index) const;
  int32_t getTileCollisionsByIndex(int32_t index) const;
  void destroy();

 private:
  // Membership beside the ordered list, so that a test is one read.
  std::vector<uint8_t> excludedMask_;
};

class PX_PIXIE_API PxTypedPathfinder : public rt::Object {
  RT_CLASS(PxTypedPathfinder, rt::Object)

 public:
  using Factory = std::function<rt::Ref<PxTypedPathfinderData>(PxBaseTilemap*, int32_t, int32_t)>;
  explicit PxTypedPathfinder(Factory createData = nullptr);

  Factory createData;

  // The cells that can be entered from `from`, in the order the search tries them.
  virtual void getNeighbors(PxTypedPathfinderData& data, int32_t from, std::vector<int32_t>& out);
  std::vector<int32_t> getNeighbors(PxTypedPathfinderData& data, int32_t from);
  virtual int32_t getDistance(PxTypedPathfinderData& data, int32_t from, int32_t to);

  // Null when there is no route (or the start or goal is unusable).
  rt::Ref<rt::Array> findPath(PxBaseTilemap* map, PxBasePoint* start, PxBasePoint* goal,
                              rt::Ref<rt::EnumValue> simplify = nullptr);
  std::vector<PxPoint> findPathPoints(PxBaseTilemap* map, PxBasePoint* start, PxBasePoint* goal,
                                      rt::Ref<rt::EnumValue> simplify = nullptr, bool* found = nullptr);
  rt::Ref<rt::Array> findPathIndices(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex);
  rt::Ref<PxTypedPathfinderData> computePathData(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex,
                                                 bool stopOnEnd = true);

  rt::Ref<PxTypedPathfinderData> compute(PxTypedPathfinderData* data, bool stopOnEnd = true);
  rt::Ref<rt::Array> findPathIndicesHelper(PxTypedPathfinderData* data);
  std::vector<PxPoint> getPathPointsFromIndices(PxTypedPathfinderData* data, const std::vector<int32_t>& indices);
  std::vector<PxPoint> simplifyPath(PxTypedPathfinderData* data, std::vector<PxPoint> points,
                                    const rt::EnumValue* simplify);
  static void simplifyLine(std::vector<PxPoint>& points);
  static void simplifyRay(PxBaseTilemap* map, std::vector<PxPoint>& points);
  static void simplifyRayStep(PxBaseTilemap* map, std::vector<PxPoint>& points, double resolution);
  static void simplifyRayBox(PxBaseTilemap* map, std::vector<PxPoint>& points, double width, double height);
  bool isComplete(PxTypedPathfinderData& data) const;
  virtual bool isTileSolved(PxTypedPathfinderData&, int32_t) const { return true; }
  bool hasValidInitialData(PxTypedPathfinderData& data) const;

 private:
  std::vector<int32_t> wave_, next_, neighbors_;  // kept between searches: no allocation once grown
};

class PX_PIXIE_API PxDiagonalPathfinder : public PxTypedPathfinder {
  RT_CLASS(PxDiagonalPathfinder, PxTypedPathfinder)

 public:
  explicit PxDiagonalPathfinder(int32_t diagonalPolicy = PxDiagonalPolicy::NONE);

  int32_t diagonalPolicy;

  using PxTypedPathfinder::getNeighbors;
  void getNeighbors(PxTypedPathfinderData& data, int32_t from, std::vector<int32_t>& out) override;
  int32_t getDistance(PxTypedPathfinderData& data, int32_t from, int32_t to) override;
  bool canGo(PxTypedPathfinderData& data, int32_t to, int32_t direction) const;
  int32_t getInBoundDirections(PxTypedPathfinderData& data, int32_t from) const;
};

}  // namespace pixie
