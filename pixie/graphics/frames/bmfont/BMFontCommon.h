// BMFontCommon: the values every glyph of a bitmap font shares (line height,
// base line, page size and count, channel use).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace rt {
class BytesInput;
}

namespace pixie {

class BMFontXml;

class PX_PIXIE_API BMFontCommon : public rt::Object {
  RT_CLASS(BMFontCommon, rt::Object)

 public:
  BMFontCommon(int32_t lineHeight, int32_t base, int32_t scaleW, int32_t scaleH, int32_t pages, bool packed,
               int32_t alphaChnl, int32_t redChnl, int32_t greenChnl, int32_t blueChnl)
      : lineHeight(lineHeight),
        base(base),
        scaleW(scaleW),
        scaleH(scaleH),
        pages(pages),
        packed(packed),
        alphaChnl(alphaChnl),
        redChnl(redChnl),
        greenChnl(greenChnl),
        blueChnl(blueChnl) {}

  int32_t lineHeight;
  int32_t base;
  int32_t scaleW;
  int32_t scaleH;
  int32_t pages;
  bool packed;
  int32_t alphaChnl;
  int32_t redChnl;
  int32_t greenChnl;
  int32_t blueChnl;

  static rt::Ref<BMFontCommon> fromText(const std::string& attributes);
  static rt::Ref<BMFontCommon> fromXml(const BMFontXml& xml);
  // Reads the block size (which must be 15), then the block.
  static rt::Ref<BMFontCommon> fromBytes(rt::BytesInput& input);
};

}  // namespace pixie
