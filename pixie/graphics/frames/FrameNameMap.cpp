/*
 * Maps names to frames while keeping entries in insertion order. Entries sit in a vector with
 * their hashes alongside; an open-addressing table stores each entry's index plus one, with 0 for
 * a free slot. Key characters live in blocks that stay put when the vectors grow, so the views in
 * the entries remain valid until clear.
 */
#include "pixie/graphics/frames/FrameNameMap.h"

#include <algorithm>
#include <cstring>

namespace pixie {

namespace {

// Key characters are copied into blocks of at least this size.
constexpr size_t kBlockSize = 16 * 1024;

}  // namespace

FrameNameMap::FrameNameMap(const FrameNameMap& other) { *this = other; }

FrameNameMap& FrameNameMap::operator=(const FrameNameMap& other) {
  if (this == &other) return *this;
  clear();
  reserve(other.size());
  // Keys are stored anew, since the other map's views point into blocks it owns.
  for (const Entry& e : other.entries_) try_emplace(e.first).first->second = e.second;
  return *this;
}

uint32_t FrameNameMap::hashOf(std::string_view key) {
  // Eight characters at a time, then a final mix so that the low bits (the
  // table index) depend on every character; names are short, and this needs
  // no call.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  // Seeding with the length separates "a" from "a" plus a zero byte, whose packed tails are equal.
  uint64_t h = key.size() * kMul;
  const char* p = key.data();
  size_t n = key.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 32;
  }
  if (n > 0) {
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i) w |= uint64_t(uint8_t(p[i])) << (8 * i);
    h = (h ^ w) * kMul;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return uint32_t(h);
}

// Returns the key's slot, or the free slot where it belongs. The table must be non-empty, a power
// of two in size for the mask, and have a free slot to end the probe.
size_t FrameNameMap::slotOf(std::string_view key, uint32_t hash) const {
  const size_t mask = table_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t n = table_[i];
    if (n == 0) return i;
    if (hashes_[n - 1] == hash && entries_[n - 1].first == key) return i;
  }
}

FrameNameMap::const_iterator FrameNameMap::find(std::string_view key) const {
  // After clear the table has no slots to probe.
  if (entries_.empty()) return entries_.end();
  const uint32_t n = table_[slotOf(key, hashOf(key))];
  return n == 0 ? entries_.end() : entries_.begin() + (n - 1);
}

FrameNameMap::iterator FrameNameMap::find(std::string_view key) {
  if (entries_.empty()) return entries_.end();
  const uint32_t n = table_[slotOf(key, hashOf(key))];
  return n == 0 ? entries_.end() : entries_.begin() + (n - 1);
}

std::pair<FrameNameMap::iterator, bool> FrameNameMap::try_emplace(std::string_view key) {
  // The table stays at most half full.
  if ((entries_.size() + 1) * 2 > table_.size()) growTable(entries_.size() + 1);
  const uint32_t hash = hashOf(key);
  const size_t slot = slotOf(key, hash);
  if (const uint32_t n = table_[slot]) return {entries_.begin() + (n - 1), false};
  entries_.push_back(Entry{storeKey(key), nullptr});
  hashes_.push_back(hash);
  table_[slot] = uint32_t(entries_.size());
  return {entries_.end() - 1, true};
}

void FrameNameMap::growTable(size_t minEntries) {
  size_t cap = std::max<size_t>(16, table_.size());
  while (cap < minEntries * 2) cap *= 2;
  if (cap == table_.size()) return;
  table_.assign(cap, 0);
  const size_t mask = cap - 1;
  for (size_t e = 0; e < entries_.size(); ++e) {
    // Entries are distinct, so the first free slot will do without comparing keys.
    size_t i = hashes_[e] & mask;
    while (table_[i] != 0) i = (i + 1) & mask;
    table_[i] = uint32_t(e + 1);
  }
}

std::string_view FrameNameMap::storeKey(std::string_view key) {
  // A longer key gets a block of its own size; the old block's remainder stays unused.
  if (key.size() > freeLeft_) {
    const size_t size = std::max(kBlockSize, key.size());
    blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
    free_ = blocks_.back().get();
    freeLeft_ = size;
  }
  char* at = free_;
  if (!key.empty()) std::memcpy(at, key.data(), key.size());
  free_ += key.size();
  freeLeft_ -= key.size();
  return std::string_view(at, key.size());
}

void FrameNameMap::reserve(size_t n) {
  entries_.reserve(n);
  hashes_.reserve(n);
  growTable(n);
}

void FrameNameMap::clear() {
  entries_.clear();
  hashes_.clear();
  table_.clear();
  blocks_.clear();
  // The old pointer would lead into a freed block.
  free_ = nullptr;
  freeLeft_ = 0;
}

}  // namespace pixie
