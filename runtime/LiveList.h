// LiveList<T>: a list a class keeps as a script list, so that by name it is
// the list itself: a script that pushes onto it, or changes an entry, changes
// what the class reads. C++ reads its entries typed; an entry a script left
// that is not a T reads as T's empty value (a null handle, an empty text, 0),
// never as an error. Indices past the end read the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Traits.h"

namespace rt {

namespace detail {
template <class T, class = void>
struct LiveRead {
  static T read(const Value& v) {
    try {
      return ValueTraits<T>::from(v);
    } catch (const std::exception&) {
      return T();
    }
  }
};
template <class T>
struct LiveRead<Ref<T>> {
  static Ref<T> read(const Value& v) { return Ref<T>(v.objectAs<T>()); }
};
template <>
struct PX_RUNTIME_API LiveRead<std::string> {
  static std::string read(const Value& v) { return v.isString() ? v.asString() : std::string(); }
};
template <>
struct PX_RUNTIME_API LiveRead<int32_t> {
  static int32_t read(const Value& v) { return v.isNumber() ? v.toInt() : 0; }
};
}  // namespace detail

template <class T>
class LiveList {
 public:
  LiveList() : list_(make<Array>()) {}
  LiveList(std::initializer_list<T> items) : LiveList() {
    for (const T& e : items) push_back(e);
  }
  // The list itself (never null): a null list gives a new empty one.
  explicit LiveList(Ref<Array> list) : list_(list ? std::move(list) : make<Array>()) {}

  size_t size() const noexcept { return list_->items.size(); }
  bool empty() const noexcept { return list_->items.empty(); }
  T operator[](size_t i) const { return i < size() ? detail::LiveRead<T>::read(list_->items[i]) : T(); }
  // The first and the last entry (T's empty value when the list is empty).
  T front() const { return (*this)[0]; }
  T back() const { return empty() ? T() : (*this)[size() - 1]; }
  void push_back(const T& v) { list_->items.push_back(ValueTraits<T>::to(v)); }
  void clear() { list_->items.clear(); }
  void pop_back() {
    if (!empty()) list_->items.pop_back();
  }
  void removeAt(size_t i) {
    if (i < size()) list_->items.erase(list_->items.begin() + std::ptrdiff_t(i));
  }
  void insertAt(size_t i, const T& v) {
    list_->items.insert(list_->items.begin() + std::ptrdiff_t(std::min(i, size())), ValueTraits<T>::to(v));
  }
  // The entries become these, in the same list (whoever holds it sees them).
  template <class Range>
  void assign(const Range& entries) {
    list_->items.clear();
    for (const auto& e : entries) push_back(e);
  }
  // Position of the first entry equal to `v`, or -1.
  int32_t indexOf(const T& v) const {
    for (size_t i = 0; i < size(); ++i)
      if ((*this)[i] == v) return int32_t(i);
    return -1;
  }
  const Ref<Array>& array() const noexcept { return list_; }
  // The entries as they stand, typed (a copy: changing it changes nothing here).
  std::vector<T> toVector() const {
    std::vector<T> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
    return out;
  }
  friend bool operator==(const LiveList& l, const std::vector<T>& v) { return l.toVector() == v; }

  // Walks the entries by position; the list may change under the walk (a
  // callback of an entry may push or take away), each step reads it as it is.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = T;
    const_iterator(const LiveList* l, size_t i) : l_(l), i_(i) {}
    T operator*() const { return (*l_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    const LiveList* l_;
    size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  Ref<Array> list_;
};

// A pair is a two-entry list (the entries of a live list of pairs).
template <class A, class B>
struct ValueTraits<std::pair<A, B>> {
  static std::pair<A, B> from(const Value& v) {
    if (!v.isArray() || v.asArray()->items.size() < 2) throwTypeError(v, "Array");
    return {ValueTraits<A>::from(v.asArray()->items[0]), ValueTraits<B>::from(v.asArray()->items[1])};
  }
  static Value to(const std::pair<A, B>& p) {
    auto a = make<Array>();
    a->items = {ValueTraits<A>::to(p.first), ValueTraits<B>::to(p.second)};
    return Value(a);
  }
  static const char* name() { return "Array"; }
};

// By name a live list is its list; a list given takes its place (null gives an empty one).
template <class T>
struct ValueTraits<LiveList<T>> {
  static LiveList<T> from(const Value& v) {
    if (v.isNull()) return LiveList<T>();
    if (!v.isArray()) throwTypeError(v, "Array");
    return LiveList<T>(Ref<Array>(v.asArray()));
  }
  static Value to(const LiveList<T>& l) { return Value(l.array()); }
  static const char* name() { return "Array"; }
};

}  // namespace rt
