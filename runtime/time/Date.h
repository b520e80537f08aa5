// Date: a point in time, read and written in local time.
//
// Held as milliseconds since 1 January 1970 UTC. The text form is
// "YYYY-MM-DD hh:mm:ss" in local time; fromString reads that form, a date
// alone ("YYYY-MM-DD") or a time alone ("hh:mm:ss", on 1 January 1970 UTC).
// Months count from 0, as scripts expect.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API Date final : public Object {
  RT_CLASS(Date, Object)

 public:
  Date() = default;
  explicit Date(double ms) : ms_(ms) {}
  // Local time; out-of-range parts carry over (month 12 is January of the next year).
  Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t min, int32_t sec);

  static Ref<Date> now();
  static Ref<Date> fromTime(double ms) { return make<Date>(ms); }
  // Throws rt::Exception on a text of none of the three forms.
  static Ref<Date> fromString(std::string_view s);

  double getTime() const noexcept { return ms_; }
  int32_t getFullYear() const { return local().year; }
  int32_t getMonth() const { return local().month; }
  int32_t getDate() const { return local().day; }
  int32_t getDay() const { return local().weekDay; }
  int32_t getHours() const { return local().hour; }
  int32_t getMinutes() const { return local().min; }
  int32_t getSeconds() const { return local().sec; }
  int32_t getUTCFullYear() const { return utc().year; }
  int32_t getUTCMonth() const { return utc().month; }
  int32_t getUTCDate() const { return utc().day; }
  int32_t getUTCDay() const { return utc().weekDay; }
  int32_t getUTCHours() const { return utc().hour; }
  int32_t getUTCMinutes() const { return utc().min; }
  int32_t getUTCSeconds() const { return utc().sec; }
  // Minutes to add to local time to get UTC (negative east of Greenwich).
  int32_t getTimezoneOffset() const;

  std::string toString() const override;

  struct Parts {
    int32_t year, month, day, weekDay, hour, min, sec;
  };

 private:
  Parts local() const;
  Parts utc() const;
  double ms_ = 0;
};

}  // namespace rt
