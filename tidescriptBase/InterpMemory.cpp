// What a script holds: the growth its runs make, counted roughly as it
// happens, and now and then the true figure, measured by walking what its
// values reach. Frees are never counted: a measure sets the count back to
// what is really held, so a script that makes and drops values pays one
// walk for a good deal of growth, and one that keeps them is stopped.
#include <algorithm>
#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "runtime/text/StringBuf.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/ScriptFunction.h"

namespace tidescriptBase {

namespace {

// The allocator's own share of each allocation.
constexpr size_t kAllocBytes = 16;
// A host object, a function value: the object and a little of its own.
constexpr size_t kObjectBytes = 64 + kAllocBytes;
// A record's field: its name and value, and the index of a larger record.
constexpr size_t kFieldBytes = sizeof(std::pair<std::string, rt::Value>) + 24;
// A map's entry: key and value in order, and the node and bucket of its index.
constexpr size_t kEntryBytes = 2 * sizeof(rt::Value) + 40 + kAllocBytes + 8;

size_t recordBytes(size_t fields) { return sizeof(rt::Record) + 2 * kAllocBytes + fields * kFieldBytes; }
size_t mapBytes(size_t entries) { return kObjectBytes + 64 + entries * kEntryBytes; }

// The walk over what the roots reach: each object counted once, the count
// given up as soon as it passes the limit.
class HeldWalk {
 public:
  explicit HeldWalk(size_t stopAt) : stopAt_(stopAt) {}

  bool over() const noexcept { return total_ > stopAt_; }
  size_t total() const noexcept { return total_; }

  void add(size_t bytes) noexcept { total_ += bytes; }
  void value(const rt::Value& v) {
    if (v.isHeap()) todo_.push_back(v.asObject());
  }
  void run() {
    while (!todo_.empty() && !over()) {
      rt::Object* o = todo_.back();
      todo_.pop_back();
      // Held once, an object is reached once: only shared ones are remembered.
      if (o->refCount() > 1 && !seen_.insert(o).second) continue;
      object(*o);
    }
  }

 private:
  void object(rt::Object& o) {
    switch (o.valueKind()) {
      case rt::Kind::String: add(Interp::textBytes(static_cast<rt::StringBox&>(o).text.capacity())); return;
      case rt::Kind::Array: {
        const auto& items = static_cast<rt::Array&>(o).items;
        add(Interp::listBytes(items.capacity()));
        for (const rt::Value& v : items) value(v);
        return;
      }
      case rt::Kind::Record: {
        const auto& fields = static_cast<rt::Record&>(o).fields();
        add(recordBytes(fields.capacity()));
        for (const auto& f : fields) {
          add(f.first.capacity() > 15 ? f.first.capacity() : 0);
          value(f.second);
        }
        return;
      }
      case rt::Kind::Bytes: add(kObjectBytes + static_cast<rt::Bytes&>(o).size()); return;
      // The evaluator's own functions are counted from its list of them.
      case rt::Kind::Function: add(dynamic_cast<ScriptFunction*>(&o) ? 0 : kObjectBytes); return;
      case rt::Kind::Object:
        if (auto* m = o.as<rt::Map>()) {
          add(mapBytes(m->size()));
          for (const auto& e : m->entries()) {
            value(e.first);
            value(e.second);
          }
        } else if (auto* b = o.as<rt::StringBuf>()) {
          add(kObjectBytes + b->text().capacity());
        } else {
          add(kObjectBytes);  // a host object: its own memory is the host's
        }
        return;
      default: return;  // classes and enum values belong to the program
    }
  }

