// BMFontInfo: how a bitmap font was generated (face, size, styles, padding and
// spacing around the glyphs), with the two small records it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace rt {
class BytesInput;
}

namespace pixie {

class BMFontXml;

class PX_PIXIE_API BMFontPadding : public rt::Object {
  RT_CLASS(BMFontPadding, rt::Object)

 public:
  explicit BMFontPadding(int32_t up = 0, int32_t right = 0, int32_t down = 0, int32_t left = 0)
      : up(up), right(right), down(down), left(left) {}

  int32_t up, right, down, left;

  // "up,right,down,left"; a missing part or one without a number is 0.
  static rt::Ref<BMFontPadding> fromString(const std::string& text);
  static rt::Ref<BMFontPadding> fromBytes(rt::BytesInput& input);
};

class PX_PIXIE_API BMFontSpacing : public rt::Object {
  RT_CLASS(BMFontSpacing, rt::Object)

 public:
  explicit BMFontSpacing(int32_t x = 0, int32_t y = 0) : x(x), y(y) {}

  int32_t x, y;

  static rt::Ref<BMFontSpacing> fromString(const std::string& text);
  static rt::Ref<BMFontSpacing> fromBytes(rt::BytesInput& input);
};

class PX_PIXIE_API BMFontInfo : public rt::Object {
  RT_CLASS(BMFontInfo, rt::Object)

 public:
  BMFontInfo(std::optional<std::string> face, int32_t size, bool bold, bool italic, std::optional<std::string> charset,
             bool unicode, int32_t stretchH, bool smooth, int32_t aa, rt::Ref<BMFontPadding> padding = nullptr,
             rt::Ref<BMFontSpacing> spacing = nullptr, std::optional<int32_t> outline = std::nullopt,
             std::optional<bool> fixedHeight = std::nullopt);

  std::optional<std::string> face;
  int32_t size;
  bool bold;
  bool italic;
  std::optional<std::string> charset;
  bool unicode;
  int32_t stretchH;
  bool smooth;
  int32_t aa;
  rt::Ref<BMFontPadding> padding;
  rt::Ref<BMFontSpacing> spacing;
  int32_t outline = 0;
  bool fixedHeight = false;

  static rt::Ref<BMFontInfo> fromText(const std::string& attributes);
  static rt::Ref<BMFontInfo> fromXml(const BMFontXml& xml);
  // Reads the block size, then the block.
  static rt::Ref<BMFontInfo> fromBytes(rt::BytesInput& input);
};

}  // namespace pixie
