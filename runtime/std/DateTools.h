// DateTools: date arithmetic and formatting, as scripts call it.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Object.h"
#include "runtime/time/Date.h"

namespace rt {

class PX_RUNTIME_API DateTools {
  RT_STATIC_CLASS(DateTools)

 public:
  // strftime-style: %Y %y %m %d %e %H %I %k %l %M %S %p %a %A %b %B %j %u %w %C
  // %D %F %T %R %s %%; any other "%x" is written as it stands.
  static std::string format(const Date& d, std::string_view fmt);
  static int32_t getMonthDays(const Date& d);
};

}  // namespace rt
