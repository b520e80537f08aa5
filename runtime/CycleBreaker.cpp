#include "runtime/CycleBreaker.h"

#include <algorithm>
#include <string>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"

namespace rt {

namespace {

// The container a value names, or null.
Object* containerOf(const Value& v) {
  if (v.isArray() || v.isRecord()) return v.asObject();
  return v.isObject() && v.asObject()->as<Map>() ? v.asObject() : nullptr;
}

// Calls `f` with each container `o` holds a handle on, once per handle.
template <class F>
void eachChild(Object& o, F&& f) {
  auto visit = [&f](const Value& v) {
    if (Object* c = containerOf(v)) f(c);
  };
  if (o.valueKind() == Kind::Array) {
    for (const Value& v : static_cast<Array&>(o).items) visit(v);
  } else if (o.valueKind() == Kind::Record) {
    for (const auto& field : static_cast<Record&>(o).fields()) visit(field.second);
  } else if (Map* m = o.as<Map>()) {
    for (const auto& entry : m->entries()) visit(entry.second);
  }
}

void empty(Object& o) {
  if (o.valueKind() == Kind::Array) {
    static_cast<Array&>(o).items.clear();
  } else if (o.valueKind() == Kind::Record) {
    auto& r = static_cast<Record&>(o);
    for (const std::string& name : r.keys()) r.set(name, Value());
  } else if (Map* m = o.as<Map>()) {
    m->clear();
  }
}

}  // namespace

void CycleBreaker::remember(const Value& v) {
  Object* c = containerOf(v);
  if (!c || (!tracked_.empty() && tracked_.back().object() == c)) return;  // a list literal's items, one by one
  if (tracked_.size() >= pruneAt_) {
    // The gone go, and a container named again and again (two lists
    // written into each other in a loop) stays once.
    std::erase_if(tracked_, [](const Weak<Object>& w) { return !w; });
    std::sort(tracked_.begin(), tracked_.end(),
              [](const Weak<Object>& a, const Weak<Object>& b) { return a.object() < b.object(); });
    tracked_.erase(std::unique(tracked_.begin(), tracked_.end()), tracked_.end());
    pruneAt_ = std::max<size_t>(64, tracked_.size() * 2);
  }
  tracked_.emplace_back(c);
}

void CycleBreaker::trackCall(const Value& self, Args args) {
  // Most calls pass no two objects at all, and are done with here.
  int32_t objects = mayContain(self);
  for (const Value& a : args) objects += mayContain(a);
  if (objects < 2) return;
  int32_t containers = containerOf(self) != nullptr;
  for (const Value& a : args) containers += containerOf(a) != nullptr;
  if (containers < 2) return;
  remember(self);
  for (const Value& a : args) remember(a);
}

void CycleBreaker::gather(const Value& v) {
  Object* first = containerOf(v);
  if (!first || index_.count(first)) return;
  std::vector<Object*> todo{first};
  index_.emplace(first, gathered_.size());
  gathered_.emplace_back(first);
  while (!todo.empty()) {
    Object* o = todo.back();
    todo.pop_back();
    eachChild(*o, [&](Object* c) {
      if (index_.emplace(c, gathered_.size()).second) {
        gathered_.emplace_back(c);
        todo.push_back(c);
      }
    });
  }
}

void CycleBreaker::breakCycles() {
  for (const Weak<Object>& w : tracked_)
    if (Object* o = w.object()) gather(Value(o));
  tracked_.clear();
  pruneAt_ = 64;
  const size_t n = gathered_.size();
  // The handles each has among the gathered, this breaker's own included.
  std::vector<int32_t> inside(n, 1);
  // (A child put in since it was gathered is no handle among them.)
  for (const Ref<Object>& o : gathered_)
    eachChild(*o, [&](Object* c) {
      if (auto it = index_.find(c); it != index_.end()) ++inside[it->second];
    });
  // Held from outside, and everything that reaches.
  std::vector<bool> kept(n, false);
  std::vector<size_t> todo;
  for (size_t i = 0; i < n; ++i)
    if (gathered_[i]->refCount() > inside[i]) {
      kept[i] = true;
      todo.push_back(i);
    }
  while (!todo.empty()) {
    const size_t i = todo.back();
    todo.pop_back();
    eachChild(*gathered_[i], [&](Object* c) {
      auto it = index_.find(c);
      if (it != index_.end() && !kept[it->second]) {
        kept[it->second] = true;
        todo.push_back(it->second);
      }
    });
  }
  // Only held by each other: emptied while this breaker still holds them all.
  for (size_t i = 0; i < n; ++i)
    if (!kept[i]) empty(*gathered_[i]);
  index_.clear();
  gathered_.clear();
}

}  // namespace rt
