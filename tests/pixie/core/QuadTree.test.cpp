// World overlap through the quad tree: which pairs are found, callbacks, the
// placement into regions, and reuse of nodes and cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxLinkedList.h"
#include "pixie/system/PxQuadTree.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

struct World : ::testing::Test {
  void SetUp() override {
    PxG::worldBounds->set(-10, -10, 1300, 740);
    PxG::worldDivisions = 6;
  }
  rt::Ref<PxObject> box(double x, double y, double w = 10, double h = 10) {
    auto o = rt::make<PxObject>(x, y, w, h);
    group->add(o);
    return o;
  }
  // The pairs the notify callback saw, by object identity, smaller ID first.
  std::set<std::pair<int32_t, int32_t>> pairs(PxBasic* a = nullptr, PxBasic* b = nullptr,
                                             const PxG::ProcessCallback& process = nullptr) {
    std::set<std::pair<int32_t, int32_t>> seen;
    PxG::overlap(a ? a : group.get(), b, [&](PxBasic* x, PxBasic* y) {
      seen.insert({std::min(x->ID, y->ID), std::max(x->ID, y->ID)});
    }, process);
    return seen;
  }
  rt::Ref<PxTypedGroup> group = rt::make<PxTypedGroup>();
};

}  // namespace

TEST_F(World, FindsOverlapsButNotTouchingEdges) {
  auto a = box(100, 100), b = box(105, 105), c = box(110, 100);  // c only touches a
  auto s = pairs();
  EXPECT_EQ(s, (std::set<std::pair<int32_t, int32_t>>{{a->ID, b->ID}, {b->ID, c->ID}}));
  EXPECT_FALSE(PxG::overlap(a.get(), c.get()));
}

TEST_F(World, TheSameSetTwiceIsTheSetAgainstItself) {
  auto a = box(100, 100), b = box(105, 105);
  int calls = 0;
  bool found = PxG::overlap(group.get(), group.get(), [&](PxBasic* x, PxBasic* y) {
    EXPECT_NE(x, y);
    ++calls;
  });
  EXPECT_TRUE(found);
  EXPECT_EQ(calls, 1);
}

TEST_F(World, MovementHullsCatchPassingThrough) {
  auto bullet = box(200, 100, 4, 4);
  bullet->last->set(100, 100);  // crossed the target during the frame
  auto target = box(150, 98, 10, 10);
  EXPECT_FALSE(bullet->overlaps(target.get()));
  EXPECT_EQ(pairs().size(), 1u);
}

TEST_F(World, SkipsKilledUncollidableAndOutsideObjects) {
  auto a = box(100, 100);
  auto dead = box(101, 101);
  dead->kill();
  auto ghost = box(102, 102);
  ghost->allowCollisions = PxObject::NONE;
  box(-500, -500);
  box(-498, -498);  // overlap each other, but outside the world
  std::set<std::pair<int32_t, int32_t>> none;
  EXPECT_EQ(pairs(), none);
  EXPECT_FALSE(PxG::overlap(group.get()));
  (void)a;
}

TEST_F(World, ProcessCallbackDecidesAndNotifyFollows) {
  box(100, 100);
  box(105, 105);
  int notified = 0;
  bool result = PxG::overlap(group.get(), nullptr, [&](PxBasic*, PxBasic*) { ++notified; },
                             [](PxBasic*, PxBasic*) { return false; });
  EXPECT_FALSE(result);
  EXPECT_EQ(notified, 0);
}

TEST_F(World, TwoSetsPairOnlyAcrossSets) {
  auto g2 = rt::make<PxTypedGroup>();
  auto a = box(100, 100), b = box(102, 102);  // a and b overlap but share a set
  auto c = rt::make<PxObject>(104, 104, 10, 10);
  g2->add(c);
  auto s = pairs(group.get(), g2.get());
  EXPECT_EQ(s, (std::set<std::pair<int32_t, int32_t>>{{a->ID, c->ID}, {b->ID, c->ID}}));
}

