/*
 * Implements the script maps as a list of entries plus an index from key to position in that list.
 * Lookups go through the index, while keys, values, copies and text walk the entries, so they
 * follow insertion order. Each lookup or store first passes the key through normalise(), where a
 * map kind converts or rejects it; hashing can then rely on the kind of key. Both containers must
 * change together, or positions in index_ point at the wrong entry.
 */
#include "runtime/ds/Map.h"

#include <atomic>

#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/text/TextWalk.h"

namespace rt {

Value Map::get(const Value& key) const {
  auto it = index_.find(normalise(key));
  return it == index_.end() ? Value() : entries_[it->second].second;
}

// Successive calls give 1 << 32, 2 << 32 and so on, so counters started from different results
// stay apart for 2^32 steps. Relaxed order is enough, as only the uniqueness of the number
// matters.
uint64_t Map::firstRevision() noexcept {
  static std::atomic<uint64_t> maps{1};
  return maps.fetch_add(1, std::memory_order_relaxed) << 32;
}

void Map::set(const Value& key, Value v) {
  Value k = normalise(key);
  auto it = index_.find(k);
  if (it != index_.end()) {
    // A replaced value keeps its key and its place in the order, so only the revision moves.
    entries_[it->second].second = std::move(v);
    ++revision_;
    return;
  }
  // Both containers get the normalised key, so keys() on a StringMap filled with 5 returns "5".
  entries_.emplace_back(k, std::move(v));
  index_.emplace(std::move(k), entries_.size() - 1);
  changedKeys();
}

// A missing key gives the entry count, one past the last position, so test for that before using
// the result.
size_t Map::indexOf(const Value& key) const {
  auto it = index_.find(normalise(key));
  return it == index_.end() ? entries_.size() : it->second;
}

bool Map::exists(const Value& key) const { return index_.count(normalise(key)) > 0; }

bool Map::remove(const Value& key) {
  auto it = index_.find(normalise(key));
  if (it == index_.end()) return false;
  // Read the position before the erase, which invalidates the iterator.
  size_t at = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + long(at));
  // Entries after the gap move down one: removing b from a, b, c takes c from 2 to 1. Removing the
  // last entry shifts nothing and skips the rebuild.
  if (at < entries_.size()) reindex();
  changedKeys();
  return true;
}

void Map::reindex() {
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

void Map::clear() {
  entries_.clear();
  index_.clear();
  changedKeys();
}

std::vector<Value> Map::keys() const {
  std::vector<Value> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

std::vector<Value> Map::values() const {
  std::vector<Value> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.second);
  return out;
}

// Adds entries in order, so the copy iterates alike; lists and records held as values are shared
// with it.
Ref<Map> Map::copy() const {
  Ref<Map> m = makeEmpty();
  for (const auto& e : entries_) m->set(e.first, e.second);
  return m;
}

std::string Map::toString() const {
  const TextWalk walk(this);
  if (!walk.entered()) return "{...}";
  std::string out = "{";
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i) out += ", ";
    TextWalk::append(out, entries_[i].first.toString(), "Map.toString");
    out += " => ";
    TextWalk::append(out, entries_[i].second.toString(), "Map.toString");
  }
  return out + "}";
}

// Numbers and text share keys: 5 and "5" name the same entry. Null throws even on a plain lookup.
Value StringMap::normalise(const Value& key) const {
  if (key.isString()) return key;
  if (key.isNull()) throw Exception("Null key in StringMap");
  return Value(key.toString());
}
// Reads the text unchecked, which holds because normalise() only lets String values through.
size_t StringMap::hashKey(const Value& key) const noexcept { return std::hash<std::string>()(key.asString()); }
bool StringMap::sameKey(const Value& a, const Value& b) const noexcept { return a.asString() == b.asString(); }

Value ObjectMap::normalise(const Value& key) const {
  // Lists, records, functions and other heap values pass; null, bools, numbers and text throw.
  if (!key.isHeap() || key.isString()) throw Exception("ObjectMap key must be an object, got " + key.toString());
  return key;
}

Value EnumValueMap::normalise(const Value& key) const {
  if (!key.isEnum()) throw Exception("EnumValueMap key must be an enum value, got " + key.toString());
  return key;
}
size_t EnumValueMap::hashKey(const Value& key) const noexcept {
  const EnumValue* e = key.asEnum();
  // Only the enum and the index are hashed, so values that differ in anything else collide and are
  // left to the key comparison.
  return std::hash<const void*>()(e->enumInfo) * 31 + size_t(e->index);
}

namespace {
template <class C>
void bindMap(ClassBuilder<C>& c) {
  c.method("get", [](C& m, Value k) { return m.get(k); })
      .method("set", [](C& m, Value k, Value v) { m.set(k, std::move(v)); })
      .method("exists", [](C& m, Value k) { return m.exists(k); })
      .method("remove", [](C& m, Value k) { return m.remove(k); })
      .method("clear", [](C& m) { m.clear(); })
      .method("keys", [](C& m) { return m.keys(); })
      .method("iterator", [](C& m) { return m.values(); })
      .method("keyValueIterator", [](C& m) {
        // Scripts iterate over a list built up front, so changing the map inside the loop does not
        // disturb it.
        std::vector<Value> out;
        out.reserve(m.size());
        for (const auto& [k, v] : m.entries()) out.push_back(record({{"key", k}, {"value", v}}));
        return out;
      })
      .method("copy", [](C& m) { return Value(m.copy()); })
      .method("toString", [](C& m) { return m.toString(); })
      .template constructor<>();
}
}  // namespace

// The base gets a name but no script methods or constructor; each concrete map binds its own set.
RT_REFLECT(Map, "Map") {}
RT_REFLECT(StringMap, "StringMap") { bindMap(c); }
RT_REFLECT(IntMap, "IntMap") { bindMap(c); }
RT_REFLECT(ObjectMap, "ObjectMap") { bindMap(c); }
RT_REFLECT(EnumValueMap, "EnumValueMap") { bindMap(c); }

}  // namespace rt
