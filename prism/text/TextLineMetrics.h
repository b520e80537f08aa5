// TextLineMetrics: the measures of one laid-out line of a text field, in pixels.
#pragma once

#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API TextLineMetrics : public rt::Object {
  RT_CLASS(TextLineMetrics, rt::Object)

 public:
  TextLineMetrics(double x = 0, double width = 0, double height = 0, double ascent = 0, double descent = 0,
                  double leading = 0)
      : x(x), width(width), height(height), ascent(ascent), descent(descent), leading(leading) {}
  double x, width, height, ascent, descent, leading;
};

}  // namespace prism
