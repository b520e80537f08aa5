/*
 * Reads the font-wide values from attribute text, an XML element or a binary block and gathers
 * them in one record. The text and XML readers share their defaults, except that XML asks for the
 * line height without offering one. The binary reader has no defaults: its block has a fixed
 * layout, so it checks the size first and then takes the fields strictly in order.
 */
#include "pixie/graphics/frames/bmfont/BMFontCommon.h"

#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "pixie/graphics/frames/bmfont/BMFontXml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/io/BytesInput.h"

namespace pixie {

rt::Ref<BMFontCommon> BMFontCommon::fromText(const std::string& attributes) {
  // A missing line height or base stays -1, so it can be told from a real 0. The page scale starts
  // at 1 rather than 0.
  int32_t lineHeight = -1, base = -1, scaleW = 1, scaleH = 1, pages = 0;
  int32_t alphaChnl = 0, redChnl = 0, greenChnl = 0, blueChnl = 0;
  bool packed = false;
  BMFontUtil::forEachAttribute(attributes, [&](const std::string& key, const std::string& value) {
    // This attribute is a flag and goes through readFlag, so it is handled before the lookup that
    // yields only integer fields.
    if (key == "packed") {
      packed = BMFontUtil::readFlag(value);
      return;
    }
    int32_t* field = key == "lineHeight"  ? &lineHeight
                     : key == "base"      ? &base
                     : key == "scaleW"    ? &scaleW
                     : key == "scaleH"    ? &scaleH
                     : key == "pages"     ? &pages
                     : key == "alphaChnl" ? &alphaChnl
                     : key == "redChnl"   ? &redChnl
                     : key == "greenChnl" ? &greenChnl
                     : key == "blueChnl"  ? &blueChnl
                                          : nullptr;
    // An unknown key leaves the pointer null and is dropped without a log entry, unlike in the
    // glyph and page readers.
    if (field) *field = BMFontUtil::readInt(value);
  });
  return rt::make<BMFontCommon>(lineHeight, base, scaleW, scaleH, pages, packed, alphaChnl, redChnl, greenChnl,
                                blueChnl);
}

rt::Ref<BMFontCommon> BMFontCommon::fromXml(const BMFontXml& xml) {
  rt::Ref<AttribAccess> a = xml.att();
  // The only attribute here requested without a fallback; the others name the value to use when
  // they are absent.
  int32_t lineHeight = a->int_("lineHeight");
  int32_t base = a->intWarn("base", -1);
  int32_t scaleW = a->intWarn("scaleW", 1);
  int32_t scaleH = a->intWarn("scaleH", 1);
  int32_t pages = a->intSafe("pages", 0);
  bool packed = a->boolSafe("packed", false);
  int32_t alphaChnl = a->intSafe("alphaChnl", 0);
  int32_t redChnl = a->intSafe("redChnl", 0);
  int32_t greenChnl = a->intSafe("greenChnl", 0);
  int32_t blueChnl = a->intSafe("blueChnl", 0);
  return rt::make<BMFontCommon>(lineHeight, base, scaleW, scaleH, pages, packed, alphaChnl, redChnl, greenChnl,
                                blueChnl);
}

rt::Ref<BMFontCommon> BMFontCommon::fromBytes(rt::BytesInput& input) {
  int32_t blockSize = input.readInt32();
  // The size must match exactly because the reads below are fixed: five 16-bit values make 10
  // bytes, the flag byte 1 and the four channel bytes 4, together 15. With another size they would
  // end short of the block's end or run past it, and the next block would be read from the wrong
  // place.
  if (blockSize != 15)
    throw rt::Exception("Invalid block size for common block. Expected 15 got " + std::to_string(blockSize));
  // Each value goes into a local first, since C++ does not fix the order in which call arguments
  // are evaluated; reads placed directly in the constructor call could swap fields.
  int32_t lineHeight = input.readUInt16();
  int32_t base = input.readUInt16();
  int32_t scaleW = input.readUInt16();
  int32_t scaleH = input.readUInt16();
  int32_t pages = input.readUInt16();
  bool packed = (input.readByte() & 0x02) != 0;
  int32_t alphaChnl = input.readByte();
  int32_t redChnl = input.readByte();
  int32_t greenChnl = input.readByte();
  int32_t blueChnl = input.readByte();
  return rt::make<BMFontCommon>(lineHeight, base, scaleW, scaleH, pages, packed, alphaChnl, redChnl, greenChnl,
                                blueChnl);
}

}  // namespace pixie

using pixie::BMFontCommon;

// The readers that take references are wrapped in lambdas taking pointers, with rt::given passing
// the object on. The constructor types must stay in the order of the C++ constructor, because nine
// of the ten are the same integer type and a swap among those would still compile.
RT_REFLECT(BMFontCommon, "pixie.graphics.frames.bmfont.BMFontCommon") {
  c.field("lineHeight", &BMFontCommon::lineHeight)
      .field("base", &BMFontCommon::base)
      .field("scaleW", &BMFontCommon::scaleW)
      .field("scaleH", &BMFontCommon::scaleH)
      .field("pages", &BMFontCommon::pages)
      .field("packed", &BMFontCommon::packed)
      .field("alphaChnl", &BMFontCommon::alphaChnl)
      .field("redChnl", &BMFontCommon::redChnl)
      .field("greenChnl", &BMFontCommon::greenChnl)
      .field("blueChnl", &BMFontCommon::blueChnl)
      .staticMethod("fromText", &BMFontCommon::fromText)
      .staticMethod("fromXml", [](pixie::BMFontXml* xml) { return BMFontCommon::fromXml(rt::given(xml, "font XML")); })
      .staticMethod("fromBytes", [](rt::BytesInput* in) { return BMFontCommon::fromBytes(rt::given(in, "byte input")); })
      .constructor<int32_t, int32_t, int32_t, int32_t, int32_t, bool, int32_t, int32_t, int32_t, int32_t>();
}
