// Number parsing and number text, as scripts and data files use them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt::number {

// A leading integer: blanks, an optional sign, then decimal digits or "0x" and
// hexadecimal digits. Reading stops at the first other character; no digit
// gives no number. Values wrap to 32 bits.
PX_RUNTIME_API std::optional<int32_t> parseInt(std::string_view s) noexcept;
// A leading decimal number with optional fraction and exponent; NaN when the
// text starts with no number.
PX_RUNTIME_API double parseFloat(std::string_view s) noexcept;
// Shortest text that reads back as the same double, fixed notation for
// magnitudes in [1e-6, 1e21), exponent form outside; "NaN", "Infinity".
PX_RUNTIME_API std::string toString(double d);
// The same text written into `out`, which must hold kMaxText characters; its
// length is returned. For a text built piece by piece without a string a number.
inline constexpr size_t kMaxText = 64;
PX_RUNTIME_API size_t write(double d, char* out) noexcept;
// Float to int as the runtime converts: truncation towards zero, wrapped to
// 32 bits; NaN and infinities give 0.
PX_RUNTIME_API int32_t truncate(double d) noexcept;

}  // namespace rt::number
