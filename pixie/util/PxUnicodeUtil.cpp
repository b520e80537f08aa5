/*
 * Walks UTF-8 text from its first byte, since code points vary in width and no index is kept.
 * decodeAt is the shared step: uLength, uCharCodeAt and uSub add the size it reports to a byte
 * position, so they agree on where code points start. A lookup by index therefore takes time in
 * proportion to the text before it. appendCodePoint encodes in the other direction, and uEquals
 * compares without decoding.
 */
#include "pixie/util/PxUnicodeUtil.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// `pos` must be below the text's size, as its byte is read unchecked. `size` is 1 before any early
// return, so callers' loops advance over malformed bytes too.
int32_t PxUnicodeUtil::decodeAt(std::string_view s, size_t pos, size_t& size) noexcept {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(pos);
  size = 1;
  int need = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? (c < 0xF0 ? 2 : -1) : c >= 0xC2 ? (c < 0xE0 ? 1 : -1) : 0;
  if (need <= 0) return c;  // ASCII, or a byte that starts no sequence
  if (pos + size_t(need) >= s.size()) return c;  // cut off at the end
  // Keeps the lead byte's payload bits: E2 82 AC has need 2, so the mask is 0x0F and cp goes 0x2,
  // 0x82, 0x20AC.
  int32_t cp = c & (0x3F >> need);
  for (int i = 1; i <= need; ++i) {
    unsigned char n = b(pos + size_t(i));
    if ((n & 0xC0) != 0x80) return c;
    cp = (cp << 6) | (n & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point are not sequences.
  if ((need == 2 && cp < 0x800) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return c;
  size = size_t(need) + 1;
  return cp;
}

void PxUnicodeUtil::appendCodePoint(std::string& out, int32_t cp) {
  if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

int32_t PxUnicodeUtil::uLength(std::string_view text) {
  int32_t n = 0;
  for (size_t pos = 0, size = 0; pos < text.size(); pos += size) {
    decodeAt(text, pos, size);
    ++n;
  }
  return n;
}

std::optional<int32_t> PxUnicodeUtil::uCharCodeAt(std::string_view text, int32_t index) {
  if (index < 0) return std::nullopt;
  int32_t i = 0;
  for (size_t pos = 0, size = 0; pos < text.size(); pos += size, ++i) {
    int32_t cp = decodeAt(text, pos, size);
    if (i == index) return cp;
  }
  return std::nullopt;
}

std::string PxUnicodeUtil::uSub(std::string_view text, int32_t start, int32_t length) {
  int32_t total = uLength(text);
  if (start < 0) {
    start += total;
    if (start < 0) start = 0;
  }
  // The total is added whatever the start is: for "hello", start 1 and length -1 give length 4,
  // hence "ello".
  if (length < 0) length += total;
  if (length <= 0 || start >= total) return std::string();
  size_t from = text.size(), to = text.size();
  int32_t i = 0;
  for (size_t pos = 0, size = 0; pos < text.size(); pos += size, ++i) {
    decodeAt(text, pos, size);
    if (i == start) from = pos;
    // The sum is taken in 64 bits because start + length could overflow an int32_t.
    if (int64_t(i) == int64_t(start) + length) {  // a length up to the largest int is "to the end"
      to = pos;
      break;
    }
  }
  return std::string(text.substr(from, to - from));
}

bool PxUnicodeUtil::uEquals(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // Two absent texts are equal; an absent and an empty one are not.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

}  // namespace pixie

using pixie::PxUnicodeUtil;

RT_STATIC_REFLECT(PxUnicodeUtil, "pixie.util.PxUnicodeUtil") {
  c.staticMethod("uLength", [](const std::string& t) { return PxUnicodeUtil::uLength(t); })
      .staticMethod("uCharCodeAt", [](const std::string& t, int32_t i) { return PxUnicodeUtil::uCharCodeAt(t, i); })
      .staticMethod("uSub", [](const std::string& t, int32_t s, int32_t l) { return PxUnicodeUtil::uSub(t, s, l); })
      .staticMethod("uEquals", &PxUnicodeUtil::uEquals);
}
