/*
 * Turns bytes into alphabet characters and back by passing bits through a small accumulator. The
 * constructor fixes the bits per character and a reverse table, which encode and decode then only
 * read; the Bytes and string forms wrap those two.
 */
#include "runtime/text/BaseCode.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace rt {

BaseCode::BaseCode(std::string alphabet) : alphabet_(std::move(alphabet)) {
  size_t n = alphabet_.size();
  while (bits_ < 9 && (size_t(1) << bits_) < n) ++bits_;
  if (n < 2 || n > 256 || (size_t(1) << bits_) != n) throw Exception("BaseCode: alphabet size must be a power of two");
  // -1 marks a byte outside the alphabet, which decode rejects; a repeated character keeps its
  // last index.
  for (int16_t& l : lookup_) l = -1;
  for (size_t i = 0; i < n; ++i) lookup_[static_cast<unsigned char>(alphabet_[i])] = int16_t(i);
}

std::string BaseCode::encode(const uint8_t* data, size_t size) const {
  std::string out;
  out.reserve((size * 8 + size_t(bits_) - 1) / size_t(bits_));
  uint32_t acc = 0;
  int have = 0;
  const uint32_t mask = (1u << bits_) - 1;
  for (size_t i = 0; i < size; ++i) {
    acc = (acc << 8) | data[i];
    have += 8;
    while (have >= bits_) {
      have -= bits_;
      out += alphabet_[(acc >> have) & mask];
    }
    // Keeps just the bits not yet written, fewer than bits_, so the accumulator stays small
    // however long the input.
    acc &= (1u << have) - 1;
  }
  // With 32 characters the byte 255 gives index 31, and its last three bits, 111, are shifted to
  // 11100, index 28.
  if (have > 0) out += alphabet_[(acc << (bits_ - have)) & mask];
  return out;
}

std::vector<uint8_t> BaseCode::decode(std::string_view text) const {
  std::vector<uint8_t> out;
  out.reserve(text.size() * size_t(bits_) / 8);
  uint32_t acc = 0;
  int have = 0;
  for (char ch : text) {
    int16_t v = lookup_[static_cast<unsigned char>(ch)];
    if (v < 0) throw Exception(std::string("BaseCode: invalid character '") + ch + "'");
    acc = (acc << bits_) | uint32_t(v);
    have += bits_;
    // One test is enough: fewer than 8 bits were pending and a character adds at most 8.
    if (have >= 8) {
      have -= 8;
      out.push_back(uint8_t(acc >> have));
      acc &= (1u << have) - 1;
    }
  }
  // Leftover bits are dropped unchecked: indices 31 and 28 give the byte 255 and leave two fill
  // bits.
  return out;
}

Ref<Bytes> BaseCode::encodeBytes(const Ref<Bytes>& b) const {
  std::string s = b ? encode(b->data.data(), b->data.size()) : std::string();
  return make<Bytes>(std::vector<uint8_t>(s.begin(), s.end()));
}

Ref<Bytes> BaseCode::decodeBytes(const Ref<Bytes>& b) const {
  if (!b) return make<Bytes>();
  return make<Bytes>(decode(std::string_view(reinterpret_cast<const char*>(b->data.data()), b->data.size())));
}

std::string BaseCode::decodeString(const std::string& s) const {
  std::vector<uint8_t> d = decode(s);
  return std::string(d.begin(), d.end());
}

RT_REFLECT(BaseCode, "BaseCode") {
  c.method("encodeBytes", &BaseCode::encodeBytes)
      .method("decodeBytes", &BaseCode::decodeBytes)
      .method("encodeString", &BaseCode::encodeString)
      .method("decodeString", &BaseCode::decodeString)
      .constructor<std::string>();
}

}  // namespace rt
