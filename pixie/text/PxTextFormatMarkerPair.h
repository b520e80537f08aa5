// PxTextFormatMarkerPair: a markup rule for PxText::applyMarkup: the text
// between two occurrences of `marker` takes `format`.
#pragma once

#include <string>

#include "pixie/text/PxTextFormat.h"

namespace pixie {

class PX_PIXIE_API PxTextFormatMarkerPair : public rt::Object {
  RT_CLASS(PxTextFormatMarkerPair, rt::Object)

 public:
  PxTextFormatMarkerPair() = default;
  PxTextFormatMarkerPair(rt::Ref<PxTextFormat> format, std::optional<std::string> marker)
      : format(std::move(format)), marker(std::move(marker)) {}

  rt::Ref<PxTextFormat> format;
  std::optional<std::string> marker;
};

}  // namespace pixie
