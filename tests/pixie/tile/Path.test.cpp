// Path following: the node order of every mode, the strict arrival test,
// centring, single-axis paths, turning, the immovable hand-over, node
// editing, and the pair of object and path that never keeps itself alive.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "pixie/PxObject.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/path/PxPath.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

struct Follower {
  rt::Ref<PxObject> object = rt::make<PxObject>(0, 0, 10, 10);
  rt::Ref<PxPath> path = rt::make<PxPath>();
  int completions = 0;
  Follower() {
    object->set_path(path);
    path->onComplete = rt::fn([this](rt::Args) {
      ++completions;
      return rt::Value();
    });
  }
  // Runs frames until the path targets a new node; the targets in order.
  std::vector<int32_t> targets(int frames, double elapsed = 0.1) {
    std::vector<int32_t> seen{path->nodeIndex};
    for (int i = 0; i < frames; ++i) {
      object->update(elapsed);
      if (path->nodeIndex != seen.back()) seen.push_back(path->nodeIndex);
    }
    return seen;
  }
};

std::vector<PxPoint> nodes(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<PxPoint> out;
  for (auto [x, y] : xy) out.push_back(PxPoint::get(x, y));
  return out;
}

}  // namespace

TEST(PxPath, ModesVisitTheirNodesInOrder) {
  struct Case {
    int32_t mode;
    std::vector<int32_t> targets;  // first ones seen
    int completions;               // after those
  };
  const Case cases[] = {
      {PxPath::FORWARD, {0, 1, 2}, 1},
      {PxPath::BACKWARD, {2, 1, 0}, 1},
      {PxPath::LOOP_FORWARD, {0, 1, 2, 0, 1}, 1},
      {PxPath::LOOP_BACKWARD, {2, 1, 0, 2, 1}, 1},
      {PxPath::YOYO, {0, 1, 2, 1, 0, 1}, 2},
      {0x777, {0, 1, 2}, 1},  // an unknown mode ends as FORWARD does
  };
  for (const Case& c : cases) {
    Follower f;
    // The centre starts on node 0 for every mode; legs are 100 px at 100 px/s.
    f.object->setPosition(-5, -5);
    f.path->start(nodes({{0, 0}, {100, 0}, {200, 0}}), 100, c.mode);
    std::vector<int32_t> seen = f.targets(400, 0.05);
    seen.resize(std::min(seen.size(), c.targets.size()));
    EXPECT_EQ(seen, c.targets) << "mode " << c.mode;
    if (c.mode == PxPath::FORWARD || c.mode == 0x777) {
      EXPECT_TRUE(f.path->finished);
      EXPECT_FALSE(f.path->active);
      EXPECT_EQ(f.completions, 1);
      EXPECT_EQ(f.object->velocity->x, 0);
      EXPECT_EQ(f.object->velocity->y, 0);
      EXPECT_DOUBLE_EQ(f.object->x + 5, 200);  // centred on the last node
    } else if (c.mode == PxPath::BACKWARD) {
      EXPECT_TRUE(f.path->finished);
      EXPECT_DOUBLE_EQ(f.object->x + 5, 0);
    } else {
      EXPECT_FALSE(f.path->finished);
      EXPECT_GE(f.completions, c.completions);
    }
  }
}

TEST(PxPath, YoyoWithOneNodeStaysOnIt) {
  Follower f;
  f.path->start(nodes({{5, 5}}), 100, PxPath::YOYO);
  for (int i = 0; i < 5; ++i) {
    f.object->update(0.1);
    EXPECT_EQ(f.path->nodeIndex, 0);
  }
  EXPECT_GE(f.completions, 2);
}

TEST(PxPath, ArrivalIsStrictlyInsideTheFramesReach) {
  Follower f;
  f.object->setPosition(-5, -5);  // centre at (0, 0)
  f.path->start(nodes({{10, 0}, {50, 0}}), 100);
  f.object->update(0.1);  // exactly 10 px away: not yet
  EXPECT_EQ(f.path->nodeIndex, 0);
  EXPECT_EQ(f.object->velocity->x, 100);
  f.object->setPosition(-5 + 0.5, -5);
  f.object->update(0.1);  // 9.5 px: arrived, snapped, heading on
  EXPECT_EQ(f.path->nodeIndex, 1);
}

TEST(PxPath, CentreOrCornerFollowsTheNodes) {
  for (bool centre : {true, false}) {
    Follower f;
    f.path->autoCenter = centre;
    f.path->start(nodes({{40, 60}}), 1000);
    f.object->update(1);
    EXPECT_TRUE(f.path->finished);
    EXPECT_DOUBLE_EQ(f.object->x, centre ? 35 : 40);
    EXPECT_DOUBLE_EQ(f.object->y, centre ? 55 : 60);
  }
}

