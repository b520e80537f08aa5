// The typed group: empty slots and length, maximum size and the recycle ring,
// signals, sorting, the update/draw walks, queries and iteration.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/group/PxTypedGroupIterator.h"
#include "pixie/math/PxRandom.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

// Counts its updates and draws, and can run a hook while updating.
class Probe : public PxBasic {
  RT_CLASS(Probe, PxBasic)
 public:
  double y = 0;
  int updates = 0, draws = 0, destroys = 0;
  // A reference to the camera list that was the default during the latest draw, so a test can look
  // at it after the group has put the defaults back.
  rt::Ref<rt::Array> drewWith;
  // Runs after the counter has gone up, so a hook can change the group in the middle of its update
  // walk and the update still counts.
  std::function<void()> onUpdate;
  void update(double) override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  void draw() override {
    ++draws;
    drewWith = PxCamera::_defaultCameras;
  }
  void destroy() override {
    ++destroys;
    PxBasic::destroy();
  }
};

// Adds nothing of its own: it exists so that class matching can tell a subclass of Probe from
// Probe itself.
class SubProbe : public Probe {
  RT_CLASS(SubProbe, Probe)
};

// The caller's reference keeps the probe alive after a group lets go of it, so its counters and
// its address can still be checked.
rt::Ref<Probe> probe(double y = 0) {
  auto p = rt::make<Probe>();
  p->y = y;
  return p;
}

// Records every member a signal announces.
struct Announced {
  std::vector<PxBasic*> seen;
  // The listener captures this. A copied record would share the listener, which would go on
  // writing into the first record's list, so hand it to signals in place and don't copy it.
  rt::Ref<rt::Function> listener = rt::fn([this](rt::Args a) -> rt::Value {
    // A call without arguments is kept as null rather than dropped, so the size of the list still
    // equals the number of calls.
    seen.push_back(a.empty() ? nullptr : static_cast<PxBasic*>(a[0].asObject()->as<PxBasic>()));
    return rt::Value();
  });
};

// An empty slot comes out as nullptr, so comparing the result checks the holes and positions as
// well as the members.
std::vector<PxBasic*> slots(const PxTypedGroup& g) {
  std::vector<PxBasic*> out;
  for (const auto& m : g.members) out.push_back(m.get());
  return out;
}

}  // namespace

RT_REFLECT(Probe, "tests.group.Probe") {}
RT_REFLECT(SubProbe, "tests.group.SubProbe") {}

TEST(PxTypedGroup, EmptySlotsAreReusedAndLengthCountsSlotsInUse) {
  auto g = rt::make<PxTypedGroup>();
  auto a = probe(), b = probe(), c = probe();
  g->add(a);
  g->add(b);
  // Without the splice flag the slot stays behind as null. Length is therefore still 2 with one
  // member left: it bounds the walks over the list and is no count of members.
  EXPECT_EQ(g->remove(a), a);
  EXPECT_EQ(g->length, 2);
  EXPECT_EQ(a->destroys, 0);  // removed, not destroyed
  // Takes the hole at slot 0 instead of growing the list, so b keeps its position.
  g->add(c);
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{c.get(), b.get()}));
  EXPECT_EQ(g->length, 2);

  // Splicing the first of three moves the others down.
  auto d = probe();
  g->add(d);
  g->remove(c, true);
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{b.get(), d.get()}));
  EXPECT_EQ(g->length, 2);

  EXPECT_EQ(g->remove(a), nullptr);  // not a member
  EXPECT_EQ(g->add(nullptr), nullptr);
  EXPECT_EQ(g->insert(0, nullptr), nullptr);
  EXPECT_EQ(g->members.size(), 2u);
}

