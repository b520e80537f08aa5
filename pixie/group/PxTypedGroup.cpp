/*
 * Keeps an ordered list of members, in which a removed one may leave an empty slot, and passes
 * update, draw, kill, revive and destroy on to them. Members can be groups themselves, so these
 * calls run down a tree: add, insert and replace refuse a group that would end up inside itself,
 * and a per-thread depth counter stops walks that go too deep. A member may change the list while
 * it is being walked, so the walks go by index and hold a reference to the member they call.
 */
#include "pixie/group/PxTypedGroup.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "pixie/group/PxTypedGroupIterator.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/ds/ArraySort.h"

namespace pixie {

namespace {
// Null for a value that is not a class; the callers take that as no class given.
rt::ClassInfo* classArg(const rt::Value& v) { return v.isClass() ? v.asClass() : nullptr; }

bool isInstance(PxBasic* m, rt::ClassInfo* cls) {
  return rt::reflect::isOfType(rt::Value(static_cast<rt::Object*>(m)), *cls);
}

// One level of a walk into nested groups.
thread_local int32_t nesting = 0;
// Set at the first warning and not cleared again, so a tree that is too deep is not reported on
// every frame.
bool toldTooDeep = false;
// Counts one level for as long as it lives, so an early return counts back too. It must be a named
// local made before tooDeep is asked, and it has to outlive the loop over the members.
class Descent {
 public:
  Descent() noexcept { ++nesting; }
  ~Descent() { --nesting; }
  Descent(const Descent&) = delete;
  Descent& operator=(const Descent&) = delete;
  bool tooDeep() const {
    // The counter already includes the current level, so a walk at exactly kMaxNesting still runs
    // and the next one down is refused.
    if (nesting <= PxTypedGroup::kMaxNesting) return false;
    if (!toldTooDeep) {
      toldTooDeep = true;
      engineLog::warn("PxGroup: groups nested more than " + std::to_string(PxTypedGroup::kMaxNesting) +
                      " deep: the deeper ones are not updated, drawn or walked");
    }
    return true;
  }
};

// The members of groups being released, while one group's release runs.
thread_local std::vector<PxTypedGroup::Member>* releasing = nullptr;
}  // namespace

PxTypedGroup::PxTypedGroup(int32_t maxSize) {
  set_maxSize(maxSize);
  pixieType = PxType::GROUP;
}

// The outermost group publishes its queue through `releasing`; groups freed by its loop hand their
// members over and return. If A holds B and B holds C, A queues B, freeing B queues C, and the
// loop frees C at the same stack depth.
PxTypedGroup::~PxTypedGroup() {
  // Groups inside groups are let go one after another, not each inside the
  // release of the last: a chain of a million would overflow the stack.
  if (releasing) {
    for (Member& m : members)
      if (m) releasing->push_back(std::move(m));
    return;
  }
  std::vector<Member> queue;
  releasing = &queue;
  for (Member& m : members)
    if (m) queue.push_back(std::move(m));
  while (!queue.empty()) {
    // The member is moved out and its slot popped before it is released, because the release may
    // push to this same queue.
    Member last = std::move(queue.back());
    queue.pop_back();
    last = nullptr;  // a group among them adds its own members to the queue
  }
  // Must be cleared while the queue still exists: a group freed later on this thread would
  // otherwise push into a dead list.
  releasing = nullptr;
}

// Made on first request. Until someone asks, the pointer stays null, which spares the dispatch and
// lets addAll take its single-pass path.
rt::Ref<PxSignal1> PxTypedGroup::get_memberAdded() {
  if (!_memberAdded) _memberAdded = rt::make<PxSignal1>();
  return _memberAdded;
}

// As with memberAdded, asking for this signal has a cost: from then on removeAll removes one by
// one and clear walks a copy of the list.
rt::Ref<PxSignal1> PxTypedGroup::get_memberRemoved() {
  if (!_memberRemoved) _memberRemoved = rt::make<PxSignal1>();
  return _memberRemoved;
}

void PxTypedGroup::dispatchAdded(const Member& m) {
  if (_memberAdded) _memberAdded->dispatch1(rt::toValue(m));
}

void PxTypedGroup::dispatchRemoved(const Member& m) {
  if (_memberRemoved) _memberRemoved->dispatch1(rt::toValue(m));
}

// Zero means no limit. Lowering the limit below the length removes and destroys members: with A,
// B, C, D, E and a limit of 3, C goes, then D, which leaves A, B, E.
int32_t PxTypedGroup::set_maxSize(int32_t value) {
  // The size of a negative value; the lowest int has none an int holds and is the largest.
  maxSize = value == INT32_MIN ? INT32_MAX : value < 0 ? -value : value;
  // The recycling cursor must stay below the limit; with no limit it rests at 0.
  if (_marker >= maxSize) _marker = 0;
  if (maxSize == 0 || maxSize >= length) return maxSize;
  // The cut is at maxSize - 1 each time, so the last member survives in that slot.
  while (length > maxSize && size_t(maxSize - 1) < members.size()) {
    // This reference keeps the member alive past the erase, through the signal and its destroy.
    Member cut = members[size_t(maxSize - 1)];
    members.erase(members.begin() + (maxSize - 1));
    if (cut) {
      dispatchRemoved(cut);
      cut->destroy();
    }
    --length;
  }
  return maxSize;
}

// Walks everything reachable from the object with an explicit stack and looks for this group. An
// object that resolves to no group cannot contain it, so plain members cost one check.
bool PxTypedGroup::wouldHoldItself(PxBasic* object) const {
  PxTypedGroup* inner = resolveGroup(object);
  if (!inner) return false;
  // Through nested groups, each looked at once (a ring set by name ends too).
  std::vector<const PxTypedGroup*> open{inner};
  std::unordered_set<const PxTypedGroup*> met;
  while (!open.empty()) {
    const PxTypedGroup* g = open.back();
    open.pop_back();
    if (g == this) return true;
    // A group reached by a second path is skipped; this is also what ends the walk on a ring.
    if (!met.insert(g).second) continue;
    for (const Member& m : g->members)
      if (PxTypedGroup* nested = resolveGroup(m.get())) open.push_back(nested);
  }
  return false;
}

// Null means the object was refused. The object itself comes back when it was added, when it was a
// member already, and when the group is full, so a non-null result does not prove that it went in.
PxTypedGroup::Member PxTypedGroup::add(Member object) {
  if (!object) {
    engineLog::warn("Cannot add a `null` object to a PxGroup.");
    return nullptr;
  }
  // A group inside itself would update, draw and kill itself without end.
  if (wouldHoldItself(object.get())) {
    engineLog::warn("Cannot add a PxGroup to itself.");
    return nullptr;
  }
  if (std::find(members.begin(), members.end(), object) != members.end()) return object;
  // An empty slot is filled before the list grows, so the newcomer takes the removed member's
  // place in update and draw order.
  int32_t i = getFirstNull();
  if (i >= 0) {
    members[size_t(i)] = object;
    if (i >= length) length = i + 1;
    dispatchAdded(object);
    return object;
  }
  if (maxSize > 0 && length >= maxSize) return object;
  members.push_back(object);
  ++length;
  dispatchAdded(object);
  return object;
}

// An empty slot at the position is filled; otherwise the later members move up. In A, empty, B,
// inserting X at 1 gives A, X, B, while inserting it at 0 gives X, A, empty, B.
PxTypedGroup::Member PxTypedGroup::insert(int32_t position, Member object) {
  if (!object) {
    engineLog::warn("Cannot insert a `null` object into a PxGroup.");
    return nullptr;
  }
  if (wouldHoldItself(object.get())) {
    engineLog::warn("Cannot insert a PxGroup into itself.");
    return nullptr;
  }
  if (std::find(members.begin(), members.end(), object) != members.end()) return object;
  if (position >= 0 && position < length && size_t(position) < members.size() && !members[size_t(position)]) {
    members[size_t(position)] = object;
    dispatchAdded(object);
    return object;
  }
  if (maxSize > 0 && length >= maxSize) return object;
  // Positions out of range are clamped: a negative one inserts at the front, one past the end
  // appends.
  size_t at = std::min(size_t(std::max(position, 0)), members.size());
  members.insert(members.begin() + ptrdiff_t(at), object);
  ++length;
  dispatchAdded(object);
  return object;
}

// Without splice the slot is only emptied: length and the other members' indices stay, so a walk
// in progress does not skip anyone. With splice the later members move down by one.
PxTypedGroup::Member PxTypedGroup::remove(Member object, bool splice) {
  if (!object) return nullptr;
  auto it = std::find(members.begin(), members.end(), object);
  if (it == members.end()) return nullptr;
  if (splice) {
    members.erase(it);
    --length;
  } else {
    *it = nullptr;
  }
  dispatchRemoved(object);
  return object;
}

// Without a listener, one cursor moves forward over the empty slots for all objects, rather than
// each search starting at 0. With A, empty, B, empty, the objects X, Y, Z go to slots 1 and 3 and
// then to the end.
void PxTypedGroup::addAll(const std::vector<Member>& objects) {
  // A listener may change the list as it hears of each: then one by one.
  if (_memberAdded) {
    for (const Member& o : objects) add(o);
    return;
  }
  size_t slot = 0;  // no empty slot before this one
  for (const Member& object : objects) {
    if (!object) {
      engineLog::warn("Cannot add a `null` object to a PxGroup.");
      continue;
    }
    if (wouldHoldItself(object.get())) {
      engineLog::warn("Cannot add a PxGroup to itself.");
      continue;
    }
    while (slot < members.size() && members[slot]) ++slot;
    if (slot < members.size()) {
      members[slot] = object;
      if (int32_t(slot) >= length) length = int32_t(slot) + 1;
      continue;
    }
    if (maxSize > 0 && length >= maxSize) continue;
    members.push_back(object);
    ++length;
    // After an append there is no empty slot left, so the cursor goes straight to the end.
    slot = members.size();
  }
}

// Each single remove searches the list, so from 8 objects on, and with no listener, one pass
// against a hash set does the work.
void PxTypedGroup::removeAll(const std::vector<Member>& objects, bool splice) {
  if (_memberRemoved || objects.size() < 8) {
    for (const Member& o : objects) remove(o, splice);
    return;
  }
  std::unordered_set<const PxBasic*> gone;
  gone.reserve(objects.size());
  for (const Member& o : objects)
    if (o) gone.insert(o.get());
  size_t kept = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    // Each object is a member once: the first found is the one `remove` takes.
    const bool drop = members[i] && gone.erase(members[i].get()) > 0;
    if (drop && !splice) members[i] = nullptr;
    if (drop && splice) {
      --length;
      continue;
    }
    // Survivors slide down over the dropped ones in their old order. Slots that were already empty
    // count as kept, so splice does not close them.
    if (splice && kept != i) members[kept] = std::move(members[i]);
    ++kept;
  }
  if (splice) members.resize(kept);
}

