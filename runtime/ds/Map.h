// Maps keyed by text, int, object identity and enum value.
//
// All four share one interface on Values (the map interface scripts use) and
// keep their entries in insertion order, which is the order keys(), the text
// form and the serializer give. Keys are normalised by the map's kind: a
// StringMap keys by text, an IntMap by 32-bit int, an ObjectMap by identity,
// an EnumValueMap by constructor and parameters.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Map : public Object {
  RT_CLASS(Map, Object)

 public:
  Map() = default;
  Map(const Map&) = delete;  // the index refers to its own map
  Map& operator=(const Map&) = delete;

  Value get(const Value& key) const;
  void set(const Value& key, Value v);
  bool exists(const Value& key) const;
  // Where key's entry sits in entries(), size() when there is none. Positions
  // hold until an entry is removed or the map cleared.
  size_t indexOf(const Value& key) const;
  bool remove(const Value& key);
  void clear();
  size_t size() const noexcept { return entries_.size(); }
  std::vector<Value> keys() const;
  std::vector<Value> values() const;
  const std::vector<std::pair<Value, Value>>& entries() const noexcept { return entries_; }
  Ref<Map> copy() const;
  std::string toString() const override;  // "{a => 1, b => 2}"

  // Counts of the map's changes, for what keeps a result worked out from
  // its entries: `revision` moves on every set, removal and clear,
  // `keysRevision` only when a key comes or goes. A map's counts start where
  // no other map's reach (short of four billion changes), so an equal count
  // also means the same map.
  uint64_t revision() const noexcept { return revision_; }
  uint64_t keysRevision() const noexcept { return keysRevision_; }

 protected:
  virtual Value normalise(const Value& key) const = 0;
  virtual size_t hashKey(const Value& key) const noexcept = 0;
  virtual bool sameKey(const Value& a, const Value& b) const noexcept = 0;
  virtual Ref<Map> makeEmpty() const = 0;

 private:
  struct Hash {
    const Map* m;
    size_t operator()(const Value& k) const noexcept { return m->hashKey(k); }
  };
  struct Eq {
    const Map* m;
    bool operator()(const Value& a, const Value& b) const noexcept { return m->sameKey(a, b); }
  };
  void reindex();
  void changedKeys() noexcept { keysRevision_ = ++revision_; }
  static uint64_t firstRevision() noexcept;
  std::vector<std::pair<Value, Value>> entries_;
  std::unordered_map<Value, size_t, Hash, Eq> index_{8, Hash{this}, Eq{this}};
  uint64_t revision_ = firstRevision();
  uint64_t keysRevision_ = revision_;
};

class PX_RUNTIME_API StringMap final : public Map {
  RT_CLASS(StringMap, Map)
 protected:
  Value normalise(const Value& key) const override;
  size_t hashKey(const Value& key) const noexcept override;
  bool sameKey(const Value& a, const Value& b) const noexcept override;
  Ref<Map> makeEmpty() const override { return make<StringMap>(); }
};

class PX_RUNTIME_API IntMap final : public Map {
  RT_CLASS(IntMap, Map)
 protected:
  Value normalise(const Value& key) const override { return Value(key.toInt()); }
  size_t hashKey(const Value& key) const noexcept override { return std::hash<int32_t>()(key.asInt()); }
  bool sameKey(const Value& a, const Value& b) const noexcept override { return a.asInt() == b.asInt(); }
  Ref<Map> makeEmpty() const override { return make<IntMap>(); }
};

class PX_RUNTIME_API ObjectMap final : public Map {
  RT_CLASS(ObjectMap, Map)
 protected:
  Value normalise(const Value& key) const override;
  size_t hashKey(const Value& key) const noexcept override { return std::hash<const void*>()(key.asObject()); }
  bool sameKey(const Value& a, const Value& b) const noexcept override { return a.asObject() == b.asObject(); }
  Ref<Map> makeEmpty() const override { return make<ObjectMap>(); }
};

class PX_RUNTIME_API EnumValueMap final : public Map {
  RT_CLASS(EnumValueMap, Map)
 protected:
  Value normalise(const Value& key) const override;
  size_t hashKey(const Value& key) const noexcept override;
  bool sameKey(const Value& a, const Value& b) const noexcept override { return a == b; }
  Ref<Map> makeEmpty() const override { return make<EnumValueMap>(); }
};

}  // namespace rt
