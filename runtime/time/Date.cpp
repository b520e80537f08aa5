/*
 * Converts between a count of milliseconds and calendar fields. Fields and dated text go in
 * through mktime as local time, while a time alone is counted straight from the epoch. Each
 * calendar getter converts the stored count afresh through local() or utc(), so there are no
 * cached fields to keep in step. The calendar side works in whole seconds; the milliseconds show
 * only in getTime.
 */
#include "runtime/time/Date.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace rt {

namespace {
Date::Parts fromTm(const std::tm& t) {
  return {int32_t(int64_t(t.tm_year) + 1900), t.tm_mon, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, t.tm_sec};
}
// A time that is not finite, or past what the clock functions take, reads as the epoch.
std::time_t seconds(double ms) {
  // Rounding down matters before 1970: -1 ms becomes second -1, which is 23:59:59 UTC on 31
  // December 1969, where cutting off the fraction would give the epoch itself.
  const double s = std::floor(ms / 1000.0);
  return std::isfinite(s) && std::abs(s) < 1e15 ? std::time_t(s) : 0;
}

double localToMs(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t min, int32_t sec) {
  // Below this, year - 1900 would overflow. The NaN returned instead reads as the epoch in
  // seconds().
  if (year < INT32_MIN + 1900) return std::nan("");
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  // A negative value leaves it to mktime to work out whether summer time applies on that date.
  t.tm_isdst = -1;
  return double(std::mktime(&t)) * 1000.0;
}
}  // namespace


Date::Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t min, int32_t sec)
    : ms_(localToMs(year, month, day, hour, min, sec)) {}

Ref<Date> Date::now() {
  using namespace std::chrono;
  return make<Date>(double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()));
}

namespace {

// Reads "Y-M-D h:m:s", "Y-M-D" or "h:m:s": each field an optionally signed
// decimal after optional white space, white space allowed between the date
// and the time, and nothing after the last field. A field outside the 32-bit
// range makes the text invalid rather than wrapping.
class DateText {
 public:
  explicit DateText(std::string_view s) : s_(s) {}
  // Takes one separator per field, with 0 after the last, and `out` needs room for as many
  // numbers. On failure the fields read so far stay written.
  bool fields(std::initializer_list<char> separators, int32_t* out) {
    size_t i = 0;
    for (char sep : separators) {
      if (!field(out[i++])) return false;
      if (sep == ' ') {
        while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
      } else if (sep && (p_ >= s_.size() || s_[p_++] != sep)) {
        return false;
      }
    }
    return p_ == s_.size();
  }

 private:
  bool field(int32_t& out) {
    while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
    bool negative = false;
    // The separator before this field is already consumed, so a second "-" is a sign: "2024--1-02"
    // reads month -1.
    if (p_ < s_.size() && (s_[p_] == '-' || s_[p_] == '+')) negative = s_[p_++] == '-';
    const size_t from = p_;
    int64_t v = 0;
    while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') {
      v = v * 10 + (s_[p_++] - '0');
      // Checking after every digit keeps `v` far from 64-bit overflow however long the number is.
      // The limit is one past INT32_MAX because -2147483648 is valid; the check after the loop
      // refuses the same digits without a minus.
      if (v > int64_t(INT32_MAX) + 1) return false;
    }
    if (p_ == from || (!negative && v > INT32_MAX)) return false;
    out = int32_t(negative ? -v : v);
    return true;
  }
  std::string_view s_;
  size_t p_ = 0;
};

}  // namespace

Ref<Date> Date::fromString(std::string_view s) {
  int32_t f[6] = {};
  // Each attempt starts a new reader at offset 0, and as fields() must use up the whole text, at
  // most one form matches. Written months count from 1: "2024-03-05" passes month 2.
  if (DateText(s).fields({'-', '-', ' ', ':', ':', 0}, f)) return make<Date>(f[0], f[1] - 1, f[2], f[3], f[4], f[5]);
  if (DateText(s).fields({'-', '-', 0}, f)) return make<Date>(f[0], f[1] - 1, f[2], 0, 0, 0);
  // "01:30:00" gives 5400 seconds, so 5400000 ms. The 60.0 makes the sum a double, which large
  // fields cannot overflow as they would an int32_t.
  if (DateText(s).fields({':', ':', 0}, f)) return make<Date>(((f[0] * 60.0 + f[1]) * 60.0 + f[2]) * 1000.0);
  throw Exception("Invalid date format : " + std::string(s));
}

Date::Parts Date::local() const {
  std::time_t t = seconds(ms_);
  std::tm out{};
  localtime_r(&t, &out);
  return fromTm(out);
}

Date::Parts Date::utc() const {
  std::time_t t = seconds(ms_);
  std::tm out{};
  gmtime_r(&t, &out);
  return fromTm(out);
}

int32_t Date::getTimezoneOffset() const {
  std::time_t t = seconds(ms_);
  std::tm out{};
  localtime_r(&t, &out);
  // tm_gmtoff is seconds east of UTC at this very instant, summer time included: 7200 gives -120.
  return int32_t(-out.tm_gmtoff / 60);
}

std::string Date::toString() const {
  Parts p = local();
  char buf[40];
  // The month goes back to counting from 1, so fromString can read the text; milliseconds are
  // dropped.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month + 1, p.day, p.hour, p.min, p.sec);
  return buf;
}

RT_REFLECT(Date, "Date") {
  c.method("getTime", &Date::getTime)
      .method("getFullYear", &Date::getFullYear)
      .method("getMonth", &Date::getMonth)
      .method("getDate", &Date::getDate)
      .method("getDay", &Date::getDay)
      .method("getHours", &Date::getHours)
      .method("getMinutes", &Date::getMinutes)
      .method("getSeconds", &Date::getSeconds)
      .method("getUTCFullYear", &Date::getUTCFullYear)
      .method("getUTCMonth", &Date::getUTCMonth)
      .method("getUTCDate", &Date::getUTCDate)
      .method("getUTCDay", &Date::getUTCDay)
      .method("getUTCHours", &Date::getUTCHours)
      .method("getUTCMinutes", &Date::getUTCMinutes)
      .method("getUTCSeconds", &Date::getUTCSeconds)
      .method("getTimezoneOffset", &Date::getTimezoneOffset)
      .method("toString", &Date::toString)
      .staticMethod("now", &Date::now)
      .staticMethod("fromTime", &Date::fromTime)
      .staticMethod("fromString", [](const std::string& s) { return Date::fromString(s); })
      .constructor<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>();
}

}  // namespace rt