// The new member takes over the old one's index, so the drawing order holds. Listeners hear of the
// removal and then of the addition, both after the list has changed.
PxTypedGroup::Member PxTypedGroup::replace(Member oldObject, Member newObject) {
  if (!oldObject) return nullptr;
  auto it = std::find(members.begin(), members.end(), oldObject);
  if (it == members.end()) return nullptr;
  if (wouldHoldItself(newObject.get())) {
    engineLog::warn("Cannot add a PxGroup to itself.");
    return nullptr;
  }
  *it = newObject;
  dispatchRemoved(oldObject);
  dispatchAdded(newObject);
  return newObject;
}

// With a limit the group first grows to it and then hands out its slots in turn, without looking
// at the member's class or whether it is still in use. Without a limit it looks for a member that
// does not exist at the moment and makes a new one if there is none.
PxTypedGroup::Member PxTypedGroup::recycle(const rt::Value& objectClass, const Factory& factory, bool force,
                                           bool revive) {
  // A factory wins over the class; with neither, nothing is made and the result is null. What is
  // made goes through add, so it is subject to the same refusals.
  auto create = [&]() -> Member {
    if (factory) return add(factory());
    if (rt::ClassInfo* cls = classArg(objectClass)) {
      rt::Value made = rt::reflect::createInstance(*cls, {});
      rt::Object* o = made.asObject();
      return add(o ? rt::Ref<PxBasic>(o->as<PxBasic>()) : nullptr);
    }
    return nullptr;
  };
  if (maxSize > 0) {
    if (length < maxSize) return create();
    // A full ring: the slot under the cursor, whatever state it is in. An
    // empty slot there (a remove without splice) is filled with a new object.
    int32_t slot = _marker;
    // The cursor moves on before the slot is used: with a limit of 3 and the cursor at 2, slot 2
    // is served and the next call takes slot 0.
    if (++_marker >= maxSize) _marker = 0;
    if (size_t(slot) >= members.size() || !members[size_t(slot)]) return create();
    Member m = members[size_t(slot)];
    if (revive) m->revive();
    return m;
  }
  if (Member m = getFirstAvailable(objectClass, force)) {
    // Handed out still not existing; the caller has to revive it.
    if (!revive) return m;
    m->revive();
    if (m->exists) return m;
    // One destroyed rather than killed does not come back: a new one serves.
  }
  return create();
}

