// Array: the script-visible list. Shared by reference between values.
#pragma once

#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Array final : public Object {
  RT_CLASS(Array, Object)

 public:
  Array() = default;
  explicit Array(std::vector<Value> v) : items(std::move(v)) {}
  Kind valueKind() const noexcept override { return Kind::Array; }
  std::string toString() const override;  // "[a,b,c]"

  size_t size() const noexcept { return items.size(); }
  Value get(size_t i) const { return i < items.size() ? items[i] : Value(); }
  // Writing past the end grows the list with nulls, as script lists do.
  void set(size_t i, Value v);
  void push(Value v) { items.push_back(std::move(v)); }
  Value pop();
  Value shift();
  void unshift(Value v) { items.insert(items.begin(), std::move(v)); }
  void insert(int32_t pos, Value v);
  bool remove(const Value& v);  // first equal item
  int32_t indexOf(const Value& v, int32_t from = 0) const;
  int32_t lastIndexOf(const Value& v) const;
  bool contains(const Value& v) const { return indexOf(v) >= 0; }
  Ref<Array> copy() const { return make<Array>(items); }
  Ref<Array> slice(int32_t pos, int32_t end) const;
  Ref<Array> splice(int32_t pos, int32_t len);
  std::string join(std::string_view sep) const;
  void reverse();

  std::vector<Value> items;
};

}  // namespace rt
