// OffsetArrayIterator: walks an offset view in storage order, handing out
// key-value pairs whose key is the storage position plus the view's offset.
// It reads the storage's current length on every step, so elements appended
// after it was made are still visited.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

template <class T>
class OffsetArrayIterator {
 public:
  struct KeyValue {
    int32_t key;
    T value;
  };

  OffsetArrayIterator(std::shared_ptr<std::vector<T>> array, int32_t offset)
      : array(std::move(array)), offset(offset) {}

  std::shared_ptr<std::vector<T>> array;
  int32_t offset = 0;
  int32_t enumeration = 0;

  bool hasNext() const { return array && size_t(enumeration) < array->size(); }
  KeyValue next() {
    KeyValue kv{enumeration + offset, (*array)[size_t(enumeration)]};
    ++enumeration;
    return kv;
  }
};

}  // namespace game