TEST(PxPath, SingleAxisPathsLeaveTheOtherAxis) {
  Follower f;
  f.path->axes = 0x01;
  f.object->velocity->set(0, 33);
  f.path->start(nodes({{100, 500}}), 50);
  f.object->update(0.1);
  EXPECT_EQ(f.object->velocity->x, 50);
  EXPECT_EQ(f.object->velocity->y, 33);  // untouched
  f.object->setPosition(95 - 1, 0);  // within reach on x, far off on y
  f.object->update(0.1);
  EXPECT_TRUE(f.path->finished);
  EXPECT_DOUBLE_EQ(f.object->x, 95);  // snapped on x only
}

TEST(PxPath, TurningFollowsTheHeading) {
  struct Case {
    double nx, ny, angle;
  };
  for (const Case c : {Case{-100, 0, 180}, Case{0, -100, -90}, Case{100, 100, 45}, Case{0, 100, 90}}) {
    Follower f;
    f.object->setPosition(-5, -5);
    f.object->angularVelocity = 7;
    f.object->angularAcceleration = 3;
    f.path->angleOffset = 10;
    f.path->start(nodes({{c.nx, c.ny}}), 10, PxPath::FORWARD, true);
    f.object->update(0.01);
    EXPECT_NEAR(f.path->angle, c.angle, 1e-9);
    EXPECT_EQ(f.object->angularVelocity, 0);
    EXPECT_EQ(f.object->angularAcceleration, 0);
    // The motion step after the path turns nothing further.
    EXPECT_NEAR(f.object->angle, c.angle + 10, 1e-9);
  }
}

TEST(PxPath, ImmovableIsLentAndGivenBack) {
  {
    Follower f;
    f.path->start(nodes({{100, 0}}), 10);
    f.path->set_immovable(true);  // waits for the first update
    EXPECT_FALSE(f.object->immovable);
    f.object->update(0.1);
    EXPECT_TRUE(f.object->immovable);
    f.path->cancel();
    EXPECT_FALSE(f.object->immovable);
    EXPECT_EQ(f.object->velocity->x, 0);
  }
  {
    Follower f;
    f.path->set_immovable(true);  // never started: applied at once
    EXPECT_TRUE(f.object->immovable);
    f.path->start(nodes({{1, 1}}), 1000);
    f.object->update(1);  // saves the object's flag again, now true
    EXPECT_TRUE(f.path->finished);
    EXPECT_TRUE(f.object->immovable);
  }
}

TEST(PxPath, SetUpAndEditing) {
  auto path = rt::make<PxPath>();
  path->start(std::vector<PxPoint>{});
  EXPECT_FALSE(path->active);  // nothing to follow
  path->setProperties(-50);
  EXPECT_EQ(path->speed, 50);

  path->add(1, 1).add(2, 2).addAt(0, 0, 0).addAt(9, 9, 99).addAt(5, 5, -1);
  ASSERT_EQ(path->nodeCount(), 4u);
  EXPECT_EQ(path->head()->x, 0);
  EXPECT_EQ(path->tail()->x, 9);
  PxPoint mine = PxPoint::get(7, 7);
  path->addPointAt(mine, 1, true);
  EXPECT_EQ(path->nodeAt(1), mine);
  path->addPoint(mine);  // a copy
  EXPECT_NE(path->tail(), mine);
  PxPoint last = path->tail();
  EXPECT_EQ(path->removeAt(99), last);
  EXPECT_EQ(path->removeAt(-1)->x, 9);
  EXPECT_EQ(path->removeAt(-99)->x, 0);  // further back than the first: the first
  PxPoint stranger = PxPoint::get(3, 3);
  EXPECT_FALSE(path->remove(stranger));
  EXPECT_EQ(path->remove(mine), mine);
  EXPECT_EQ(path->nodeCount(), 2u);

  rt::reflect::setProperty(rt::Value(path), "nodes", rt::Value());  // null keeps the list
  EXPECT_EQ(path->nodeCount(), 2u);
  path->autoCenter = false;
  path->speed = 7;
  path->reset();
  EXPECT_TRUE(path->autoCenter);
  EXPECT_EQ(path->speed, 7);
  path->destroy();
  EXPECT_TRUE(path->nodeCount() == 0);
  stranger->put();
}