// The bulk forms leave the list as adding or removing each in turn would:
// empty slots filled first, the maximum size kept, splices closed up, and
// with a listener every change announced in order.
TEST(PxTypedGroup, AddAllAndRemoveAllDoWhatEachOneByOneWould) {
  for (const bool listened : {false, true}) {
    // 0 means no maximum. Four slots with one hole then take all twelve new probes and end at 15
    // slots. With 6, one probe fills the hole, two are appended and nine are refused.
    for (const int32_t maxSize : {0, 6}) {
      for (const bool splice : {false, true}) {
        auto one = rt::make<PxTypedGroup>(maxSize), bulk = rt::make<PxTypedGroup>(maxSize);
        Announced heardOne, heardBulk;
        if (listened) {
          one->get_memberAdded()->add(heardOne.listener);
          bulk->get_memberAdded()->add(heardBulk.listener);
          // The same listener hears both signals, so one list holds additions and removals in a
          // single sequence and a change of order between the two would show.
          one->get_memberRemoved()->add(heardOne.listener);
          bulk->get_memberRemoved()->add(heardBulk.listener);
        }
        std::vector<rt::Ref<Probe>> first, more;
        for (int i = 0; i < 4; ++i) first.push_back(probe(i));
        for (int i = 0; i < 12; ++i) more.push_back(probe(10 + i));
        for (auto* g : {one.get(), bulk.get()}) {
          for (const auto& p : first) g->add(p);
          g->remove(first[1]);  // an empty slot
        }
        std::vector<PxTypedGroup::Member> added(more.begin(), more.end());
        for (const auto& p : added) one->add(p);
        bulk->addAll(added);
        EXPECT_EQ(slots(*bulk), slots(*one)) << listened << maxSize;
        EXPECT_EQ(bulk->length, one->length);

        std::vector<PxTypedGroup::Member> gone;
        // With the maximum of 6 only more[0], more[1] and more[2] got in, so the entries from
        // more[4] on name probes that are not members. Both forms have to pass over them alike.
        for (size_t i = 0; i < more.size(); i += 2) gone.push_back(more[i]);
        gone.push_back(first[0]);
        gone.push_back(first[1]);  // no longer a member
        for (const auto& p : gone) one->remove(p, splice);
        bulk->removeAll(gone, splice);
        EXPECT_EQ(slots(*bulk), slots(*one)) << listened << maxSize << splice;
        EXPECT_EQ(bulk->length, one->length);
        // Without listeners both records are empty and this holds trivially; in those runs the
        // slots and lengths carry the check.
        EXPECT_EQ(heardBulk.seen, heardOne.seen);
      }
    }
  }
}

TEST(PxTypedGroup, AddTwiceAndSignalsFireOnceAfterTheListChanged) {
  auto g = rt::make<PxTypedGroup>();
  Announced added, removed;
  g->get_memberAdded()->add(added.listener);
  g->get_memberRemoved()->add(removed.listener);
  // The getter hands back the same signal each time. If it made a new one per call, the listeners
  // added above would be lost.
  EXPECT_EQ(g->get_memberAdded(), g->get_memberAdded());
  auto a = probe(), b = probe(), c = probe();
  g->add(a);
  // The second add leaves one slot and announces nothing: a stands only once in the list of
  // additions checked at the end.
  g->add(a);
  EXPECT_EQ(g->members.size(), 1u);
  g->insert(0, b);
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{b.get(), a.get()}));
  // Puts c in a's slot and announces both a's removal and c's addition. The repeated call finds no
  // a and gives null without announcing anything.
  EXPECT_EQ(g->replace(a, c), c);
  EXPECT_EQ(g->replace(a, c), nullptr);
  // Announces what is left in slot order, b and then c, which follow the a that replace announced.
  g->clear();
  EXPECT_EQ(g->length, 0);
  EXPECT_TRUE(g->members.empty());
  EXPECT_EQ(added.seen, (std::vector<PxBasic*>{a.get(), b.get(), c.get()}));
  EXPECT_EQ(removed.seen, (std::vector<PxBasic*>{a.get(), b.get(), c.get()}));
}

TEST(PxTypedGroup, InsertFillsAnEmptySlotAtItsPositionOrShiftsTheRest) {
  auto g = rt::make<PxTypedGroup>();
  auto a = probe(), b = probe(), c = probe(), d = probe();
  g->add(a);
  g->add(b);
  g->remove(a);
  g->insert(0, c);  // the empty slot 0
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{c.get(), b.get()}));
  EXPECT_EQ(g->length, 2);
  // Slot 1 is taken by b, so b moves up to slot 2 and the list grows to three.
  g->insert(1, d);
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{c.get(), d.get(), b.get()}));
  g->insert(99, a);  // past the end appends
  EXPECT_EQ(g->members.back(), a);
  EXPECT_EQ(g->length, 4);
}

