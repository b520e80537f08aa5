// Record: an anonymous object of named fields (data files, script tables).
//
// Fields keep the order in which they were first set, which is the order the
// JSON writer and the field listing give. Look-up is linear for small records
// and through an index once a record grows.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Record final : public Object {
  RT_CLASS(Record, Object)

 public:
  Record() = default;
  Kind valueKind() const noexcept override { return Kind::Record; }
  std::string toString() const override;  // "{ a: 1, b: x }"

  bool has(std::string_view name) const noexcept { return find(name) >= 0; }
  Value get(std::string_view name) const;
  const Value* getPtr(std::string_view name) const;
  void set(std::string_view name, Value v);
  bool remove(std::string_view name);
  std::vector<std::string> keys() const;
  size_t size() const noexcept { return fields_.size(); }
  const std::vector<std::pair<std::string, Value>>& fields() const noexcept { return fields_; }
  Ref<Record> copy() const;  // shallow
  // Room for n fields, so that setting that many grows the storage once.
  void reserve(size_t n);
  // Where a field sits (-1: none), for a caller that reaches the same field
  // again through `at`: positions hold until a field is removed.
  int indexOf(std::string_view name) const noexcept { return find(name); }
  Value& at(size_t i) noexcept { return fields_[i].second; }
  const std::string& nameAt(size_t i) const noexcept { return fields_[i].first; }
  // A record of the given fields in their order, the values moved out of
  // `values`: what setting them one by one gives (a repeated name keeps its
  // first place and its last value), with the storage made once.
  static Ref<Record> of(std::span<const std::string_view> names, std::span<Value> values);


 private:
  int find(std::string_view name) const noexcept;
  void reindex();
  std::vector<std::pair<std::string, Value>> fields_;
  std::unordered_map<std::string_view, int> index_;  // only for larger records
};

}  // namespace rt