// A script's list of points: by reference (and through the nodes setter) the
// path follows that very list, so what the script adds later is followed
// too; otherwise the path takes a new list of the same points.
TEST(PxPath, ScriptListsByReferenceStayTheCallersOwn) {
  auto mine = rt::make<rt::Array>();
  PxPoint a = PxPoint::get(10, 0), b = PxPoint::get(20, 0);
  mine->push(rt::Value(a));
  Follower f;
  auto call = [&](bool byReference) {
    const rt::Value args[] = {rt::Value(mine), rt::Value(100.0), rt::Value(PxPath::FORWARD), rt::Value(false),
                              rt::Value(byReference)};
    rt::reflect::callMethod(rt::Value(f.path), "start", rt::Args(args, 5));
  };
  call(true);
  mine->push(rt::Value(b));  // added after the start: followed all the same
  EXPECT_EQ(f.path->get_nodes(), mine);
  EXPECT_EQ(f.path->tail(), b);

  call(false);
  EXPECT_NE(f.path->get_nodes(), mine);
  ASSERT_EQ(f.path->nodeCount(), 2u);
  EXPECT_EQ(f.path->nodeAt(0), a);  // the same points in a list of the path's own
  mine->push(rt::Value(PxPoint::get(30, 0)));
  EXPECT_EQ(f.path->nodeCount(), 2u);

  rt::reflect::setProperty(rt::Value(f.path), "nodes", rt::Value(mine));
  EXPECT_EQ(rt::reflect::getProperty(rt::Value(f.path), "nodes"), rt::Value(mine));
  // A list holding something else than points: those entries are no nodes.
  mine->push(rt::Value("not a point"));
  EXPECT_FALSE(f.path->nodeAt(3));
  f.path->restart();
  for (int i = 0; i < 20; ++i) f.object->update(0.1);  // no crash past the points
}

TEST(PxPath, ANodeListEditedAwayDuringFollowingSkipsTheFrame) {
  Follower f;
  f.path->start(nodes({{100, 0}, {200, 0}}), 100);
  f.path->nodeIndex = 1;
  f.path->removeAt(1);
  f.object->update(0.1);  // no read past the list
  EXPECT_TRUE(f.path->active);
}

TEST(PxPath, TheObjectOwnsItsPathAndNotTheOtherWayRound) {
  rt::Ref<PxPath> path = rt::make<PxPath>();
  {
    auto object = rt::make<PxObject>();
    object->set_path(path);
    EXPECT_EQ(path->object, object.get());
    EXPECT_EQ(path->refCount(), 2);
    EXPECT_EQ(object->refCount(), 1);  // the path holds no count on it
  }
  EXPECT_EQ(path->object, nullptr);  // the object went and cleared its back pointer
  path->add(1, 1).start(nullptr, 10);
  path->update(0.1);  // without an object: nothing
  EXPECT_EQ(path->refCount(), 1);
}

TEST(PxPath, AnObjectItsCallbackDestroysIsLeftAloneForTheRestOfTheFrame) {
  // The completion callback is where a script lets its walker go; the rest
  // of that frame's path step and the motion step after it then met an
  // object without its motion points.
  const std::function<rt::Ref<PxObject>()> makers[] = {
      [] { return rt::make<PxObject>(0, 0, 10, 10); },
      [] { return rt::Ref<PxObject>(rt::make<PxSpriteGroup>()); },
  };
  for (const auto& make : makers) {
    for (int32_t mode : {PxPath::FORWARD, PxPath::LOOP_FORWARD, PxPath::YOYO}) {
      rt::Ref<PxObject> walker = make();
      auto path = rt::make<PxPath>();
      walker->set_path(path);
      path->start(nodes({{0, 0}, {30, 0}}), 100, mode, true);
      PxObject* held = walker.get();  // not a count: the walker holds the path, which holds this
      path->onComplete = rt::fn([held](rt::Args) {
        held->destroy();
        return rt::Value();
      });
      for (int i = 0; i < 10 && walker->velocity; ++i) walker->update(0.1);
      EXPECT_FALSE(walker->velocity) << walker->pixieType << " mode " << mode << ": the callback never ran";
    }
  }
}

TEST(PxPath, StepsCalledByNameBeforeAnyFrameHaveTheirScratchPoint) {
  // The followed position lives in one scratch point made at the first
  // frame; a script calling the velocity step by name before any path had
  // run a frame (or after setting that point to null) met none.
  Follower f;
  f.path->add(100, 5).start(nullptr, 50);
  rt::reflect::setProperty(rt::Value(&PxPath::staticClass()), "_point", rt::Value());
  PxPoint node = PxPoint::get(100, 5);
  const rt::Value args[] = {rt::ValueTraits<PxPoint>::to(node), rt::Value(false), rt::Value(false)};
  rt::reflect::callMethod(rt::Value(f.path), "calculateVelocity", args);
  EXPECT_EQ(f.object->velocity->x, 50);  // from the object's centre (5, 5) straight right
  EXPECT_EQ(f.object->velocity->y, 0);
  node->put();
}
