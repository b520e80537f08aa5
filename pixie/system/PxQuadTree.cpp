/*
 * Finds overlapping pairs by sorting objects into nested rectangles and comparing those that share
 * one. load fills the tree through add, addMember and addObject, which walks down to the regions
 * an object touches, and execute then walks the nodes and hands candidates to overlapNode. The
 * object being placed or tested, the chosen list and the callbacks are class-wide, so load must
 * come before execute and one search must end before the next begins. Nodes and list cells come
 * from free lists and go back to them in destroy, which also clears the shared callbacks.
 */
#include "pixie/system/PxQuadTree.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxLinkedList.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Read when a root is reset; a change has no effect on a tree already built. Values below 1 count
// as 1.
int32_t PxQuadTree::divisions = 6;
// The smallest region size as scripts see it. The root writes it together with _minRegion; if a
// script changes it afterwards, the next child made notices the difference and takes the new
// value, at least 1.
int32_t PxQuadTree::_min = 0;
double PxQuadTree::_minRegion = 0;
PxObject* PxQuadTree::_object = nullptr;
double PxQuadTree::_objectLeftEdge = 0, PxQuadTree::_objectTopEdge = 0, PxQuadTree::_objectRightEdge = 0,
       PxQuadTree::_objectBottomEdge = 0;
// The list that addToList appends to, set by add before any object is placed.
int32_t PxQuadTree::_list = A_LIST;
bool PxQuadTree::_useBothLists = false;
// Both callbacks are borrowed pointers, and null means none: without a processing callback every
// overlapping pair is accepted.
const PxQuadTree::ProcessCallback* PxQuadTree::_processingCallback = nullptr;
const PxQuadTree::NotifyCallback* PxQuadTree::_notifyCallback = nullptr;
// The partner cell being tested. execute sets it to the start of the partner list, and overlapNode
// moves it on to the end, so it has to be set again for the next object.
PxLinkedList* PxQuadTree::_iterator = nullptr;
double PxQuadTree::_objectHullX = 0, PxQuadTree::_objectHullY = 0, PxQuadTree::_objectHullWidth = 0,
       PxQuadTree::_objectHullHeight = 0;
double PxQuadTree::_checkObjectHullX = 0, PxQuadTree::_checkObjectHullY = 0, PxQuadTree::_checkObjectHullWidth = 0,
       PxQuadTree::_checkObjectHullHeight = 0;
int32_t PxQuadTree::_NUM_CACHED_QUAD_TREES = 0;
PxQuadTree* PxQuadTree::_cachedTreesHead = nullptr;

namespace {
// A region size as the int `_min` shows it: saturated, and 0 for no number.
int32_t asInt(double size) {
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it, as it is for values outside the int range.
  if (std::isnan(size)) return 0;
  if (size >= double(INT32_MAX)) return INT32_MAX;
  if (size <= double(INT32_MIN)) return INT32_MIN;
  return int32_t(size);
}
}  // namespace

// The node starts with exists false, so this reset has no old lists to release.
PxQuadTree::PxQuadTree(double x, double y, double width, double height, PxQuadTree* parent)
    : PxRect(x, y, width, height) {
  reset(x, y, width, height, parent);
}

// Takes the node last released, if there is one. Its exists flag was cleared on release, so reset
// does not try to release it again. The pool's reference stays on the node while it is in use,
// which is why destroy does not add another for a pooled node.
PxQuadTree* PxQuadTree::recycle(double x, double y, double width, double height, PxQuadTree* parent) {
  if (PxQuadTree* node = _cachedTreesHead) {
    _cachedTreesHead = node->next;
    --_NUM_CACHED_QUAD_TREES;
    node->next = nullptr;
    node->reset(x, y, width, height, parent);
    return node;
  }
  auto* node = new PxQuadTree(x, y, width, height, parent);
  node->incRef();  // owned by the pool of nodes from now on
  node->_pooled = true;
  return node;
}

// A node already released has given its parts back, and releasing again is skipped.
PxQuadTree::~PxQuadTree() {
  if (exists) releaseParts();
}

