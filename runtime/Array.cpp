/*
 * Implements the script list directly on the `items` vector. Negative positions count from the end
 * and are clamped to the start, and taking from an empty list gives null. slice and splice both
 * return a new list, but only splice removes the items from this one. join and toString share one
 * helper, so nested lists and size limits are handled alike in both.
 */
#include "runtime/Array.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"
#include "runtime/text/TextWalk.h"

namespace rt {

RT_REFLECT(Array, "Array") {
  c.readonly("length", [](Array& a) { return int32_t(a.items.size()); })
      .method("push", [](Array& a, Value v) { a.push(std::move(v)); return int32_t(a.items.size()); })
      .method("pop", &Array::pop)
      .method("shift", &Array::shift)
      .method("unshift", &Array::unshift)
      .method("insert", &Array::insert)
      .method("remove", &Array::remove)
      .method("indexOf", &Array::indexOf, {Value(0)})
      .method("lastIndexOf", &Array::lastIndexOf)
      .method("contains", &Array::contains)
      .method("copy", &Array::copy)
      .method("slice", [](Array& a, int32_t pos, std::optional<int32_t> end) {
        // A script that leaves out the end gets everything from pos on.
        return a.slice(pos, end ? *end : int32_t(a.items.size()));
      })
      .method("splice", &Array::splice)
      .method("join", [](Array& a, std::string sep) { return a.join(sep); })
      .method("reverse", &Array::reverse)
      .method("toString", [](Array& a) { return a.toString(); });
}

void Array::set(size_t i, Value v) {
  if (i >= items.size()) items.resize(i + 1);
  items[i] = std::move(v);
}

Value Array::pop() {
  if (items.empty()) return Value();
  Value v = std::move(items.back());
  items.pop_back();
  return v;
}

Value Array::shift() {
  if (items.empty()) return Value();
  // The item is moved out before erase destroys its slot; erase then shifts the remaining items
  // down, so the cost grows with the length.
  Value v = std::move(items.front());
  items.erase(items.begin());
  return v;
}

void Array::insert(int32_t pos, Value v) {
  int32_t n = int32_t(items.size());
  // With three items, -1 becomes 2 and inserts before the last, -5 becomes 0, and 9 is cut to 3,
  // which appends.
  if (pos < 0) pos = std::max(0, n + pos);
  if (pos > n) pos = n;
  items.insert(items.begin() + pos, std::move(v));
}

bool Array::remove(const Value& v) {
  for (auto it = items.begin(); it != items.end(); ++it)
    if (*it == v) {
      // erase invalidates the iterator, so the loop must end here.
      items.erase(it);
      return true;
    }
  return false;
}

int32_t Array::indexOf(const Value& v, int32_t from) const {
  int32_t n = int32_t(items.size());
  if (from < 0) from = std::max(0, n + from);
  for (int32_t i = from; i < n; ++i)
    if (items[i] == v) return i;
  return -1;
}

int32_t Array::lastIndexOf(const Value& v) const {
  for (int32_t i = int32_t(items.size()) - 1; i >= 0; --i)
    if (items[i] == v) return i;
  return -1;
}

Ref<Array> Array::slice(int32_t pos, int32_t end) const {
  int32_t n = int32_t(items.size());
  // For four items, slice(-3, -1) becomes 1 to 3 and copies the second and third. A pos past the
  // end needs no clamp, as the loop then never runs.
  if (pos < 0) pos = std::max(0, n + pos);
  if (end < 0) end = std::max(0, n + end);
  end = std::min(end, n);
  auto out = make<Array>();
  for (int32_t i = pos; i < end; ++i) out->items.push_back(items[i]);
  return out;
}

Ref<Array> Array::splice(int32_t pos, int32_t len) {
  int32_t n = int32_t(items.size());
  if (pos < 0) pos = std::max(0, n + pos);
  pos = std::min(pos, n);
  if (len < 0) len = 0;
  // Limiting len by n - pos keeps both iterators in range without forming pos + len, which could
  // overflow. With five items, splice(-2, 10) becomes pos 3, len 2.
  len = std::min(len, n - pos);
  // The items must be copied out before the erase below destroys them.
  auto out = make<Array>(std::vector<Value>(items.begin() + pos, items.begin() + pos + len));
  items.erase(items.begin() + pos, items.begin() + pos + len);
  return out;
}

namespace {
// The items' texts between separators; `what` names the text in a refusal of its size.
std::string joined(const Array& a, std::string_view sep, std::string_view what) {
  // Made before the items' texts are asked for, because a nested list comes back through here. If
  // the walk is not entered, toString gives "[...]".
  const TextWalk walk(&a);
  if (!walk.entered()) return "...";
  std::string out;
  for (size_t i = 0; i < a.items.size(); ++i) {
    // The separator goes before each item but the first, so a single item stands alone.
    if (i) TextWalk::append(out, sep, what);
    TextWalk::append(out, a.items[i].toString(), what);
  }
  return out;
}
}  // namespace

std::string Array::join(std::string_view sep) const { return joined(*this, sep, "Array.join"); }

void Array::reverse() { std::reverse(items.begin(), items.end()); }

std::string Array::toString() const { return "[" + joined(*this, ",", "Array.toString") + "]"; }

}  // namespace rt
