// StringTools: the text helpers scripts call by that name. Offsets and
// lengths are in bytes of the UTF-8 text, except where a name says "code".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API StringTools {
  RT_STATIC_CLASS(StringTools)

 public:
  // Blanks are the characters 9 to 13 and 32.
  static bool isSpace(std::string_view s, int32_t pos) noexcept;
  static std::string ltrim(std::string_view s);
  static std::string rtrim(std::string_view s);
  static std::string trim(std::string_view s);
  static bool startsWith(std::string_view s, std::string_view start) noexcept { return s.starts_with(start); }
  static bool endsWith(std::string_view s, std::string_view end) noexcept { return s.ends_with(end); }
  static bool contains(std::string_view s, std::string_view value) noexcept { return find(s, value) != std::string_view::npos; }
  // Where `sub` first occurs in `s` at or after `from` (npos when nowhere),
  // in time linear in the two texts: the plain search compares the whole of
  // `sub` at every place, so a text of megabytes searched for megabytes that
  // almost match everywhere took hours in one call, past every run limit.
  static size_t find(std::string_view s, std::string_view sub, size_t from = 0) noexcept;
  // Where `sub` last occurs in `s` starting at or before `from` (npos when
  // nowhere), linear in the texts as well.
  static size_t findLast(std::string_view s, std::string_view sub, size_t from = std::string_view::npos);
  // Every occurrence; an empty `sub` puts `by` between every two code points.
  static std::string replace(std::string_view s, std::string_view sub, std::string_view by);
  // Adds `c` in front (lpad) or behind (rpad) until the text is at least `l` bytes long.
  static std::string lpad(std::string_view s, std::string_view c, int32_t l);
  static std::string rpad(std::string_view s, std::string_view c, int32_t l);
  // Upper-case hexadecimal of the 32-bit pattern, zero-padded to `digits`.
  static std::string hex(int32_t n, int32_t digits = 0);
  // Every byte but A-Z, a-z, 0-9 and ! ' ( ) * - . _ becomes "%XX".
  static std::string urlEncode(std::string_view s);
  // "%XX" back to bytes; a "%" not followed by two hex digits stays as it is.
  static std::string urlDecode(std::string_view s);
  // & < > (and " ' when quotes) as entities, and back.
  static std::string htmlEscape(std::string_view s, bool quotes = false);
  static std::string htmlUnescape(std::string_view s);
  static std::vector<std::string> split(std::string_view s, std::string_view sep);
  static std::string join(const std::vector<std::string>& parts, std::string_view sep);
  static std::string toUpperCase(std::string_view s);
  static std::string toLowerCase(std::string_view s);
  // The byte at `index`, or -1 past the end.
  static int32_t fastCodeAt(std::string_view s, int32_t index) noexcept;
};

}  // namespace rt