// Appends the objects of one list to another, moving the caller's tail along. An empty tail cell
// is filled in place before new cells are taken: copying a, b into an empty list puts a in the
// existing cell and takes one fresh cell for b.
void PxQuadTree::appendCopy(PxLinkedList* from, PxLinkedList*& tail) {
  for (PxLinkedList* cell = from; cell && cell->object; cell = cell->next) {
    if (tail->object) {
      PxLinkedList* fresh = PxLinkedList::recycle();
      tail->next = fresh;
      tail = fresh;
    }
    tail->object = cell->object;
  }
}

// Makes the node an empty region, as a root when parent is null and otherwise as a quadrant that
// starts with the parent's objects. Only a root works out the size limit, which its whole tree
// then shares.
void PxQuadTree::reset(double nx, double ny, double w, double h, PxQuadTree* parent) {
  // A node still in use (one reset by name) hands its lists back first.
  if (exists) releaseParts();
  exists = true;
  set(nx, ny, w, h);
  // An empty list is one cell without an object, so head and tail are never null while the node
  // exists.
  _headA = _tailA = PxLinkedList::recycle();
  _headB = _tailB = PxLinkedList::recycle();
  if (parent) {
    // Objects stored on the parent cover its whole region and so this quadrant too. Without the
    // copy they would never be compared with objects that are stored only down here.
    appendCopy(parent->_headA, _tailA);
    appendCopy(parent->_headB, _tailB);
    if (_min != asInt(_minRegion)) _minRegion = std::max(_min, 1);  // set by name since the root was made
  } else {
    // At least one division: with none the regions would halve without end.
    // Worked out in doubles: a script's world may be larger than an int
    // holds, or endless, and a wrapped size would let regions halve for ever.
    // And never below one pixel: regions halved towards nothing split again
    // and again along every edge of an object that crosses them.
    const double size = std::floor((w + h) / (2.0 * std::max(divisions, 1)));
    _minRegion = size < 1 ? 1 : size;  // no number stays one: such a world does not divide
    _min = asInt(_minRegion);
  }
  // With 6 divisions a 640 by 480 root gets the limit floor(1120 / 12) = 93. Regions of 640, 320
  // and 160 wide may divide; those of 80 by 60 may not. One side above the limit is enough.
  _canSubdivide = w > _minRegion || h > _minRegion;
  _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
  _leftEdge = nx;
  _rightEdge = nx + w;
  _halfWidth = w * 0.5;
  _midpointX = _leftEdge + _halfWidth;
  _topEdge = ny;
  _bottomEdge = ny + h;
  _halfHeight = h * 0.5;
  _midpointY = _topEdge + _halfHeight;
}

// Without a second group the first is compared with itself. The lists are added to and not
// emptied, so a node loaded twice holds both loads.
void PxQuadTree::load(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2, const NotifyCallback* notifyCallback,
                      const ProcessCallback* processCallback) {
  add(objectOrGroup1, A_LIST);
  if (objectOrGroup2) {
    add(objectOrGroup2, B_LIST);
    _useBothLists = true;
  } else {
    _useBothLists = false;
  }
  _notifyCallback = notifyCallback;
  _processingCallback = processCallback;
}

void PxQuadTree::addMember(PxBasic* basic) {
  // Only positioned objects (and tile maps, which are positioned) take part.
  if (basic->pixieType != PxType::OBJECT && basic->pixieType != PxType::TILEMAP) return;
  auto* obj = static_cast<PxObject*>(basic);
  if (!obj->exists || obj->allowCollisions == PxObject::NONE) return;
  // The edges are worked out once here and read at each level that addObject goes down.
  _object = obj;
  _objectLeftEdge = obj->x;
  _objectTopEdge = obj->y;
  _objectRightEdge = obj->x + obj->get_width();
  _objectBottomEdge = obj->y + obj->get_height();
  addObject();
}

