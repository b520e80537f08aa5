// OffsetArray: a view of an array whose indices start at `offset` instead of
// 0, so that a two-sided spectrum can be indexed by signed bin. The view
// shares the array it was given (changes through either are seen by both);
// reads outside the storage give the element type's empty value, writes past
// the end grow the storage, writes before its start store nothing.
// `circShift` rotates a plain array towards higher indices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "source/bravio/audio/visualize/dsp/OffsetArrayIterator.h"
#include "runtime/Exception.h"

namespace game {

template <class T>
class OffsetArray {
 public:
  using Storage = std::shared_ptr<std::vector<T>>;

  OffsetArray(Storage array, int32_t offset) : array(array ? std::move(array) : std::make_shared<std::vector<T>>()), offset(offset) {}
  static OffsetArray _new(Storage array, int32_t offset) { return OffsetArray(std::move(array), offset); }
  static OffsetArray fromArray(Storage array) { return OffsetArray(std::move(array), 0); }

  Storage array;
  int32_t offset = 0;

  const Storage& toArray() const { return array; }
  int32_t get_length() const { return int32_t(array->size()); }

  T get(int32_t i) const {
    const int64_t at = int64_t(i) - offset;
    return at >= 0 && size_t(at) < array->size() ? (*array)[size_t(at)] : T{};
  }
  void set(int32_t i, const T& v) {
    const int64_t at = int64_t(i) - offset;
    if (at < 0) return;
    if (size_t(at) >= array->size()) array->resize(size_t(at) + 1);
    (*array)[size_t(at)] = v;
  }
  OffsetArrayIterator<T> keyValueIterator() const { return OffsetArrayIterator<T>(array, offset); }

  // Element k lands at (k + n) mod length; a negative shift counts from the
  // end. An empty array has no rotation: it raises "Mod by 0 Error." for any
  // shift rather than adding its zero length to a negative shift for ever.
  static std::vector<T> circShift(const std::vector<T>& a, int32_t n) {
    const int64_t len = int64_t(a.size());
    if (len == 0) throw rt::Exception("Mod by 0 Error.");
    int64_t s = int64_t(n) % len;
    if (s < 0) s += len;
    std::vector<T> out;
    out.reserve(a.size());
    out.insert(out.end(), a.end() - s, a.end());
    out.insert(out.end(), a.begin(), a.end() - s);
    return out;
  }
};

}  // namespace game