TEST(PxTypedGroup, MaxSizeRefusesGrowthButNotAnEmptySlot) {
  auto g = rt::make<PxTypedGroup>(2);
  auto a = probe(), b = probe(), c = probe();
  g->add(a);
  g->add(b);
  // A full group hands the refused object back as if it had been added, so the return value can't
  // tell whether it got in; the size can.
  EXPECT_EQ(g->add(c), c);
  EXPECT_EQ(g->insert(0, c), c);
  EXPECT_EQ(g->members.size(), 2u);
  g->remove(a);
  g->add(c);
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{c.get(), b.get()}));
  // A negative maximum is taken by its absolute value, and the setter returns the value that was
  // stored.
  EXPECT_EQ(g->set_maxSize(-3), 3);
  EXPECT_EQ(g->maxSize, 3);
  // The lowest int's size is more than an int holds: it was left negative, a group of no bound.
  EXPECT_EQ(g->set_maxSize(INT32_MIN), INT32_MAX);
  EXPECT_EQ(g->members.size(), 2u);
}

TEST(PxTypedGroup, ShrinkingMaxSizeCutsBeforeTheLastMemberAndDestroysTheCut) {
  auto g = rt::make<PxTypedGroup>();
  std::vector<rt::Ref<Probe>> p;
  for (int i = 0; i < 5; ++i) g->add(p.emplace_back(probe()));
  Announced removed;
  g->get_memberRemoved()->add(removed.listener);
  // Five slots have to become two. The three surplus members are cut from just before the last
  // one, slots 1 to 3, and p[4] moves down to slot 1.
  g->set_maxSize(2);
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{p[0].get(), p[4].get()}));
  EXPECT_EQ(g->length, 2);
  EXPECT_EQ(removed.seen, (std::vector<PxBasic*>{p[1].get(), p[2].get(), p[3].get()}));
  // Members cut by the maximum are destroyed, once each, unlike those taken out with remove.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(p[size_t(i)]->destroys, 1);
  EXPECT_EQ(p[0]->destroys + p[4]->destroys, 0);
}

TEST(PxTypedGroup, RecycleWithMaxSizeIsARingOfRevivedMembers) {
  auto g = rt::make<PxTypedGroup>(3);
  int made = 0;
  // Counts what it makes, which tells a new member from a revived one.
  auto factory = [&]() -> rt::Ref<PxBasic> {
    ++made;
    return probe();
  };
  std::vector<PxBasic*> got;
  for (int i = 0; i < 3; ++i) got.push_back(g->recycle(rt::Value(), factory).get());
  EXPECT_EQ(made, 3);
  // The dead member does not jump the queue. Once the list is full the ring hands out slots 0, 1,
  // 2 and 0 again, so living members are reused too and slot 1 is revived on its turn.
  g->members[1]->kill();
  for (int i = 0; i < 4; ++i) got.push_back(g->recycle(rt::Value(), factory).get());
  EXPECT_EQ(made, 3);
  EXPECT_EQ(got[3], got[0]);
  EXPECT_EQ(got[4], got[1]);
  EXPECT_EQ(got[5], got[2]);
  EXPECT_EQ(got[6], got[0]);
  EXPECT_TRUE(g->members[1]->exists);
  EXPECT_TRUE(g->members[1]->alive);

  // By class, without a factory; no class and no factory gives null.
  auto byClass = rt::make<PxTypedGroup>(1);
  auto first = byClass->recycle(rt::Value(&Probe::staticClass()));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->as<Probe>());
  EXPECT_EQ(rt::make<PxTypedGroup>()->recycle(), nullptr);
}

TEST(PxTypedGroup, RecycleWithoutMaxSizeReusesDeadMembersAndForceWantsTheExactClass) {
  auto g = rt::make<PxTypedGroup>();
  auto sub = rt::make<SubProbe>();
  g->add(sub);
  sub->kill();
  rt::Value probeClass(&Probe::staticClass());
  EXPECT_EQ(g->getFirstAvailable(probeClass), sub);
  // Without force a SubProbe passes as a Probe; with it the class has to be exactly Probe, so the
  // dead sub is no match.
  EXPECT_EQ(g->getFirstAvailable(probeClass, true), nullptr);
  EXPECT_EQ(g->getFirstAvailable(rt::Value(), true), nullptr);

  // Force rules out the dead sub, so a new Probe is made and added as the second member while sub
  // stays dead.
  auto fresh = g->recycle(probeClass, nullptr, true);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, sub);
  EXPECT_EQ(g->length, 2);
  EXPECT_FALSE(sub->exists);

  // The new Probe is in use, which leaves sub as the one member available. It is revived in its
  // own slot and the length does not change.
  auto reused = g->recycle(probeClass);
  EXPECT_EQ(reused, sub);
  EXPECT_TRUE(sub->exists);
  EXPECT_EQ(g->length, 2);
}