// Lets the members go without killing or destroying them. Listeners are told from a copy, as they
// may alter the list while it is being walked.
void PxTypedGroup::clear() {
  length = 0;
  if (_memberRemoved) {
    std::vector<Member> old = members;
    for (const auto& m : old)
      if (m) dispatchRemoved(m);
  }
  members.clear();
}

// The comparison gets the order value first, then the two members; a negative result puts the
// first before the second. An empty slot reaches it as a null pointer, so it must cope with that.
void PxTypedGroup::sort(const Compare& comparison, int32_t order) {
  if (!comparison) return;
  // The comparison may be a script's: one that is not consistent, or that
  // changes this group while it runs. Neither may take the sort out of the
  // list: a large group is sorted in a list of the sort's own and written
  // back only if the group is as it was; a small one in place, by
  // positions, and left as it is once the group changes size.
  auto less = [&](const Member& a, const Member& b) { return comparison(order, a.get(), b.get()) < 0; };
  // Groups sorted every beat are small and nearly in order: a stable
  // insertion in place needs no buffer.
  constexpr size_t kInPlace = 64;
  const size_t n = members.size();
  if (n > kInPlace) {
    const std::vector<Member> before(members);
    std::vector<Member> sorted(before);
    rt::ArraySort::sort(sorted, [&](const Member& a, const Member& b) { return less(a, b) ? -1 : 0; });
    // Compares the contents and not just the size: if the comparison replaced or moved a member,
    // the group keeps its present list and the sorted copy is dropped.
    if (members == before) members.swap(sorted);
    return;
  }
  // Members before i are already in order. A tie moves the search to the right, so equal members
  // keep their order: with keys 1, 3, 5, 3 the last one goes to index 2, behind the first 3.
  for (size_t i = 1; i < n; ++i) {
    // The first place in 0 .. i whose member comes after member i.
    size_t lo = 0, hi = i;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      const bool before = less(members[i], members[mid]);
      // The comparison has just run and may have resized the list, which would make i, mid and hi
      // stale. Stopping here moves nothing further.
      if (members.size() != n) return;
      if (before) hi = mid;
      else lo = mid + 1;
    }
    // Moves member i down to lo and shifts those between up by one.
    if (lo != i) std::rotate(members.begin() + ptrdiff_t(lo), members.begin() + ptrdiff_t(i), members.begin() + ptrdiff_t(i) + 1);
  }
}

