// PxTextFormatRange: one format over the characters start .. end (end
// excluded) of a text sprite; -1 keeps the text field's special meanings
// (from the start; one character; to the end).
#pragma once

#include <cstdint>

#include "pixie/text/PxTextFormat.h"
#include "pixie/util/helpers/PxRange.h"

namespace pixie {

class PX_PIXIE_API PxTextFormatRange : public rt::Object {
  RT_CLASS(PxTextFormatRange, rt::Object)

 public:
  PxTextFormatRange() = default;
  PxTextFormatRange(rt::Ref<PxTextFormat> format, int32_t start, int32_t end);

  rt::Ref<PxRange> range;
  rt::Ref<PxTextFormat> format;

  int32_t start() const { return range->start.asInt(); }
  int32_t end() const { return range->end.asInt(); }
  void setStart(int32_t v) { range->start = rt::Value(v); }
  void setEnd(int32_t v) { range->end = rt::Value(v); }
};

}  // namespace pixie
