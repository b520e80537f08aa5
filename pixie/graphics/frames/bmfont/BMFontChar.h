// BMFontChar: one glyph of a bitmap font: where it lies on its page, where it
// is drawn relative to the pen and how far the pen then moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "runtime/Object.h"

namespace rt {
class BytesInput;
}

namespace pixie {

class BMFontXml;

class PX_PIXIE_API BMFontChar : public rt::Object {
  RT_CLASS(BMFontChar, rt::Object)

 public:
  BMFontChar(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xoffset, int32_t yoffset,
             int32_t xadvance, int32_t page, int32_t chnl, std::optional<std::string> letter = std::nullopt)
      : id(id),
        x(x),
        y(y),
        width(width),
        height(height),
        xoffset(xoffset),
        yoffset(yoffset),
        xadvance(xadvance),
        page(page),
        chnl(chnl),
        letter(std::move(letter)) {}

  int32_t id;
  int32_t x, y;
  int32_t width, height;
  int32_t xoffset, yoffset;
  int32_t xadvance;
  int32_t page;
  int32_t chnl;
  std::optional<std::string> letter;

  static rt::Ref<BMFontChar> fromText(const std::string& attributes);
  static rt::Ref<BMFontChar> fromXml(const BMFontXml& xml);
  static rt::Ref<rt::Array> listFromXml(const BMFontXml& xml);
  // Records of 20 bytes up to the block size.
  static rt::Ref<rt::Array> listFromBytes(rt::BytesInput& input);
};

}  // namespace pixie
