/*
 * Builds a range whose two ends are boxed as runtime values, which the accessors read back as
 * integers, and registers it for scripts.
 */
#include "pixie/text/PxTextFormatRange.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxTextFormatRange::PxTextFormatRange(rt::Ref<PxTextFormat> format, int32_t start, int32_t end)
    : range(rt::make<PxRange>(rt::Value(start), rt::Value(end))), format(std::move(format)) {}

}  // namespace pixie

using pixie::PxTextFormatRange;

RT_REFLECT(PxTextFormatRange, "pixie.text.PxTextFormatRange") {
  c.field("range", &PxTextFormatRange::range)
      .field("format", &PxTextFormatRange::format)
      .constructor<rt::Ref<pixie::PxTextFormat>, int32_t, int32_t>();
}
