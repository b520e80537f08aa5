// UTF-8 code-point helpers: texts are stored as UTF-8 bytes, and these count,
// index and build them by code point. Broken sequences count as one code
// point per byte (read as U+FFFD), so no input can make them read out of range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt::utf8 {

// Decodes the code point at byte offset `pos`, advancing `pos` past it.
PX_RUNTIME_API char32_t decode(std::string_view s, size_t& pos) noexcept;
PX_RUNTIME_API void append(std::string& out, char32_t cp);
PX_RUNTIME_API std::string fromCodePoint(char32_t cp);
PX_RUNTIME_API size_t length(std::string_view s) noexcept;
// Byte offset of code point `index` (s.size() when past the end).
PX_RUNTIME_API size_t offsetOf(std::string_view s, size_t index) noexcept;
// The code point at `index`, or -1 when out of range.
PX_RUNTIME_API int32_t codeAt(std::string_view s, size_t index) noexcept;
// `len` code points from code point `start`.
PX_RUNTIME_API std::string_view sub(std::string_view s, size_t start, size_t len) noexcept;
PX_RUNTIME_API bool isValid(std::string_view s) noexcept;

}  // namespace rt::utf8
