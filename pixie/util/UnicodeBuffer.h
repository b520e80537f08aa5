// UnicodeBuffer: a text built one code point at a time. Each addChar gives a
// new buffer; the old one keeps its text.
#pragma once

#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API UnicodeBuffer : public rt::Object {
  RT_CLASS(UnicodeBuffer, rt::Object)

 public:
  explicit UnicodeBuffer(std::optional<std::string> text = std::nullopt) : text(text.value_or("")) {}
  rt::Ref<UnicodeBuffer> addChar(int32_t codePoint) const;
  std::string toString() const override { return text; }

  std::string text;
};

}  // namespace pixie
