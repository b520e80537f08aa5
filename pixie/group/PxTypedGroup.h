// PxTypedGroup: the engine's ordered container of basic objects.
//
// A group owns its members (destroying it destroys them). The member list may
// hold empty slots: `remove` without splicing leaves one, and the next `add`
// fills the first empty slot before the list grows. `length` counts the slots
// in use; `update` and `destroy` walk 0 .. length-1, `draw` and the queries
// the whole list. With a maximum size, `recycle` hands the slots out in turn,
// a fixed ring of reusable objects.
//
// C++ code holds members as PxBasic; `getFirstOf<T>` style casts are the
// caller's (members are what the caller put in).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pixie/PxBasic.h"
#include "pixie/util/PxSignal.h"
#include "runtime/Array.h"

namespace pixie {

class PxTypedGroupIterator;

class PX_PIXIE_API PxTypedGroup : public PxBasic {
  RT_CLASS(PxTypedGroup, PxBasic)

 public:
  using Member = rt::Ref<PxBasic>;
  using Predicate = std::function<bool(PxBasic*)>;
  using Action = std::function<void(PxBasic*)>;
  using Compare = std::function<int32_t(int32_t, PxBasic*, PxBasic*)>;
  using Factory = std::function<rt::Ref<PxBasic>()>;

  explicit PxTypedGroup(int32_t maxSize = 0);
  ~PxTypedGroup() override;

  // How many groups inside groups the walks of a group (update, draw,
  // destroy, kill, revive, forEach) go down: a script can nest a million,
  // and each level is a frame of the program's stack. Deeper members are
  // left out of the walk, told once in the engine log.
  static constexpr int32_t kMaxNesting = 1024;

  std::vector<Member> members;
  int32_t maxSize = 0;
  int32_t length = 0;
  // Made by the first read of memberAdded / memberRemoved; nothing is
  // dispatched while they are null.
  rt::Ref<PxSignal1> _memberAdded;
  rt::Ref<PxSignal1> _memberRemoved;
  // recycle's cursor over a full group with a maximum size.
  int32_t _marker = 0;

  rt::Ref<PxSignal1> get_memberAdded();
  rt::Ref<PxSignal1> get_memberRemoved();
  int32_t set_maxSize(int32_t value);

  Member add(Member object);
  Member insert(int32_t position, Member object);
  Member remove(Member object, bool splice = false);
  // For many objects at once (the letters of a long text): the same as
  // `add` of each in turn, for objects that are not members yet, and as
  // `remove` of each in turn, each in one pass over the list, not one a
  // member.
  void addAll(const std::vector<Member>& objects);
  void removeAll(const std::vector<Member>& objects, bool splice = false);
  Member replace(Member oldObject, Member newObject);
  // objectClass: a class value (or null).
  Member recycle(const rt::Value& objectClass = rt::Value(), const Factory& factory = nullptr, bool force = false,
                 bool revive = true);
  void clear();
  // comparison(order, a, b) < 0 puts a before b; stable; empty slots are passed as null.
  void sort(const Compare& comparison, int32_t order = -1);

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;
  void kill() override;
  void revive() override;
  void killMembers();
  void reviveMembers();

  Member getFirst(const Predicate& f) const;
  Member getFirstHelper(const Predicate& f) const { return getFirst(f); }
  int32_t getFirstIndex(const Predicate& f) const;
  Member getLast(const Predicate& f) const;
  int32_t getLastIndex(const Predicate& f) const;
  int32_t getFirstNull() const;
  Member getFirstExisting() const;
  Member getFirstAlive() const;
  Member getFirstDead() const;
  Member getFirstAvailable(const rt::Value& objectClass = rt::Value(), bool force = false) const;
  bool any(const Predicate& f) const;
  bool every(const Predicate& f) const;
  int32_t countLiving() const;
  int32_t countDead() const;
  Member getRandom(int32_t startIndex = 0, int32_t endIndex = 0) const;

  void forEach(const Action& f, bool recurse = false);
  void forEachAlive(const Action& f, bool recurse = false);
  void forEachDead(const Action& f, bool recurse = false);
  void forEachExists(const Action& f, bool recurse = false);
  void forEachOfType(const rt::Value& objectClass, const Action& f, bool recurse = false);

  rt::Ref<PxTypedGroupIterator> iterator(const Predicate& filter = nullptr);
  // (slot index, member) pairs over the whole list, empty slots included, as
  // records { key, value }.
  rt::Ref<rt::Array> keyValueIterator() const;

  // The group behind an object: a group itself, a sprite group's inner group
  // (its field "group"), null for anything else.
  static PxTypedGroup* resolveGroup(PxBasic* object);
  static PxTypedGroup* resolveSelectionGroup(PxBasic* object) { return resolveGroup(object); }

 private:
  // Whether the object is this group, or a group holding it at some depth.
  bool wouldHoldItself(PxBasic* object) const;
  void dispatchAdded(const Member& m);
  void dispatchRemoved(const Member& m);
  template <class Qualifies>
  void forEachWhere(const Action& f, bool recurse, Qualifies q, void (PxTypedGroup::*self)(const Action&, bool));
};

using PxGroup = PxTypedGroup;

}  // namespace pixie
