// FrameNameMap: a collection's frames by name.
//
// Loading an atlas adds thousands of names at once, so the map is built for
// that: entries sit in one vector in the order their names were first added
// (which is also the order iteration gives), the look-up table is an open
// array of entry numbers, and the keys' characters are copied into large
// blocks the map owns. Adding a name therefore costs no allocation of its own
// beyond the occasional growth of those blocks. A key is the map's own copy:
// renaming a frame later does not change the name it is stored under.
//
// The interface is the part of a standard map the engine uses: find, count,
// operator[], try_emplace, size, reserve, clear and iteration over entries
// whose `first` is the name and `second` the frame. Names are never removed
// one by one; clear empties the whole map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "pixie/graphics/frames/PxFrame.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API FrameNameMap {
 public:
  struct Entry {
    std::string_view first;
    rt::Ref<PxFrame> second;
  };
  using iterator = std::vector<Entry>::iterator;
  using const_iterator = std::vector<Entry>::const_iterator;

  FrameNameMap() = default;
  FrameNameMap(const FrameNameMap& other);
  FrameNameMap& operator=(const FrameNameMap& other);
  FrameNameMap(FrameNameMap&&) noexcept = default;
  FrameNameMap& operator=(FrameNameMap&&) noexcept = default;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;
  size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
  // The entry of `key`, added with a null frame when absent; `second` of the
  // pair tells whether it was added. The iterator stays valid until the next
  // name is added.
  std::pair<iterator, bool> try_emplace(std::string_view key);
  rt::Ref<PxFrame>& operator[](std::string_view key) { return try_emplace(key).first->second; }

  // Room for `n` names without growing the table or the entry list.
  void reserve(size_t n);
  void clear();

 private:
  static uint32_t hashOf(std::string_view key);
  // The slot of `key` in the table: the one holding its entry, or the empty
  // one where it would go.
  size_t slotOf(std::string_view key, uint32_t hash) const;
  void growTable(size_t minEntries);
  std::string_view storeKey(std::string_view key);

  std::vector<Entry> entries_;
  std::vector<uint32_t> hashes_;  // hash of each entry, by entry number
  std::vector<uint32_t> table_;   // entry number + 1; 0 is an empty slot
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // unused part of the newest block
  size_t freeLeft_ = 0;
};

}  // namespace pixie