// Goes through nested groups to any depth, all into the same list. A member group that does not
// exist is skipped with everything in it. The length and the size of members are both checked on
// each pass, so the index stays inside the array.
void PxQuadTree::add(PxBasic* objectOrGroup, int32_t list) {
  if (!objectOrGroup) return;
  _list = list;
  if (PxTypedGroup* group = PxTypedGroup::resolveGroup(objectOrGroup)) {
    for (int32_t i = 0; i < group->length && size_t(i) < group->members.size(); ++i) {
      PxBasic* basic = group->members[size_t(i)].get();
      if (!basic || !basic->exists) continue;
      if (PxTypedGroup::resolveGroup(basic)) add(basic, list);
      else addMember(basic);
    }
  } else {
    addMember(objectOrGroup);
  }
}

// Makes a quadrant when the first object reaches it, so empty quarters cost no node. The slot is a
// reference to this node's own field, which keeps the new child for later objects.
PxQuadTree* PxQuadTree::child(PxQuadTree*& slot, double cx, double cy) {
  if (!slot) slot = recycle(cx, cy, _halfWidth, _halfHeight, this);
  return slot;
}

void PxQuadTree::addObject() {
  if (!exists) return;  // a released node (one reached by name) has no lists
  const double oL = _objectLeftEdge, oT = _objectTopEdge, oR = _objectRightEdge, oB = _objectBottomEdge;
  // Stored here if the region may not divide or the object covers all of it; going further down
  // could not separate it from anything in the region.
  if (!_canSubdivide || (_leftEdge >= oL && oR >= _rightEdge && _topEdge >= oT && oB >= _bottomEdge)) {
    addToList();
    return;
  }
  // An object strictly inside one quadrant goes there and nowhere else. In a 640 by 480 root, one
  // spanning 100 to 116 on both axes goes to the north-west.
  if (oL > _leftEdge && oR < _midpointX) {
    if (oT > _topEdge && oB < _midpointY) {
      child(_northWestTree, _leftEdge, _topEdge)->addObject();
      return;
    }
    if (oT > _midpointY && oB < _bottomEdge) {
      child(_southWestTree, _leftEdge, _midpointY)->addObject();
      return;
    }
  }
  if (oL > _midpointX && oR < _rightEdge) {
    if (oT > _topEdge && oB < _midpointY) {
      child(_northEastTree, _midpointX, _topEdge)->addObject();
      return;
    }
    if (oT > _midpointY && oB < _bottomEdge) {
      child(_southEastTree, _midpointX, _midpointY)->addObject();
      return;
    }
  }
  // The rest touch or cross a middle line or an outer edge, and go into each quadrant they
  // overlap: one spanning 310 to 330 across and 100 to 116 down enters both northern ones. An
  // object wholly outside a region that divides matches none and is left out.
  if (oR > _leftEdge && oL < _midpointX && oB > _topEdge && oT < _midpointY)
    child(_northWestTree, _leftEdge, _topEdge)->addObject();
  if (oR > _midpointX && oL < _rightEdge && oB > _topEdge && oT < _midpointY)
    child(_northEastTree, _midpointX, _topEdge)->addObject();
  if (oR > _midpointX && oL < _rightEdge && oB > _midpointY && oT < _bottomEdge)
    child(_southEastTree, _midpointX, _midpointY)->addObject();
  if (oR > _leftEdge && oL < _midpointX && oB > _midpointY && oT < _bottomEdge)
    child(_southWestTree, _leftEdge, _midpointY)->addObject();
}

// Appends the current object here and in all quadrants that exist already. Quadrants made later
// copy it from this node in reset, so the order in which objects arrive does not matter.
void PxQuadTree::addToList() {
  if (!exists) return;
  PxLinkedList*& tail = _list == A_LIST ? _tailA : _tailB;
  if (tail->object) {
    PxLinkedList* fresh = PxLinkedList::recycle();
    tail->next = fresh;
    tail = fresh;
  }
  tail->object = _object;
  if (!_canSubdivide) return;
  if (_northWestTree) _northWestTree->addToList();
  if (_northEastTree) _northEastTree->addToList();
  if (_southEastTree) _southEastTree->addToList();
  if (_southWestTree) _southWestTree->addToList();
}