TEST(PxTypedGroup, SortIsStableAndPassesTheOrder) {
  auto g = rt::make<PxTypedGroup>();
  auto a = probe(3), b = probe(1), c = probe(3), d = probe(2);
  for (auto& p : {a, b, c, d}) g->add(p);
  // Returns order when l comes below r, so -1 sorts upwards and 1 downwards. The comparator is
  // also handed empty slots, hence the null checks; they read as 1e9 and count as the largest y.
  auto byY = [](int32_t order, PxBasic* l, PxBasic* r) {
    double ly = l ? static_cast<Probe*>(l)->y : 1e9, ry = r ? static_cast<Probe*>(r)->y : 1e9;
    return ly < ry ? order : ly > ry ? -order : 0;
  };
  g->sort(byY);
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{b.get(), d.get(), a.get(), c.get()}));
  g->remove(d);  // an empty slot takes part
  // Downwards the empty slot leads with its 1e9, then a and c, both 3 and still in their earlier
  // order, then b with 1.
  g->sort(byY, 1);
  EXPECT_EQ(slots(*g), (std::vector<PxBasic*>{nullptr, a.get(), c.get(), b.get()}));

  // Small groups sort in place, large ones another way: both keep equal members in their order.
  for (int n : {12, 130}) {
    auto many = rt::make<PxTypedGroup>();
    std::vector<rt::Ref<Probe>> made;
    for (int i = 0; i < n; ++i) {
      // Since 7 leaves 1 when divided by 3, y runs 0, 1, 2, 0, 1, 2 and so on. Each value is
      // shared by many members, and only a stable sort gives the expected list.
      made.push_back(probe(double((i * 7) % 3)));
      many->add(made.back());
    }
    many->sort(byY);
    // Built by picking each y in turn in the order the probes were added, which is what a stable
    // upward sort must give.
    std::vector<PxBasic*> expected;
    for (int y = 0; y < 3; ++y)
      for (auto& p : made)
        if (p->y == y) expected.push_back(p.get());
    EXPECT_EQ(slots(*many), expected) << n << " members";
  }
}

TEST(PxTypedGroup, UpdateReadsLengthAfreshAndSkipsDeadOrInactive) {
  auto g = rt::make<PxTypedGroup>();
  auto a = probe(), b = probe(), c = probe(), late = probe(), idle = probe();
  g->add(a);
  g->add(b);
  g->add(c);
  g->add(idle);
  idle->active = false;
  // a splices itself out: b moves into slot 0 and is skipped this pass; it also appends `late`.
  a->onUpdate = [&] {
    g->remove(a, true);
    g->add(late);
  };
  // After a's hook the slots are b, c, idle, late and the walk goes on at slot 1: c and late are
  // updated, idle is passed over and b has to wait for the next pass.
  g->update(0.016);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->updates, 0);
  EXPECT_EQ(c->updates, 1);
  EXPECT_EQ(late->updates, 1);
  EXPECT_EQ(idle->updates, 0);
}

TEST(PxTypedGroup, DrawLendsTheGroupsCamerasAndRestoresTheDefaults) {
  // The default cameras are static and shared with other tests, so they are put back at the end.
  // Keep to EXPECT in between: a failing ASSERT would return before that line.
  auto saved = PxCamera::_defaultCameras;
  auto defaults = rt::make<rt::Array>();
  PxCamera::_defaultCameras = defaults;
  auto own = rt::make<rt::Array>();
  auto g = rt::make<PxTypedGroup>();
  auto a = probe(), hidden = probe();
  hidden->visible = false;
  g->add(a);
  g->add(hidden);
  g->set_cameras(own);
  g->draw();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(hidden->draws, 0);
  EXPECT_EQ(a->drewWith, own);
  EXPECT_EQ(PxCamera::_defaultCameras, defaults);
  PxCamera::_defaultCameras = saved;
}

