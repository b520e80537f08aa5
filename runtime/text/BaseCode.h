// BaseCode: the base-N codec over an alphabet of 2, 4, 8, 16, 32, 64, 128 or
// 256 characters. Each character carries log2(N) bits, most significant bits
// first; the last character is filled with zero bits and nothing is padded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Bytes.h"

namespace rt {

class PX_RUNTIME_API BaseCode final : public Object {
  RT_CLASS(BaseCode, Object)

 public:
  // Throws rt::Exception when the alphabet's size is not a power of two from 2 to 256.
  explicit BaseCode(std::string alphabet);

  std::string encode(const uint8_t* data, size_t size) const;
  std::string encode(std::string_view bytes) const { return encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
  // Throws rt::Exception on a character outside the alphabet.
  std::vector<uint8_t> decode(std::string_view text) const;

  Ref<Bytes> encodeBytes(const Ref<Bytes>& b) const;
  Ref<Bytes> decodeBytes(const Ref<Bytes>& b) const;
  std::string encodeString(const std::string& s) const { return encode(s); }
  std::string decodeString(const std::string& s) const;

  const std::string& alphabet() const noexcept { return alphabet_; }

 private:
  std::string alphabet_;
  int bits_ = 0;
  int16_t lookup_[256];
};

}  // namespace rt