// Members that do not exist or are not active are passed over, and a nested group among them is
// then not entered.
void PxTypedGroup::update(double elapsed) {
  Descent level;
  if (level.tooDeep()) return;
  // `length` is read afresh: a member may add or remove others while it updates.
  for (int32_t i = 0; i < length && size_t(i) < members.size(); ++i) {
    PxBasic* m = members[size_t(i)].get();
    PxBasic::prefetchAhead(members, size_t(i), Pass::Update);
    if (m && m->exists && m->active) {
      // The member may remove itself during its update; this reference keeps it alive until the
      // call returns.
      rt::Ref<PxBasic> hold(m);
      m->update(elapsed);
    }
  }
}

// While the members draw, the group's own cameras, if it has them, stand in as the engine's
// defaults, so nested groups without cameras inherit them. The old defaults must be put back on
// the way out, or later drawing would use this group's.
void PxTypedGroup::draw() {
  Descent level;
  if (level.tooDeep()) return;
  rt::Ref<rt::Array>& defaults = engineState::defaultCameras();
  rt::Ref<rt::Array> oldDefaults = defaults;
  rt::Ref<rt::Array> cams = get_cameras();
  if (cams) defaults = cams;
  for (size_t i = 0; i < members.size(); ++i) {
    PxBasic* m = members[i].get();
    PxBasic::prefetchAhead(members, i, Pass::Draw);
    if (m && m->exists && m->visible) {
      rt::Ref<PxBasic> hold(m);
      m->draw();
    }
  }
  defaults = oldDefaults;
}