TEST(PxTypedGroup, DestroyKillAndRevive) {
  auto g = rt::make<PxTypedGroup>();
  auto a = probe(), b = probe(), gone = probe();
  g->add(a);
  g->add(gone);
  g->add(b);
  // Leaves a null in slot 1, so kill, revive and destroy all have to step over a hole.
  g->remove(gone);
  // Dead before the group is killed, yet the group's revive brings it back as well: a member's
  // earlier state is not remembered.
  b->kill();
  g->kill();
  EXPECT_FALSE(g->exists);
  EXPECT_FALSE(a->alive);
  g->revive();
  EXPECT_TRUE(a->exists && b->exists && g->exists);
  // This reference keeps the signal readable after the group has been destroyed.
  auto added = g->get_memberAdded();
  g->destroy();
  EXPECT_EQ(a->destroys, 1);
  EXPECT_EQ(b->destroys, 1);
  EXPECT_EQ(gone->destroys, 0);
  EXPECT_TRUE(g->members.empty());
  EXPECT_EQ(g->remove(a), nullptr);
  EXPECT_FALSE(added->handlers);  // the signal was destroyed
}

TEST(PxTypedGroup, QueriesSkipEmptySlotsAndCountFromMinusOne) {
  auto g = rt::make<PxTypedGroup>();
  // An empty group counts -1, which sets it apart from a group that has members but none that
  // match.
  EXPECT_EQ(g->countLiving(), -1);
  EXPECT_EQ(g->countDead(), -1);
  EXPECT_FALSE(g->any([](PxBasic*) { return true; }));
  EXPECT_TRUE(g->every([](PxBasic*) { return false; }));
  EXPECT_EQ(g->getRandom(), nullptr);
  auto a = probe(1), b = probe(2), c = probe(1), hole = probe();
  g->add(hole);
  g->add(a);
  g->add(b);
  g->add(c);
  g->remove(hole);
  a->kill();
  EXPECT_EQ(g->countLiving(), 2);
  EXPECT_EQ(g->countDead(), 1);
  EXPECT_EQ(g->getFirstNull(), 0);
  EXPECT_EQ(g->getFirstExisting(), b);
  EXPECT_EQ(g->getFirstAlive(), b);
  EXPECT_EQ(g->getFirstDead(), a);
  // Reads the member without a null check, which relies on the queries leaving out empty slots.
  auto isOne = [](PxBasic* m) { return static_cast<Probe*>(m)->y == 1; };
  EXPECT_EQ(g->getFirstIndex(isOne), 1);
  // Slots are null, a, b, c, and both a and c have y 1, so the search from the front gives 1 and
  // from the back 3. Holes keep their place in the numbering.
  EXPECT_EQ(g->getLastIndex(isOne), 3);
  EXPECT_EQ(g->getLast(isOne), c);
  EXPECT_EQ(g->getFirst([](PxBasic*) { return false; }), nullptr);
  EXPECT_EQ(g->getFirstIndex([](PxBasic*) { return false; }), -1);
  EXPECT_TRUE(g->every([](PxBasic* m) { return static_cast<Probe*>(m)->y > 0; }));

  auto dead = rt::make<PxTypedGroup>();
  // One living member is enough to lift the dead count from -1 to 0.
  dead->add(probe());
  EXPECT_EQ(dead->countDead(), 0);
}

TEST(PxTypedGroup, GetRandomCanPickEverySlot) {
  // The generator is shared, so it is swapped for one with a fixed seed, which makes the picks the
  // same on every run, and put back at the end.
  auto savedRandom = PxG::random;
  PxG::random = rt::make<PxRandom>(42);
  auto g = rt::make<PxTypedGroup>();
  std::vector<rt::Ref<Probe>> p;
  for (int i = 0; i < 4; ++i) g->add(p.emplace_back(probe()));
  std::set<PxBasic*> picked;
  for (int i = 0; i < 200; ++i) picked.insert(g->getRandom().get());
  EXPECT_EQ(picked.size(), 4u);
  EXPECT_FALSE(picked.count(nullptr));
  PxG::random = savedRandom;
}