TEST_F(World, CollideSeparatesThePair) {
  auto mover = box(0, 100);
  mover->last->set(-5, 100);
  mover->set_x(5);
  auto w = box(12, 100);
  w->immovable = true;
  EXPECT_TRUE(PxG::collide(mover.get(), w.get()));
  EXPECT_DOUBLE_EQ(mover->x, 2);
}

TEST_F(World, PlacementFollowsTheMidlines) {
  PxQuadTree::divisions = 6;
  PxQuadTree* root = PxQuadTree::recycle(-10, -10, 1300, 740);
  EXPECT_EQ(PxQuadTree::_min, 170);
  EXPECT_DOUBLE_EQ(root->_midpointX, 640);
  EXPECT_DOUBLE_EQ(root->_midpointY, 360);
  auto straddler = rt::make<PxObject>(600, 100, 100, 100);
  root->load(straddler.get());
  EXPECT_EQ(root->_headA->object, nullptr);  // not in the root's own list
  ASSERT_NE(root->_northWestTree, nullptr);
  ASSERT_NE(root->_northEastTree, nullptr);
  EXPECT_EQ(root->_southWestTree, nullptr);
  EXPECT_EQ(root->_southEastTree, nullptr);
  root->destroy();
}

TEST_F(World, NodesAndCellsAreReused) {
  for (int i = 0; i < 40; ++i) box(i * 31.0, (i % 7) * 97.0, 40, 40);
  pairs();
  int32_t nodes = PxQuadTree::_NUM_CACHED_QUAD_TREES;
  int32_t cells = PxLinkedList::_NUM_CACHED_PX_LIST;
  EXPECT_GT(nodes, 1);
  pairs();  // the same search again: everything comes from the free lists
  EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, nodes);
  EXPECT_EQ(PxLinkedList::_NUM_CACHED_PX_LIST, cells);
}

// Trees and cells made by name (a save may hold one): dropped without destroy they hand their cells
// back; destroyed, they join the free lists and outlive the script's handle;
// destroyed twice they join once.
TEST_F(World, ByNameTreesAndCellsKeepThePoolWhole) {
  PxQuadTree::clearCache();
  PxLinkedList::clearCache();
  rt::ClassInfo& treeClass = PxQuadTree::staticClass();
  {
    rt::Value tree = rt::reflect::createEmptyInstance(treeClass);  // as a save's reader makes it
    ASSERT_TRUE(tree.objectAs<PxQuadTree>());
  }
  EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, 0);
  EXPECT_EQ(PxLinkedList::_NUM_CACHED_PX_LIST, 2);  // its two list heads
  {
    auto tree = rt::make<PxQuadTree>(0, 0, 64, 64);
    tree->destroy();
    tree->destroy();
    auto cell = rt::make<PxLinkedList>();
    cell->destroy();
  }
  EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, 1);
  PxQuadTree* again = PxQuadTree::recycle(0, 0, 8, 8);  // the destroyed tree, still alive in the pool
  EXPECT_TRUE(again->exists);
  again->destroy();
  box(1, 1);
  box(2, 2);
  EXPECT_EQ(pairs().size(), 1u);
  PxQuadTree::clearCache();
  PxLinkedList::clearCache();
}

// A chain given back goes onto the free list in its own order, its first
// cell on top; and a tree's steps called by name on a node no search uses
// do nothing rather than reach lists that are gone.
TEST_F(World, ReleasedChainsKeepTheirOrderAndIdleNodesDoNothing) {
  PxLinkedList::clearCache();
  PxLinkedList* head = PxLinkedList::recycle();
  PxLinkedList* second = PxLinkedList::recycle();
  PxLinkedList* third = PxLinkedList::recycle();
  head->next = second;
  second->next = third;
  head->destroy();
  EXPECT_EQ(PxLinkedList::_cachedListsHead, head);
  EXPECT_EQ(head->next, second);
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(PxLinkedList::_NUM_CACHED_PX_LIST, 3);
  PxLinkedList::clearCache();

  auto tree = rt::make<PxQuadTree>(0, 0, 64, 64);
  rt::Value node(tree);
  tree->destroy();
  EXPECT_FALSE(rt::reflect::callMethod(node, "execute", {}).asBool());
  EXPECT_FALSE(rt::reflect::callMethod(node, "overlapNode", {}).asBool());
  rt::reflect::callMethod(node, "addObject", {});
  rt::reflect::callMethod(node, "addToList", {});
  PxQuadTree::clearCache();
  PxLinkedList::clearCache();
}