// The signals go before the members, so listeners hear nothing of the teardown.
void PxTypedGroup::destroy() {
  PxBasic::destroy();
  _memberAdded = PxDestroyUtil::destroy(_memberAdded);
  _memberRemoved = PxDestroyUtil::destroy(_memberRemoved);
  // With the list swapped out, a member that reaches back into this group during its destroy finds
  // it empty and cannot upset the loop. length keeps its old value until the loop is done, since
  // it bounds it.
  std::vector<Member> old;
  old.swap(members);
  Descent level;
  if (level.tooDeep()) old.clear();  // let go without their destroy
  for (int32_t i = 0; i < length && size_t(i) < old.size(); ++i)
    if (old[size_t(i)]) old[size_t(i)]->destroy();
  length = 0;
}

// Only existing members are killed. For a nested group this calls its own kill, which carries on
// downwards.
void PxTypedGroup::killMembers() {
  Descent level;
  if (level.tooDeep()) return;
  for (size_t i = 0; i < members.size(); ++i) {
    Member m = members[i];
    if (m && m->exists) m->kill();
  }
}

// The mirror of killMembers: members that exist already are left alone, so a nested group that
// exists is not searched for dead members.
void PxTypedGroup::reviveMembers() {
  Descent level;
  if (level.tooDeep()) return;
  for (size_t i = 0; i < members.size(); ++i) {
    Member m = members[i];
    if (m && !m->exists) m->revive();
  }
}

// The members go first and the group last; revive keeps the same order.
void PxTypedGroup::kill() {
  killMembers();
  PxBasic::kill();
}

void PxTypedGroup::revive() {
  reviveMembers();
  PxBasic::revive();
}

// Empty slots are skipped, so the predicate is not called with null. Null comes back when nothing
// matches.
PxTypedGroup::Member PxTypedGroup::getFirst(const Predicate& f) const {
  int32_t i = getFirstIndex(f);
  return i < 0 ? nullptr : members[size_t(i)];
}

int32_t PxTypedGroup::getFirstIndex(const Predicate& f) const {
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i] && f(members[i].get())) return int32_t(i);
  return -1;
}

PxTypedGroup::Member PxTypedGroup::getLast(const Predicate& f) const {
  int32_t i = getLastIndex(f);
  return i < 0 ? nullptr : members[size_t(i)];
}

int32_t PxTypedGroup::getLastIndex(const Predicate& f) const {
  // The test comes before the decrement, so the unsigned index runs from the last slot to 0 and an
  // empty list ends at once.
  for (size_t i = members.size(); i-- > 0;)
    if (members[i] && f(members[i].get())) return int32_t(i);
  return -1;
}

// The -1 tells add that the list has no gap and must grow.
int32_t PxTypedGroup::getFirstNull() const {
  for (size_t i = 0; i < members.size(); ++i)
    if (!members[i]) return int32_t(i);
  return -1;
}

PxTypedGroup::Member PxTypedGroup::getFirstExisting() const {
  return getFirst([](PxBasic* m) { return m->exists; });
}

PxTypedGroup::Member PxTypedGroup::getFirstAlive() const {
  return getFirst([](PxBasic* m) { return m->exists && m->alive; });
}

// Goes by alive alone, whereas getFirstAlive asks for exists as well.
PxTypedGroup::Member PxTypedGroup::getFirstDead() const {
  return getFirst([](PxBasic* m) { return !m->alive; });
}

PxTypedGroup::Member PxTypedGroup::getFirstAvailable(const rt::Value& objectClass, bool force) const {
  rt::ClassInfo* cls = classArg(objectClass);
  // An exact match needs a class to match against, so force without one finds nothing.
  if (force && !cls) return nullptr;
  return getFirst([&](PxBasic* m) {
    if (m->exists) return false;
    if (cls && !isInstance(m, cls)) return false;
    // The class test above decides by type; force narrows it to members whose own class has the
    // very same name.
    if (force && m->classInfo().name != cls->name) return false;
    return true;
  });
}

bool PxTypedGroup::any(const Predicate& f) const { return getFirstIndex(f) >= 0; }

// Looks for a member that fails, so a group with no members gives true.
bool PxTypedGroup::every(const Predicate& f) const {
  return getFirstIndex([&](PxBasic* m) { return !f(m); }) < 0;
}

// A result of -1 means there are no members at all, or only empty slots; 0 means there are members
// but none is living.
int32_t PxTypedGroup::countLiving() const {
  int32_t count = -1;
  for (const auto& m : members) {
    if (!m) continue;
    if (count < 0) count = 0;
    if (m->exists && m->alive) ++count;
  }
  return count;
}