// Tests the pairs of this node and then of its quadrants, and tells whether any was accepted. An
// object can be stored in several regions, so the same pair can reach the callbacks more than once
// in a search.
bool PxQuadTree::execute() {
  bool overlapProcessed = false;
  if (!exists) return false;
  if (_headA->object) {
    for (PxLinkedList* cell = _headA; cell; cell = cell->next) {
      _object = cell->object.get();
      // With one list the partners start after the object itself, so a, b, c gives a-b, a-c and
      // b-c, and no pair is met again in reverse within the node.
      _iterator = _useBothLists ? _headB : cell->next;
      // Checked again here, since a callback may have changed either flag after the object was
      // stored.
      if (_object && _object->exists && _object->allowCollisions > 0 && _iterator && _iterator->object &&
          overlapNode())
        overlapProcessed = true;
    }
  }
  // The recursive call comes first in each test and the result is only ever raised to true, so an
  // overlap found earlier does not stop the remaining quadrants from being searched.
  if (_northWestTree && _northWestTree->execute()) overlapProcessed = true;
  if (_northEastTree && _northEastTree->execute()) overlapProcessed = true;
  if (_southEastTree && _southEastTree->execute()) overlapProcessed = true;
  if (_southWestTree && _southWestTree->execute()) overlapProcessed = true;
  return overlapProcessed;
}

bool PxQuadTree::overlapNode() {
  PxObject* obj = _object;
  if (!obj) return false;  // no search in progress (a call by name)
  double dx = obj->x - obj->last->x, dy = obj->y - obj->last->y;
  // The hull is the box around the last and the current position, so a fast object is not missed
  // between them: 16 wide and moved from 10 to 30, it spans 10 to 46. It is taken once, so a
  // callback that moves the object does not change the rest of this pass.
  _objectHullX = std::min(obj->x, obj->last->x);
  _objectHullY = std::min(obj->y, obj->last->y);
  _objectHullWidth = obj->get_width() + std::abs(dx);
  _objectHullHeight = obj->get_height() + std::abs(dy);
  bool overlapProcessed = false;
  for (; _iterator; _iterator = _iterator->next) {
    PxObject* check = _iterator->object.get();
    // The same object can be in both lists when the two groups share a member, and must not be
    // paired with itself.
    if (!check || check == obj || !check->exists || check->allowCollisions <= 0) continue;
    double cdx = check->x - check->last->x, cdy = check->y - check->last->y;
    _checkObjectHullX = std::min(check->x, check->last->x);
    _checkObjectHullY = std::min(check->y, check->last->y);
    _checkObjectHullWidth = check->get_width() + std::abs(cdx);
    _checkObjectHullHeight = check->get_height() + std::abs(cdy);
    // The comparisons are strict, so hulls that merely touch do not overlap.
    if (_objectHullX + _objectHullWidth > _checkObjectHullX && _checkObjectHullX + _checkObjectHullWidth > _objectHullX &&
        _objectHullY + _objectHullHeight > _checkObjectHullY &&
        _checkObjectHullY + _checkObjectHullHeight > _objectHullY) {
      if (!_processingCallback || (*_processingCallback)(obj, check)) {
        overlapProcessed = true;
        if (_notifyCallback) (*_notifyCallback)(obj, check);
      }
    }
  }
  return overlapProcessed;
}

void PxQuadTree::releaseParts() {
  for (PxLinkedList** cell : {&_headA, &_tailA, &_headB, &_tailB}) {
    // Destroying a head releases its whole chain. The tail's cell is then already marked as
    // released, and destroying it does nothing.
    if (*cell) (*cell)->destroy();
    *cell = nullptr;
  }
  for (PxQuadTree** node : {&_northWestTree, &_northEastTree, &_southWestTree, &_southEastTree}) {
    if (*node) (*node)->destroy();
    *node = nullptr;
  }
  // The shared pointers must let go before the functions they point to are emptied or die with the
  // node. Callbacks held elsewhere are left alone.
  if (_notifyCallback == &heldNotify) _notifyCallback = nullptr;
  if (_processingCallback == &heldProcess) _processingCallback = nullptr;
  heldNotify = nullptr;
  heldProcess = nullptr;
  exists = false;
}