TEST_F(World, ZeroDivisionsDoNotSubdivideForever) {
  PxG::worldDivisions = 0;
  box(100, 100);
  box(105, 105);
  EXPECT_EQ(pairs().size(), 1u);
}

// World bounds and divisions a script may set: an endless, unmeasurable or
// huge world, or more divisions than the world has pixels, never lets
// regions halve for ever; the search ends and still finds the pair.
TEST_F(World, AnyWorldAScriptSetsEndsTheSearch) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char* name;
    double x, y, w, h;
    int32_t divisions;
  } cases[] = {
      {"endless", -10, -10, inf, inf, 6},
      {"endless one way", -10, -10, inf, 740, 6},
      {"from minus endless", -inf, -inf, inf, inf, 6},
      {"unmeasured", -10, -10, nan, 740, 6},
      {"beyond an int", -10, -10, 1e12, 1e12, 6},
      {"huge", -1e300, -1e300, 1e308, 1e308, 6},
      {"more divisions than pixels", -10, -10, 1300, 740, 5000},
      {"most divisions", -10, -10, 1300, 740, std::numeric_limits<int32_t>::max()},
  };
  box(100, 100);
  box(105, 105);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PxG::worldBounds->set(c.x, c.y, c.w, c.h);
    PxG::worldDivisions = c.divisions;
    EXPECT_EQ(pairs().size(), 1u);
  }
  // A world an int measures divides as deep as before.
  PxG::worldBounds->set(-10, -10, 3e9, 3e9);
  PxG::worldDivisions = 6;
  PxQuadTree::divisions = 6;
  PxQuadTree* root = PxQuadTree::recycle(-10, -10, 3e9, 3e9);
  EXPECT_EQ(PxQuadTree::_min, 500000000);
  EXPECT_TRUE(root->_canSubdivide);
  root->destroy();
}

// A search started from a callback of another (a script's) took the class-
// wide working values and the tree from under the outer one, which then
// called a callback that was gone and crashed. It is refused with a word in
// the log; the outer search and later ones find every pair.
TEST_F(World, ASearchInsideACallbackOfAnotherIsRefused) {
  for (int i = 0; i < 12; ++i) box(10.0 * (i % 4) + 400 * (i % 3), 10.0 * (i % 2) + 300 * (i % 2), 25, 25);
  const size_t all = pairs().size();
  ASSERT_GT(all, 4u);
  std::set<std::pair<int32_t, int32_t>> seen;
  int inner = 0;
  bool innerResult = true;
  EXPECT_TRUE(PxG::overlap(group.get(), nullptr, [&](PxBasic* x, PxBasic* y) {
    seen.insert({std::min(x->ID, y->ID), std::max(x->ID, y->ID)});
    innerResult = PxG::overlap(group.get(), nullptr, [&](PxBasic*, PxBasic*) { ++inner; }) && innerResult;
  }));
  EXPECT_EQ(seen.size(), all);
  EXPECT_EQ(inner, 0);
  EXPECT_FALSE(innerResult);
  EXPECT_TRUE(PxG::log && PxG::log->contains("PxG.overlap: a search cannot start inside a callback of another search"));

  // A callback's error ends the search: the next one runs.
  EXPECT_THROW(PxG::overlap(group.get(), nullptr, [](PxBasic*, PxBasic*) { throw std::runtime_error("script"); }),
               std::runtime_error);
  EXPECT_EQ(pairs().size(), all);
}
