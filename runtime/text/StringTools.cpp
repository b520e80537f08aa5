#include "runtime/text/StringTools.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {
bool blank(char c) { return c == ' ' || (c >= 9 && c <= 13); }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool StringTools::isSpace(std::string_view s, int32_t pos) noexcept {
  return pos >= 0 && size_t(pos) < s.size() && blank(s[size_t(pos)]);
}

std::string StringTools::ltrim(std::string_view s) {
  size_t a = 0;
  while (a < s.size() && blank(s[a])) ++a;
  return std::string(s.substr(a));
}

std::string StringTools::rtrim(std::string_view s) {
  size_t b = s.size();
  while (b > 0 && blank(s[b - 1])) --b;
  return std::string(s.substr(0, b));
}

std::string StringTools::trim(std::string_view s) { return ltrim(rtrim(s)); }

size_t StringTools::find(std::string_view s, std::string_view sub, size_t from) noexcept {
  if (from > s.size()) return std::string_view::npos;
  if (sub.empty()) return from;
  // The C library's search is linear whatever the texts (two-way matching).
  const void* at = ::memmem(s.data() + from, s.size() - from, sub.data(), sub.size());
  return at ? size_t(static_cast<const char*>(at) - s.data()) : std::string_view::npos;
}

size_t StringTools::findLast(std::string_view s, std::string_view sub, size_t from) {
  // A short `sub` costs the plain search little at each place.
  constexpr size_t kLongSub = 256;
  if (sub.size() < kLongSub) return s.rfind(sub, from);
  if (sub.size() > s.size()) return std::string_view::npos;
  const size_t last = std::min(from, s.size() - sub.size());  // the last place a match may start
  // The first match in the reversed texts is the last one in them.
  const std::string window(s.rend() - std::ptrdiff_t(last + sub.size()), s.rend());
  const std::string reversed(sub.rbegin(), sub.rend());
  const size_t at = find(window, reversed);
  return at == std::string_view::npos ? at : last - at;
}

namespace {

// The bytes a replacement makes: when each match grows, the result is the
// number of matches times the growth past the text, which a script's two
// texts of a megabyte each make a terabyte; refused up front past what the
// script's mod has room for (outside a script's code nothing is asked).
void admitReplaced(std::string_view s, std::string_view sub, std::string_view by) {
  if (!ScriptAccount::running() || by.size() <= sub.size()) return;
  size_t matches = 0;
  if (sub.empty()) {
    for (size_t pos = 0; pos < s.size(); ++matches) utf8::decode(s, pos);
    matches = matches ? matches - 1 : 0;
  } else {
    for (size_t at = StringTools::find(s, sub); at != std::string_view::npos;
         at = StringTools::find(s, sub, at + sub.size()))
      ++matches;
  }
  const size_t growth = by.size() - sub.size();
  const size_t bytes = matches > (SIZE_MAX - s.size()) / growth ? SIZE_MAX : s.size() + matches * growth;
  ScriptAccount::admitBuilt(bytes, "StringTools.replace");
}

}  // namespace

std::string StringTools::replace(std::string_view s, std::string_view sub, std::string_view by) {
  admitReplaced(s, sub, by);
  std::string out;
  if (sub.empty()) {
    for (size_t pos = 0; pos < s.size();) {
      size_t start = pos;
      utf8::decode(s, pos);
      if (start) out += by;
      out += s.substr(start, pos - start);
    }
    return out;
  }
  size_t from = 0;
  for (size_t at; (at = find(s, sub, from)) != std::string_view::npos; from = at + sub.size()) {
    out += s.substr(from, at - from);
    out += by;
  }
  out += s.substr(from);
  return out;
}

namespace {

// Whole copies of `c`, as many as cover `missing` bytes (the last may pass
// them); refused up front when a script asks for more than its mod has room for.
std::string padding(std::string_view c, int64_t missing, std::string_view what) {
  std::string pad;
  if (c.empty() || missing <= 0) return pad;
  const int64_t copies = (missing + int64_t(c.size()) - 1) / int64_t(c.size());
  ScriptAccount::admitBuilt(size_t(copies) * c.size(), what);
  pad.reserve(size_t(copies) * c.size());
  for (int64_t i = 0; i < copies; ++i) pad.append(c);
  return pad;
}

}  // namespace

std::string StringTools::lpad(std::string_view s, std::string_view c, int32_t l) {
  return padding(c, int64_t(l) - int64_t(s.size()), "StringTools.lpad") + std::string(s);
}

std::string StringTools::rpad(std::string_view s, std::string_view c, int32_t l) {
  return std::string(s) + padding(c, int64_t(l) - int64_t(s.size()), "StringTools.rpad");
}

std::string StringTools::hex(int32_t n, int32_t digits) {
  static const char* hexDigits = "0123456789ABCDEF";
  uint32_t u = uint32_t(n);
  char buf[8];
  size_t used = 0;
  do {
    buf[sizeof buf - ++used] = hexDigits[u & 15];
    u >>= 4;
  } while (u);
  return padding("0", int64_t(digits) - int64_t(used), "StringTools.hex") +
         std::string(buf + sizeof buf - used, used);
}