  size_t stopAt_;
  size_t total_ = 0;
  std::vector<rt::Object*> todo_;
  std::unordered_set<const rt::Object*> seen_;
};

}  // namespace

size_t Interp::measureHeld(size_t stopAt) {
  HeldWalk w(stopAt);
  if (variables)
    for (const std::string& name : variables->keys())
      if (const Globals::Cell* c = variables->find(name)) w.value(c->value);
  if (dynamicFuncs) w.value(rt::Value(dynamicFuncs));
  w.value(returnValue);
  auto binding = [&](const rt::Ref<Binding>& b) {
    if (b) w.value(b->d.r);
  };
  // The locals of the runs in progress, and the bindings their declarations hid.
  for (size_t k = 0; k < slotStack_.chunks_.size(); ++k) {
    const SlotStack::Chunk& c = slotStack_.chunks_[k];
    for (int32_t i = 0, n = slotStack_.used(k); i < n; ++i) {
      binding(c.slots[size_t(i)].box);
      w.value(c.slots[size_t(i)].inl.r);
    }
  }
  if (frame_.dyn)
    for (const auto& d : *frame_.dyn) {
      binding(d->slot.box);
      w.value(d->slot.inl.r);
    }
  for (const Declared& d : declared_) {
    binding(d.oldBox);
    w.value(d.oldInl.r);
  }
  w.run();
  // Every function value still alive, with what it captured (held by the host or not).
  for (ScriptFunction* f = functions_; f && !w.over(); f = f->next_) {
    w.add(kObjectBytes + sizeof(ScriptFunction) + f->captured_.size() * sizeof(void*));
    for (const rt::Ref<Binding>& b : f->captured_) binding(b);
    w.run();
  }
  if (hostHeld && !w.over()) w.add(hostHeld(stopAt - w.total()));
  return w.total();
}

size_t Interp::inPlaceOther(const rt::Value& v) noexcept {
  if (v.isRecord()) return v.asRecord()->size() * kFieldBytes;
  if (v.isObject()) {
    rt::Object* o = v.asObject();
    if (const auto* m = o->as<rt::Map>()) return m->size() * kEntryBytes;
    if (const auto* b = o->as<rt::StringBuf>()) return b->text().size();
  }
  return 0;
}

void Interp::countMade(const rt::Value& result) {
  size_t bytes = 0;
  // A value made by the call is held by the result alone; so are the new
  // texts or lists in a new list (a split, a map's keys).
  if (result.asObject()->refCount() == 1) {
    if (result.isString()) {
      bytes += textBytes(result.asString().size());
    } else if (result.isArray()) {
      const auto& items = result.asArray()->items;
      bytes += listBytes(items.size());
      for (const rt::Value& v : items)
        if (v.isString() && v.asObject()->refCount() == 1) bytes += textBytes(v.asString().size());
    } else {
      bytes += kObjectBytes + inPlaceBytes(result);
    }
  }
  if (bytes) hold(bytes);
}

void Interp::countRecord(size_t fields) { hold(recordBytes(fields)); }
void Interp::countMap(size_t entries) { hold(mapBytes(entries)); }
void Interp::countFunction(size_t captures) { hold(kObjectBytes + sizeof(ScriptFunction) + captures * kObjectBytes); }

void Interp::overCount(size_t pending) {
  if (grown_ > kMaxRunGrowthBytes) stopForMemory();
  if (held_ <= measureAt_) return;
  // What made the count pass may not be held anywhere yet (a text about to
  // be joined, a call's result on its way to a variable): it counts too.
  if (measureOver(pending)) stopForMemory();
  measureAt_ = nextMeasure();
}

bool Interp::measureOver(size_t pending) {
  size_t limit = heldLimit();
  held_ = measured_ = measureHeld(limit) + pending;
  budget.set(held_);
  if (held_ <= limit) return false;
  const bool own = maxHeldBytes > 0 && held_ > maxHeldBytes;
  if (!own) {
    // The rest of the mod may hold bounds that count what is gone.
    if (rt::ModBudget* b = budget.budget()) b->recount();
    if (held_ <= (limit = heldLimit())) return false;
  }
  heldOver_ = true;
  modOver_ = !own;
  return true;
}

size_t Interp::heldLimit() const noexcept {
  return std::min(maxHeldBytes > 0 ? maxHeldBytes : SIZE_MAX, budget.room());
}

size_t Interp::nextMeasure() const noexcept {
  const size_t limit = heldLimit();
  if (limit == SIZE_MAX) return SIZE_MAX;
  return std::max(limit, measured_ + std::max<size_t>(limit / 16, 4096));
}

void Interp::stopForMemory() {
  overMemory_ = true;
  halted_ = true;
  nextCheck_ = 0;  // every later step stops again, so that nothing runs on after a caught failure
  raiseError(ErrorDef::make(ErrorDef::ECustom, "Script memory limit reached"));
}

void Interp::stopForTime() {
  halted_ = true;
  nextCheck_ = 0;
  raiseError(ErrorDef::make(ErrorDef::ECustom, "Script stopped: its mod's scripts took more than their share of the frame time"));
}

}  // namespace tidescriptBase