// Uses the same -1 rule. A member that is alive but does not exist is in neither count, so the two
// need not add up to the number of members.
int32_t PxTypedGroup::countDead() const {
  int32_t count = -1;
  for (const auto& m : members) {
    if (!m) continue;
    if (count < 0) count = 0;
    if (!m->alive) ++count;
  }
  return count;
}

// An end of 0 or less stands for the length. The pick is by slot, so an empty one can be drawn and
// gives null.
PxTypedGroup::Member PxTypedGroup::getRandom(int32_t startIndex, int32_t endIndex) const {
  if (members.empty() || !sharedRandom) return nullptr;
  if (startIndex < 0) startIndex = 0;
  if (endIndex <= 0) endIndex = length;
  int32_t i = sharedRandom->getObjectIndex(members.size(), nullptr, startIndex, endIndex);
  return i < 0 || size_t(i) >= members.size() ? nullptr : members[size_t(i)];
}

// Shared loop of the forEach family. `self` is the public method that called it, so a nested group
// is walked with the same test. A nested group's contents are visited before the group itself is
// passed to f.
template <class Qualifies>
void PxTypedGroup::forEachWhere(const Action& f, bool recurse, Qualifies q,
                                void (PxTypedGroup::*self)(const Action&, bool)) {
  Descent level;
  if (level.tooDeep()) return;
  for (size_t i = 0; i < members.size(); ++i) {
    Member m = members[i];
    // A member that fails the test is not entered either: forEachAlive skips everything inside a
    // killed group, and forEachDead what lies inside a living one.
    if (!m || !q(m.get())) continue;
    if (recurse)
      if (PxTypedGroup* g = resolveGroup(m.get())) (g->*self)(f, recurse);
    f(m.get());
  }
}

void PxTypedGroup::forEach(const Action& f, bool recurse) {
  forEachWhere(f, recurse, [](PxBasic*) { return true; }, &PxTypedGroup::forEach);
}

void PxTypedGroup::forEachAlive(const Action& f, bool recurse) {
  forEachWhere(f, recurse, [](PxBasic* m) { return m->exists && m->alive; }, &PxTypedGroup::forEachAlive);
}

void PxTypedGroup::forEachDead(const Action& f, bool recurse) {
  forEachWhere(f, recurse, [](PxBasic* m) { return !m->alive; }, &PxTypedGroup::forEachDead);
}

void PxTypedGroup::forEachExists(const Action& f, bool recurse) {
  forEachWhere(f, recurse, [](PxBasic* m) { return m->exists; }, &PxTypedGroup::forEachExists);
}

// Has its own loop because a nested group must be entered even if it is not of the wanted class.
// Without a class the walk still runs, but f is not called.
void PxTypedGroup::forEachOfType(const rt::Value& objectClass, const Action& f, bool recurse) {
  rt::ClassInfo* cls = classArg(objectClass);
  for (size_t i = 0; i < members.size(); ++i) {
    Member m = members[i];
    if (!m) continue;
    // Nested groups are searched whatever their own class.
    if (recurse)
      if (PxTypedGroup* g = resolveGroup(m.get())) g->forEachOfType(objectClass, f, recurse);
    if (cls && isInstance(m.get(), cls)) f(m.get());
  }
}

// The iterator is given a pointer to this group's own list, not a copy, and a reference to the
// group along with it.
rt::Ref<PxTypedGroupIterator> PxTypedGroup::iterator(const Predicate& filter) {
  return rt::make<PxTypedGroupIterator>(rt::Ref<rt::Object>(this), &members, filter);
}

// Builds all pairs up front, empty slots included with their index, so later changes to the group
// do not show in the result.
rt::Ref<rt::Array> PxTypedGroup::keyValueIterator() const {
  auto out = rt::make<rt::Array>();
  for (size_t i = 0; i < members.size(); ++i) {
    auto pair = rt::make<rt::Record>();
    pair->set("key", rt::Value(int32_t(i)));
    pair->set("value", rt::toValue(members[i]));
    out->items.push_back(rt::Value(pair));
  }
  return out;
}

