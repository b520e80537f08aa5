/*
 * Wraps a text field format whose unset values stay unset, so that they can fall through to the
 * text's own format, and registers it for scripts.
 */
#include "pixie/text/PxTextFormat.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxTextFormat::PxTextFormat(std::optional<int32_t> fontColor, std::optional<bool> bold, std::optional<bool> italic,
                           std::optional<int32_t> borderColor, std::optional<bool> underline)
    : format(rt::make<prism::TextFormat>()), borderColor(borderColor.value_or(0)) {
  // Only the low 24 bits are kept, so 0xFFFF0000 is stored as 0xFF0000. An absent colour is left
  // unset, unlike borderColor, which becomes 0.
  if (fontColor) format->color = uint32_t(*fontColor) & 0xFFFFFFu;
  format->bold = bold;
  format->italic = italic;
  format->underline = underline;
}

std::optional<int32_t> PxTextFormat::get_leading() const {
  if (!format || !format->leading) return std::nullopt;
  return int32_t(*format->leading);
}

int32_t PxTextFormat::set_leading(int32_t value) {
  format->leading = double(value);
  return value;
}

}  // namespace pixie

using pixie::PxTextFormat;

RT_REFLECT(PxTextFormat, "pixie.text.PxTextFormat") {
  c.field("format", &PxTextFormat::format)
      .field("borderColor", &PxTextFormat::borderColor)
      .property("leading", &PxTextFormat::get_leading, &PxTextFormat::set_leading)
      .constructor<std::optional<int32_t>, std::optional<bool>, std::optional<bool>, std::optional<int32_t>,
                   std::optional<bool>>();
}
