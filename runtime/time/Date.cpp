#include "runtime/time/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "runtime/Exception.h"

namespace rt {

namespace {
Date::Parts fromTm(const std::tm& t) { return {t.tm_year + 1900, t.tm_mon, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, t.tm_sec}; }
std::time_t seconds(double ms) { return std::time_t(std::floor(ms / 1000.0)); }

double localToMs(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t min, int32_t sec) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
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

Ref<Date> Date::fromString(std::string_view s) {
  std::string text(s);
  int y, mo, d, h, mi, se;
  char tail;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &tail) == 6)
    return make<Date>(y, mo - 1, d, h, mi, se);
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &mo, &d, &tail) == 3) return make<Date>(y, mo - 1, d, 0, 0, 0);
  if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &mi, &se, &tail) == 3)
    return make<Date>(((h * 60.0 + mi) * 60.0 + se) * 1000.0);
  throw Exception("Invalid date format : " + text);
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
  return int32_t(-out.tm_gmtoff / 60);
}

std::string Date::toString() const {
  Parts p = local();
  char buf[40];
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