// Gives the group to walk into for an object, or null for anything else. The pointer is borrowed:
// it takes no reference and is good only while its owner holds the group.
PxTypedGroup* PxTypedGroup::resolveGroup(PxBasic* object) {
  if (!object) return nullptr;
  // The cast is unchecked, so this type tag may be set only on objects derived from PxTypedGroup.
  if (object->pixieType == PxType::GROUP) return static_cast<PxTypedGroup*>(object);
  if (object->pixieType == PxType::SPRITEGROUP) {
    // Collision and mouse code call this per object: the field is read
    // directly, not by name.
    if (auto* sg = object->as<PxTypedSpriteGroup>()) return sg->group.get();
    // Reached by an object tagged as a sprite group that is not a PxTypedSpriteGroup; its group is
    // then looked up by field name.
    rt::Value inner = rt::reflect::getField(rt::Value(static_cast<rt::Object*>(object)), "group");
    rt::Object* o = inner.asObject();
    return o ? o->as<PxTypedGroup>() : nullptr;
  }
  return nullptr;
}

}  // namespace pixie

using pixie::PxTypedGroup;

// Assigning maxSize by name goes through set_maxSize and so can remove and destroy members. length
// cannot be assigned, while the members list can be, so the two may differ and loops bounded by
// length must check the list's size too.
RT_REFLECT(PxTypedGroup, "pixie.group.PxTypedGroup") {
  c.field("members", &PxTypedGroup::members)
      .property("maxSize", &PxTypedGroup::maxSize, nullptr, &PxTypedGroup::set_maxSize)
      .readonlyField("length", &PxTypedGroup::length)
      .field("_marker", &PxTypedGroup::_marker)
      .field("_memberAdded", &PxTypedGroup::_memberAdded)
      .field("_memberRemoved", &PxTypedGroup::_memberRemoved)
      .readonly("memberAdded", &PxTypedGroup::get_memberAdded)
      .readonly("memberRemoved", &PxTypedGroup::get_memberRemoved)
      .method("add", &PxTypedGroup::add)
      .method("insert", &PxTypedGroup::insert)
      .method("remove", &PxTypedGroup::remove, {rt::Value(false)})
      .method("replace", &PxTypedGroup::replace)
      .method("recycle", &PxTypedGroup::recycle, {rt::Value(), rt::Value(), rt::Value(false), rt::Value(true)})
      .method("clear", &PxTypedGroup::clear)
      .method("sort", &PxTypedGroup::sort, {rt::Value(-1)})
      .method("killMembers", &PxTypedGroup::killMembers)
      .method("reviveMembers", &PxTypedGroup::reviveMembers)
      .method("getFirst", &PxTypedGroup::getFirst)
      .method("getFirstHelper", &PxTypedGroup::getFirstHelper)
      .method("getFirstIndex", &PxTypedGroup::getFirstIndex)
      .method("getLast", &PxTypedGroup::getLast)
      .method("getLastIndex", &PxTypedGroup::getLastIndex)
      .method("getFirstNull", &PxTypedGroup::getFirstNull)
      .method("getFirstExisting", &PxTypedGroup::getFirstExisting)
      .method("getFirstAlive", &PxTypedGroup::getFirstAlive)
      .method("getFirstDead", &PxTypedGroup::getFirstDead)
      .method("getFirstAvailable", &PxTypedGroup::getFirstAvailable, {rt::Value(), rt::Value(false)})
      .method("any", &PxTypedGroup::any)
      .method("every", &PxTypedGroup::every)
      .method("countLiving", &PxTypedGroup::countLiving)
      .method("countDead", &PxTypedGroup::countDead)
      .method("getRandom", &PxTypedGroup::getRandom, {rt::Value(0), rt::Value(0)})
      .method("forEach", &PxTypedGroup::forEach, {rt::Value(false)})
      .method("forEachAlive", &PxTypedGroup::forEachAlive, {rt::Value(false)})
      .method("forEachDead", &PxTypedGroup::forEachDead, {rt::Value(false)})
      .method("forEachExists", &PxTypedGroup::forEachExists, {rt::Value(false)})
      .method("forEachOfType", &PxTypedGroup::forEachOfType, {rt::Value(false)})
      .method("iterator", &PxTypedGroup::iterator, {rt::Value()})
      .method("keyValueIterator", &PxTypedGroup::keyValueIterator)
      .staticMethod("resolveGroup", &PxTypedGroup::resolveGroup)
      .staticMethod("resolveSelectionGroup", &PxTypedGroup::resolveSelectionGroup)
      .constructor<int32_t>({rt::Value(0)});
}