// Puts the node on the free list instead of deleting it. The quadrants come first, through
// releaseParts, so this node ends up on top of them.
void PxQuadTree::destroy() {
  // Twice would put the node on the free list twice.
  if (!exists) return;
  releaseParts();
  _object = nullptr;
  _processingCallback = nullptr;
  _notifyCallback = nullptr;
  // A node made outside the pool joins it, held by the free list from now on.
  if (!_pooled) {
    incRef();
    _pooled = true;
  }
  next = _cachedTreesHead;
  _cachedTreesHead = this;
  ++_NUM_CACHED_QUAD_TREES;
}

// Drops the pool's reference to each free node; nodes in use are not on this list and are not
// touched. The successor is read before decRef, which may delete the node. Clearing _pooled lets a
// node that someone still holds join the pool again with a new reference.
void PxQuadTree::clearCache() {
  PxQuadTree* node = _cachedTreesHead;
  _cachedTreesHead = nullptr;
  _NUM_CACHED_QUAD_TREES = 0;
  while (node) {
    PxQuadTree* following = node->next;
    node->next = nullptr;
    node->_pooled = false;
    node->decRef();
    node = following;
  }
}

}  // namespace pixie

using pixie::PxQuadTree;

namespace {

using pixie::PxBasic;
using pixie::PxLinkedList;
using pixie::PxObject;
using Cell = rt::Ref<PxLinkedList>;
using Node = rt::Ref<PxQuadTree>;

}  // namespace

