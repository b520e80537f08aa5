// TextFormat: character and paragraph formatting, every field optional.
//
// An unset field (null from scripts) leaves that aspect as it is when the
// format is applied to text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Value.h"

namespace prism {

class PX_PRISM_API TextFormat : public rt::Object {
  RT_CLASS(TextFormat, rt::Object)

 public:
  TextFormat() = default;
  // The script constructor's order; null leaves a field unset.
  TextFormat(const rt::Value& font, const rt::Value& size, const rt::Value& color, const rt::Value& bold,
             const rt::Value& italic, const rt::Value& underline, const rt::Value& url, const rt::Value& target,
             const rt::Value& align, const rt::Value& leftMargin, const rt::Value& rightMargin,
             const rt::Value& indent, const rt::Value& leading);
  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<uint32_t> color;  // 0xRRGGBB
  std::optional<bool> bold, italic, underline, kerning;
  std::optional<std::string> url, target;
  std::optional<std::string> align;  // "left", "center", "right", "justify", "start", "end"
  std::optional<double> leftMargin, rightMargin, indent, blockIndent, leading, letterSpacing;

  rt::Ref<TextFormat> clone() const { return rt::make<TextFormat>(*this); }
  // Copies the fields `other` sets over this one.
  void merge(const TextFormat& other);
  bool operator==(const TextFormat& o) const;
};

// TextFormatAlign: the alignment names.
class PX_PRISM_API TextFormatAlign {
  RT_STATIC_CLASS(TextFormatAlign)
 public:
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";
  static constexpr const char* JUSTIFY = "justify";
  static constexpr const char* START = "start";
  static constexpr const char* END = "end";
};

}  // namespace prism