TEST(PxTypedGroup, ForEachRecursesIntoNestedGroupsFirst) {
  auto outer = rt::make<PxTypedGroup>();
  auto inner = rt::make<PxTypedGroup>();
  auto a = probe(), dead = probe();
  auto b = rt::make<SubProbe>();
  inner->add(b);
  outer->add(a);
  outer->add(inner);
  outer->add(dead);
  dead->kill();
  std::vector<PxBasic*> order;
  auto record = [&](PxBasic* m) { order.push_back(m); };
  // A nested group's members are visited before the group itself, so b comes ahead of inner.
  outer->forEach(record, true);
  EXPECT_EQ(order, (std::vector<PxBasic*>{a.get(), b.get(), inner.get(), dead.get()}));
  order.clear();
  // Without recursion inner is visited as a plain member and b inside it is not reached.
  outer->forEachAlive(record);
  EXPECT_EQ(order, (std::vector<PxBasic*>{a.get(), inner.get()}));
  order.clear();
  outer->forEachDead(record);
  EXPECT_EQ(order, (std::vector<PxBasic*>{dead.get()}));
  order.clear();
  outer->forEachOfType(rt::Value(&SubProbe::staticClass()), record, true);
  EXPECT_EQ(order, (std::vector<PxBasic*>{b.get()}));
  order.clear();
  outer->forEachOfType(rt::Value(&SubProbe::staticClass()), record, false);
  EXPECT_TRUE(order.empty());
}

TEST(PxTypedGroup, IteratorSkipsHolesAndRejectedMembersAndIgnoresLaterAdditions) {
  auto g = rt::make<PxTypedGroup>();
  auto a = probe(1), b = probe(2), c = probe(3);
  g->add(a);
  g->add(b);
  g->add(c);
  g->remove(b);
  // Taken while the slots are a, null, c. The iterator reads the group's own list but keeps the
  // length of 3 it started with.
  auto it = g->iterator();
  std::vector<PxBasic*> seen;
  g->add(probe());  // fills b's hole: visited (same list)
  g->add(probe());  // appended after: not visited
  while (it->hasNext()) seen.push_back(it->next().get());
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(it->next(), nullptr);
  auto none = g->iterator([](PxBasic*) { return false; });
  EXPECT_FALSE(none->hasNext());
  // Counts all four slots, among them the one appended after the first iterator was taken.
  EXPECT_EQ(g->keyValueIterator()->size(), 4u);
}

TEST(PxTypedGroup, ByNameAccessAndResolveGroup) {
  // The constructor treats a negative maximum as the setter does, so -4 is stored as 4.
  auto g = rt::make<PxTypedGroup>(-4);
  rt::Value gv(static_cast<rt::Object*>(g.get()));
  EXPECT_EQ(rt::reflect::getProperty(gv, "maxSize").asInt(), 4);
  EXPECT_EQ(g->pixieType, 2);
  auto a = probe();
  rt::Value av(static_cast<rt::Object*>(a.get()));
  rt::reflect::callMethod(gv, "add", rt::Args(&av, 1));
  EXPECT_EQ(rt::reflect::getField(gv, "length").asInt(), 1);
  EXPECT_EQ(rt::reflect::callMethod(gv, "countLiving", {}).asInt(), 1);
  EXPECT_EQ(PxTypedGroup::resolveGroup(g.get()), g.get());
  EXPECT_EQ(PxTypedGroup::resolveGroup(a.get()), nullptr);
  EXPECT_EQ(PxTypedGroup::resolveGroup(nullptr), nullptr);
}

// A group inside itself, directly or through the groups it holds, would
// update, draw and kill itself without end: every way in refuses it, and
// the group goes on with what it had.
TEST(PxTypedGroup, AGroupIsNeverPutInsideItself) {
  auto outer = rt::make<PxTypedGroup>(), middle = rt::make<PxTypedGroup>(), inner = rt::make<PxTypedGroup>();
  auto p = probe();
  outer->add(middle);
  middle->add(inner);
  inner->add(p);
  // Covers the three depths: outer into itself, into a group it holds, and into one held two
  // levels down. A refusal here gives null, unlike the refusal of a full group.
  for (PxTypedGroup* into : {outer.get(), middle.get(), inner.get()}) {
    EXPECT_EQ(into->add(outer), nullptr);
    EXPECT_EQ(into->insert(0, outer), nullptr);
    into->addAll({outer});
    // The member to be replaced must stay in its slot when the replacement is refused; the lists
    // checked below show that it does.
    EXPECT_EQ(into->replace(into->members[0], outer), nullptr);
  }
  EXPECT_EQ(outer->members.size(), 1u);
  EXPECT_EQ(middle->members, (std::vector<PxTypedGroup::Member>{inner}));
  EXPECT_EQ(inner->members, (std::vector<PxTypedGroup::Member>{p}));
  outer->update(0);
  outer->draw();
  outer->kill();
  // One update and one draw of outer reach p through two levels exactly once.
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(p->draws, 1);
  EXPECT_FALSE(p->exists);
  outer->destroy();
}
