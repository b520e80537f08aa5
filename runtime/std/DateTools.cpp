#include "runtime/std/DateTools.h"

#include <cmath>
#include <ctime>

#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"

namespace rt {

std::string DateTools::format(const Date& d, std::string_view fmt) {
  std::time_t t = std::time_t(std::floor(d.getTime() / 1000.0));
  std::tm local{};
  localtime_r(&t, &local);
  static constexpr std::string_view kKnown = "YymdeHIklMSpaAbBjuwCDFTRs";
  std::string out;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%' || i + 1 >= fmt.size()) {
      out += fmt[i];
      continue;
    }
    char spec = fmt[++i];
    if (spec == '%') {
      out += '%';
    } else if (kKnown.find(spec) != std::string_view::npos) {
      char pattern[3] = {'%', spec, 0};
      char buf[64];
      size_t n = std::strftime(buf, sizeof buf, pattern, &local);
      out.append(buf, n);
    } else {
      out += '%';
      out += spec;
    }
  }
  return out;
}

int32_t DateTools::getMonthDays(const Date& d) {
  static const int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int32_t m = d.getMonth(), y = d.getFullYear();
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 1 && leap ? 29 : days[m];
}

RT_STATIC_REFLECT(DateTools, "DateTools") {
  c.staticMethod("format", [](Ref<Date> d, const std::string& f) {
     if (!d) throw NullReference();
     return DateTools::format(*d, f);
   })
      .staticMethod("delta", [](Ref<Date> d, double ms) {
        if (!d) throw NullReference();
        return Date::fromTime(d->getTime() + ms);
      })
      .staticMethod("getMonthDays", [](Ref<Date> d) {
        if (!d) throw NullReference();
        return DateTools::getMonthDays(*d);
      })
      .staticMethod("seconds", [](double n) { return n * 1000.0; })
      .staticMethod("minutes", [](double n) { return n * 60000.0; })
      .staticMethod("hours", [](double n) { return n * 3600000.0; })
      .staticMethod("days", [](double n) { return n * 86400000.0; })
      .staticMethod("parse", [](double t) {
        double s = t / 1000, m = s / 60, h = m / 60;
        return record({{"ms", Value(std::fmod(t, 1000.0))}, {"seconds", Value(int32_t(std::fmod(s, 60)))},
                       {"minutes", Value(int32_t(std::fmod(m, 60)))}, {"hours", Value(int32_t(std::fmod(h, 24)))},
                       {"days", Value(int32_t(h / 24))}});
      })
      .staticMethod("make", [](Value o) {
        return o.get("ms").toFloat() + 1000.0 * (o.get("seconds").toFloat() +
                                                 60.0 * (o.get("minutes").toFloat() +
                                                         60.0 * (o.get("hours").toFloat() + 24.0 * o.get("days").toFloat())));
      });
}

}  // namespace rt
