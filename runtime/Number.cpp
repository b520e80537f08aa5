#include "runtime/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace rt::number {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<int32_t> parseInt(std::string_view s) noexcept {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  uint32_t v = 0;
  bool any = false;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && i + 2 < s.size() && hexDigit(s[i + 2]) >= 0) {
    i += 2;
    for (; i < s.size() && hexDigit(s[i]) >= 0; ++i) {
      v = v * 16u + uint32_t(hexDigit(s[i]));
      any = true;
    }
  } else {
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      v = v * 10u + uint32_t(s[i] - '0');
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return static_cast<int32_t>(neg ? 0u - v : v);
}

double parseFloat(std::string_view s) noexcept {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  size_t start = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (!digits) return std::numeric_limits<double>::quiet_NaN();
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      i = j;
    }
  }
  std::string text(s.substr(start, i - start));
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  return std::strtod(text.c_str(), nullptr);
}

std::string toString(double d) {
  // Worked out in a buffer of its own: a number is written many times a frame
  // (counters, status lines) and its text is built with one allocation at most.
  char out[kMaxText];
  return std::string(out, write(d, out));
}

size_t write(double d, char* out) noexcept {
  auto literal = [out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
  };
  if (std::isnan(d)) return literal("NaN");
  if (std::isinf(d)) return literal(d > 0 ? "Infinity" : "-Infinity");
  if (d == 0) return literal(std::signbit(d) ? "-0" : "0");
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, d, std::chars_format::scientific);
  *res.ptr = 0;  // the exponent is read up to here
  // buf: [-]D[.DDD]e[+-]XX
  const char* p = buf;
  const bool neg = *p == '-';
  if (neg) ++p;
  const char* e = std::find(p, static_cast<const char*>(res.ptr), 'e');
  const int exp = std::atoi(e + 1);
  char digits[32];
  size_t nd = 0;
  for (const char* c = p; c < e; ++c)
    if (*c != '.') digits[nd++] = *c;
  // At most a sign, 21 places before the point, the point and 17 digits.
  size_t n = 0;
  auto put = [&](const char* from, size_t count) {
    std::memcpy(out + n, from, count);
    n += count;
  };
  auto zeros = [&](size_t count) {
    std::memset(out + n, '0', count);
    n += count;
  };
  if (neg) out[n++] = '-';
  if (exp >= 21 || exp < -6) {
    put(digits, 1);
    if (nd > 1) {
      out[n++] = '.';
      put(digits + 1, nd - 1);
    }
    put(exp < 0 ? "e-" : "e+", 2);
    const auto x = std::to_chars(out + n, out + kMaxText, std::abs(exp));
    n = size_t(x.ptr - out);
  } else if (exp >= 0) {
    const size_t whole = size_t(exp) + 1;
    if (nd <= whole) {
      put(digits, nd);
      zeros(whole - nd);
    } else {
      put(digits, whole);
      out[n++] = '.';
      put(digits + whole, nd - whole);
    }
  } else {
    put("0.", 2);
    zeros(size_t(-exp - 1));
    put(digits, nd);
  }
  return n;
}

int32_t truncate(double d) noexcept {
  if (!std::isfinite(d)) return 0;
  double t = std::trunc(d);
  if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<int32_t>(t);
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

}  // namespace rt::number