RT_REFLECT(PxQuadTree, "pixie.system.PxQuadTree") {
  using V = rt::Value;
  using Pair = std::function<void(rt::Ref<PxBasic>, rt::Ref<PxBasic>)>;
  using Decide = std::function<bool(rt::Ref<PxBasic>, rt::Ref<PxBasic>)>;
  c.field("exists", &PxQuadTree::exists)
      .field("_canSubdivide", &PxQuadTree::_canSubdivide)
      .readonly("_headA", [](PxQuadTree& q) { return Cell(q._headA); })
      .readonly("_tailA", [](PxQuadTree& q) { return Cell(q._tailA); })
      .readonly("_headB", [](PxQuadTree& q) { return Cell(q._headB); })
      .readonly("_tailB", [](PxQuadTree& q) { return Cell(q._tailB); })
      .readonly("_northWestTree", [](PxQuadTree& q) { return Node(q._northWestTree); })
      .readonly("_northEastTree", [](PxQuadTree& q) { return Node(q._northEastTree); })
      .readonly("_southEastTree", [](PxQuadTree& q) { return Node(q._southEastTree); })
      .readonly("_southWestTree", [](PxQuadTree& q) { return Node(q._southWestTree); })
      .field("_leftEdge", &PxQuadTree::_leftEdge)
      .field("_rightEdge", &PxQuadTree::_rightEdge)
      .field("_topEdge", &PxQuadTree::_topEdge)
      .field("_bottomEdge", &PxQuadTree::_bottomEdge)
      .field("_halfWidth", &PxQuadTree::_halfWidth)
      .field("_halfHeight", &PxQuadTree::_halfHeight)
      .field("_midpointX", &PxQuadTree::_midpointX)
      .field("_midpointY", &PxQuadTree::_midpointY)
      .readonly("next", [](PxQuadTree& q) { return Node(q.next); })
      .staticProperty("A_LIST", [] { return PxQuadTree::A_LIST; }, nullptr)
      .staticProperty("B_LIST", [] { return PxQuadTree::B_LIST; }, nullptr)
      .staticField("divisions", &PxQuadTree::divisions)
      .staticField("_min", &PxQuadTree::_min)
      .staticProperty("_object", [] { return rt::Ref<PxObject>(PxQuadTree::_object); }, nullptr)
      .staticField("_objectLeftEdge", &PxQuadTree::_objectLeftEdge)
      .staticField("_objectTopEdge", &PxQuadTree::_objectTopEdge)
      .staticField("_objectRightEdge", &PxQuadTree::_objectRightEdge)
      .staticField("_objectBottomEdge", &PxQuadTree::_objectBottomEdge)
      .staticField("_list", &PxQuadTree::_list)
      .staticField("_useBothLists", &PxQuadTree::_useBothLists)
      .staticProperty("_processingCallback",
                      [] {
                        // An unset callback is shown as an empty function, because the null
                        // pointer cannot be dereferenced.
                        return PxQuadTree::_processingCallback ? *PxQuadTree::_processingCallback
                                                               : PxQuadTree::ProcessCallback();
                      },
                      nullptr)
      .staticProperty("_notifyCallback",
                      [] {
                        return PxQuadTree::_notifyCallback ? *PxQuadTree::_notifyCallback
                                                           : PxQuadTree::NotifyCallback();
                      },
                      nullptr)
      .staticProperty("_iterator", [] { return Cell(PxQuadTree::_iterator); }, nullptr)
      .staticField("_objectHullX", &PxQuadTree::_objectHullX)
      .staticField("_objectHullY", &PxQuadTree::_objectHullY)
      .staticField("_objectHullWidth", &PxQuadTree::_objectHullWidth)
      .staticField("_objectHullHeight", &PxQuadTree::_objectHullHeight)
      .staticField("_checkObjectHullX", &PxQuadTree::_checkObjectHullX)
      .staticField("_checkObjectHullY", &PxQuadTree::_checkObjectHullY)
      .staticField("_checkObjectHullWidth", &PxQuadTree::_checkObjectHullWidth)
      .staticField("_checkObjectHullHeight", &PxQuadTree::_checkObjectHullHeight)
      .staticField("_NUM_CACHED_QUAD_TREES", &PxQuadTree::_NUM_CACHED_QUAD_TREES)
      .staticProperty("_cachedTreesHead", [] { return Node(PxQuadTree::_cachedTreesHead); }, nullptr)
      .staticMethod("recycle",
                    [](double x, double y, double w, double h, rt::Ref<PxQuadTree> parent) {
                      return Node(PxQuadTree::recycle(x, y, w, h, parent.get()));
                    },
                    {V()})
      .method("reset",
              [](PxQuadTree& q, double x, double y, double w, double h, rt::Ref<PxQuadTree> parent) {
                q.reset(x, y, w, h, parent.get());
              },
              {V()})
      .method("load",
              [](PxQuadTree& q, rt::Ref<PxBasic> a, rt::Ref<PxBasic> b, Pair notify, Decide process) {
                // load keeps only pointers to its callbacks, so the wrappers are stored on the
                // node to outlive this call. An empty wrapper is passed on as null, which means no
                // callback.
                q.heldNotify = nullptr;
                q.heldProcess = nullptr;
                if (notify) q.heldNotify = [notify](PxBasic* x, PxBasic* y) { notify(x, y); };
                if (process) q.heldProcess = [process](PxBasic* x, PxBasic* y) { return process(x, y); };
                q.load(a.get(), b.get(), q.heldNotify, q.heldProcess);
              },
              {V(), V(), V()})
      .method("add", [](PxQuadTree& q, rt::Ref<PxBasic> o, int32_t list) { q.add(o.get(), list); })
      .method("addObject", &PxQuadTree::addObject)
      .method("addToList", &PxQuadTree::addToList)
      .method("execute", &PxQuadTree::execute)
      .method("overlapNode", &PxQuadTree::overlapNode)
      .staticMethod("clearCache", &PxQuadTree::clearCache)
      .constructorWith<double, double, double, double, rt::Ref<PxQuadTree>>(
          [](double x, double y, double w, double h, rt::Ref<PxQuadTree> parent) {
            // Made outside the pool and owned by the caller; it joins the pool if it is destroyed.
            return rt::make<PxQuadTree>(x, y, w, h, parent.get());
          },
          {V(0.0), V(0.0), V(0.0), V(0.0), V()});
}