std::string StringTools::urlEncode(std::string_view s) {
  static const char* hexDigits = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                std::string_view("!'()*-._").find(ch) != std::string_view::npos;
    if (keep) out += ch;
    else {
      out += '%';
      out += hexDigits[c >> 4];
      out += hexDigits[c & 15];
    }
  }
  return out;
}

std::string StringTools::urlDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string StringTools::htmlEscape(std::string_view s, bool quotes) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += quotes ? "&quot;" : "\""; break;
      case '\'': out += quotes ? "&#039;" : "'"; break;
      default: out += c;
    }
  }
  return out;
}

std::string StringTools::htmlUnescape(std::string_view s) {
  std::string out = replace(s, "&gt;", ">");
  out = replace(out, "&lt;", "<");
  out = replace(out, "&quot;", "\"");
  out = replace(out, "&#039;", "'");
  return replace(out, "&amp;", "&");
}

namespace {

// Each piece of a split is a text of its own and, for the caller, a value:
// a text of a hundred megabytes cut into its characters comes to gigabytes
// before the script holds any of it. Refused up front past what the
// script's mod has room for.
void admitPieces(std::string_view s, std::string_view sep) {
  // A short text (a property path, say) has no room to ask for.
  if (s.size() < 4096 || !ScriptAccount::running()) return;
  size_t pieces = 1;
  if (sep.empty()) {
    pieces = 0;
    for (size_t pos = 0; pos < s.size(); ++pieces) utf8::decode(s, pos);
  } else {
    for (size_t at = StringTools::find(s, sep); at != std::string_view::npos;
         at = StringTools::find(s, sep, at + sep.size()))
      ++pieces;
  }
  constexpr size_t kPerPiece = sizeof(std::string) + 64;  // the text, and the value made of it
  ScriptAccount::admitBuilt(s.size() + pieces * kPerPiece, "StringTools.split");
}

}  // namespace

std::vector<std::string> StringTools::split(std::string_view s, std::string_view sep) {
  admitPieces(s, sep);
  std::vector<std::string> out;
  if (sep.empty()) {
    for (size_t pos = 0; pos < s.size();) {
      size_t start = pos;
      utf8::decode(s, pos);
      out.emplace_back(s.substr(start, pos - start));
    }
    return out;
  }
  size_t from = 0;
  for (size_t at; (at = find(s, sep, from)) != std::string_view::npos; from = at + sep.size())
    out.emplace_back(s.substr(from, at - from));
  out.emplace_back(s.substr(from));
  return out;
}

std::string StringTools::join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string StringTools::toUpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

std::string StringTools::toLowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

int32_t StringTools::fastCodeAt(std::string_view s, int32_t index) noexcept {
  if (index < 0 || size_t(index) >= s.size()) return -1;
  return static_cast<unsigned char>(s[size_t(index)]);
}

RT_STATIC_REFLECT(StringTools, "StringTools") {
  using S = const std::string&;
  c.staticMethod("isSpace", [](S s, int32_t pos) { return StringTools::isSpace(s, pos); })
      .staticMethod("ltrim", [](S s) { return StringTools::ltrim(s); })
      .staticMethod("rtrim", [](S s) { return StringTools::rtrim(s); })
      .staticMethod("trim", [](S s) { return StringTools::trim(s); })
      .staticMethod("startsWith", [](S s, S start) { return StringTools::startsWith(s, start); })
      .staticMethod("endsWith", [](S s, S end) { return StringTools::endsWith(s, end); })
      .staticMethod("contains", [](S s, S value) { return StringTools::contains(s, value); })
      .staticMethod("replace", [](S s, S sub, S by) { return StringTools::replace(s, sub, by); })
      .staticMethod("lpad", [](S s, S ch, int32_t l) { return StringTools::lpad(s, ch, l); })
      .staticMethod("rpad", [](S s, S ch, int32_t l) { return StringTools::rpad(s, ch, l); })
      .staticMethod("hex", [](int32_t n, std::optional<int32_t> digits) { return StringTools::hex(n, digits.value_or(0)); })
      .staticMethod("urlEncode", [](S s) { return StringTools::urlEncode(s); })
      .staticMethod("urlDecode", [](S s) { return StringTools::urlDecode(s); })
      .staticMethod("htmlEscape", [](S s, std::optional<bool> q) { return StringTools::htmlEscape(s, q.value_or(false)); })
      .staticMethod("htmlUnescape", [](S s) { return StringTools::htmlUnescape(s); })
      .staticMethod("fastCodeAt", [](S s, int32_t i) { return StringTools::fastCodeAt(s, i); })
      .staticMethod("isEof", [](int32_t c) { return c < 0; });
}

}  // namespace rt
