// PxUnicodeUtil: length, indexing and cutting of UTF-8 texts by code point.
// A byte that does not start a well-formed sequence counts as one code point
// of its own byte value, so every text has a defined length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxUnicodeUtil {
  RT_STATIC_CLASS(PxUnicodeUtil)

 public:
  static int32_t uLength(std::string_view text);
  // Nothing when the index is negative or not below uLength.
  static std::optional<int32_t> uCharCodeAt(std::string_view text, int32_t index);
  // A negative start counts from the end; a negative length is added to uLength.
  static std::string uSub(std::string_view text, int32_t start, int32_t length);
  static bool uEquals(const std::optional<std::string>& a, const std::optional<std::string>& b);

  // Decodes the code point at byte `pos`; returns its value and sets `size` to its bytes.
  static int32_t decodeAt(std::string_view text, size_t pos, size_t& size) noexcept;
  // Appends one code point; surrogates and values outside 0..0x10FFFF become U+FFFD.
  static void appendCodePoint(std::string& out, int32_t codePoint);
};

}  // namespace pixie
