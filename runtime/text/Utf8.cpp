/*
 * Steps through UTF-8 text one code point at a time and writes code points back as bytes.
 * Counting, indexing, slicing and checking all call decode in a loop and let it move their byte
 * offset, so they agree on where a code point ends, broken bytes included. Nothing is cached:
 * finding an index walks from the start of the text, so asking for one index after another takes
 * quadratic time.
 */
#include "runtime/text/Utf8.h"

namespace rt::utf8 {

// `pos` must be below s.size(), since the first byte is read before any check. The bytes E2 82 AC
// give extra = 2, and cp goes from 2 to 0x82 to 0x20AC.
char32_t decode(std::string_view s, size_t& pos) noexcept {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || pos + size_t(extra) >= s.size() + (extra == 0)) {
    ++pos;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char cc = byte(pos + size_t(i));
    if ((cc & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3f);
  }
  // A longer form than the value needs, or a value past U+10FFFF, is no
  // character: like any other broken byte it reads as one replacement.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || cp > 0x10FFFF) {
    ++pos;
    return 0xFFFD;
  }
  pos += size_t(extra) + 1;
  return cp;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) out += char(cp);
  else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x110000) {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3f));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  } else {
    // U+FFFD takes the three-byte branch, so this recursion is one level deep.
    append(out, 0xFFFD);
  }
}

std::string fromCodePoint(char32_t cp) {
  std::string s;
  append(s, cp);
  return s;
}

size_t length(std::string_view s) noexcept {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size(); ++n) decode(s, pos);
  return n;
}

size_t offsetOf(std::string_view s, size_t index) noexcept {
  size_t pos = 0;
  for (size_t i = 0; i < index && pos < s.size(); ++i) decode(s, pos);
  return pos;
}

int32_t codeAt(std::string_view s, size_t index) noexcept {
  size_t pos = offsetOf(s, index);
  if (pos >= s.size()) return -1;
  return int32_t(decode(s, pos));
}

std::string_view sub(std::string_view s, size_t start, size_t len) noexcept {
  size_t a = offsetOf(s, start);
  size_t b = a;
  for (size_t i = 0; i < len && b < s.size(); ++i) decode(s, b);
  return s.substr(a, b - a);
}

bool isValid(std::string_view s) noexcept {
  for (size_t pos = 0; pos < s.size();) {
    size_t before = pos;
    char32_t cp = decode(s, pos);
    // A broken byte moves `pos` by one, a U+FFFD really written in the text (EF BF BD) by three.
    if (cp == 0xFFFD && !(pos - before == 3 && s.substr(before, 3) == "\xEF\xBF\xBD")) return false;
    // decode lets surrogates through, so they are refused here.
    if (cp >= 0xD800 && cp < 0xE000) return false;
  }
  return true;
}

}  // namespace rt::utf8
