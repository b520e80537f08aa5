// PxQuadTree: one node of the tree behind PxG.overlap.
//
// Objects are sorted into the smallest regions that contain them, and only
// objects that share a region are compared, by their movement hulls. A tree
// lives for one search; its nodes and cells go back to class-wide free lists.
// The search keeps its working values class-wide, so it is not re-entrant: a
// callback must not start another search.
#pragma once

#include <cstdint>
#include <functional>

#include "pixie/math/PxRect.h"

namespace pixie {

class PxBasic;
class PxObject;
class PxLinkedList;

class PX_PIXIE_API PxQuadTree : public PxRect {
  RT_CLASS(PxQuadTree, PxRect)

 public:
  using NotifyCallback = std::function<void(PxBasic*, PxBasic*)>;
  using ProcessCallback = std::function<bool(PxBasic*, PxBasic*)>;

  PxQuadTree(double x = 0, double y = 0, double width = 0, double height = 0, PxQuadTree* parent = nullptr);
  // A tree dropped without `destroy` (one made by name, say) still hands its
  // cells and sub-trees back to the free lists.
  ~PxQuadTree() override;

  bool exists = false;
  bool _canSubdivide = false;
  PxLinkedList* _headA = nullptr;
  PxLinkedList* _tailA = nullptr;
  PxLinkedList* _headB = nullptr;
  PxLinkedList* _tailB = nullptr;
  PxQuadTree* _northWestTree = nullptr;
  PxQuadTree* _northEastTree = nullptr;
  PxQuadTree* _southEastTree = nullptr;
  PxQuadTree* _southWestTree = nullptr;
  double _leftEdge = 0, _rightEdge = 0, _topEdge = 0, _bottomEdge = 0;
  double _halfWidth = 0, _halfHeight = 0;
  double _midpointX = 0, _midpointY = 0;
  PxQuadTree* next = nullptr;
  bool _pooled = false;  // held by the free lists (made by `recycle`, or destroyed once)
  // The callbacks of a `load` by name, which the search borrows: kept by the
  // node they were loaded on until it is released.
  NotifyCallback heldNotify;
  ProcessCallback heldProcess;

  static constexpr int32_t A_LIST = 0;
  static constexpr int32_t B_LIST = 1;
  static int32_t divisions;
  static int32_t _min;
  static PxObject* _object;
  static double _objectLeftEdge, _objectTopEdge, _objectRightEdge, _objectBottomEdge;
  static int32_t _list;
  static bool _useBothLists;
  static const ProcessCallback* _processingCallback;
  static const NotifyCallback* _notifyCallback;
  static PxLinkedList* _iterator;
  static double _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight;
  static double _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight;
  static int32_t _NUM_CACHED_QUAD_TREES;
  static PxQuadTree* _cachedTreesHead;

  // A node from the free list, reset, or a new one.
  static PxQuadTree* recycle(double x, double y, double width, double height, PxQuadTree* parent = nullptr);
  void reset(double x, double y, double width, double height, PxQuadTree* parent = nullptr);
  // The callbacks are borrowed for the search: they must outlive `execute`.
  void load(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2 = nullptr, const NotifyCallback* notifyCallback = nullptr,
            const ProcessCallback* processCallback = nullptr);
  void load(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2, const NotifyCallback& notifyCallback,
            const ProcessCallback& processCallback) {
    load(objectOrGroup1, objectOrGroup2, notifyCallback ? &notifyCallback : nullptr,
         processCallback ? &processCallback : nullptr);
  }
  void add(PxBasic* objectOrGroup, int32_t list);
  void addObject();
  void addToList();
  bool execute();
  bool overlapNode();
  // Returns the node, its subtree and its cells to the free lists.
  void destroy() override;
  static void clearCache();

 private:
  // `_min` as the search compares it: the same for any world an int measures,
  // and endless for an endless one (whose regions would never get smaller).
  static double _minRegion;
  void releaseParts();
  void addMember(PxBasic* basic);
  PxQuadTree* child(PxQuadTree*& slot, double x, double y);
  void appendCopy(PxLinkedList* from, PxLinkedList*& tail);
};

}  // namespace pixie
