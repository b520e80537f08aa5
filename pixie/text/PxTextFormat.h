// PxTextFormat: how a stretch of a text sprite's text differs from the text's
// own format: colour, bold, italic, underline (unset values leave the text's
// own), plus the colour of the stretch's shadow or outline copies.
#pragma once

#include <cstdint>
#include <optional>

#include "prism/text/TextFormat.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxTextFormat : public rt::Object {
  RT_CLASS(PxTextFormat, rt::Object)

 public:
  explicit PxTextFormat(std::optional<int32_t> fontColor = std::nullopt, std::optional<bool> bold = std::nullopt,
                        std::optional<bool> italic = std::nullopt, std::optional<int32_t> borderColor = std::nullopt,
                        std::optional<bool> underline = std::nullopt);

  rt::Ref<prism::TextFormat> format;
  int32_t borderColor = 0;

  std::optional<int32_t> get_leading() const;
  int32_t set_leading(int32_t value);
};

}  // namespace pixie
