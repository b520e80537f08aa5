/*
 * Turns one glyph's attributes, an XML element or a binary block into glyph records, each path
 * ending in the same constructor. The text reader starts from defaults and overwrites them as
 * attributes arrive, the XML reader asks for attributes by name, and the binary reader depends
 * purely on the order of its reads. Values are stored as read, with no check of a page number or
 * rectangle against the rest of the font.
 */
#include "pixie/graphics/frames/bmfont/BMFontChar.h"

#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "pixie/graphics/frames/bmfont/BMFontXml.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"
#include "runtime/io/BytesInput.h"

namespace pixie {

rt::Ref<BMFontChar> BMFontChar::fromText(const std::string& attributes) {
  // These values survive for attributes the text leaves out: -1 marks an unset id, position, page
  // or channel, while sizes, offsets and advance fall back to 0.
  int32_t id = -1, x = -1, y = -1, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = -1,
          chnl = -1;
  std::optional<std::string> letter;
  BMFontUtil::forEachAttribute(attributes, [&](const std::string& key, const std::string& value) {
    // The letter is the one attribute kept as text, so it has to leave before the integer lookup
    // below, which would report it as unexpected.
    if (key == "letter") {
      letter = value;
      return;
    }
    // Picks the local to fill by its address, which leaves a single conversion for the integer
    // attributes; an unknown key gives null and is logged instead of stopping the read. A key that
    // comes twice overwrites its earlier value.
    int32_t* field = key == "id"         ? &id
                     : key == "x"        ? &x
                     : key == "y"        ? &y
                     : key == "width"    ? &width
                     : key == "height"   ? &height
                     : key == "xoffset"  ? &xoffset
                     : key == "yoffset"  ? &yoffset
                     : key == "xadvance" ? &xadvance
                     : key == "page"     ? &page
                     : key == "chnl"     ? &chnl
                                         : nullptr;
    if (field) *field = BMFontUtil::readInt(value);
    else engineLog::warn("Unexpected font char attribute: " + key + "=" + value);
  });
  return rt::make<BMFontChar>(id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl, letter);
}

rt::Ref<BMFontChar> BMFontChar::fromXml(const BMFontXml& xml) {
  rt::Ref<AttribAccess> a = xml.att();
  int32_t id = a->int_("id");
  int32_t x = a->int_("x");
  int32_t y = a->int_("y");
  int32_t width = a->int_("width");
  int32_t height = a->int_("height");
  int32_t xoffset = a->intSafe("xoffset", 0);
  int32_t yoffset = a->intSafe("yoffset", 0);
  int32_t xadvance = a->intSafe("xadvance", 0);
  // The fallbacks of -1 match those of fromText, so a glyph without page or channel looks the same
  // from either form.
  int32_t page = a->intWarn("page", -1);
  int32_t chnl = a->intWarn("chnl", -1);
  std::optional<std::string> letter = a->stringSafe("letter", std::nullopt);
  return rt::make<BMFontChar>(id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl, letter);
}

rt::Ref<rt::Array> BMFontChar::listFromXml(const BMFontXml& xml) {
  return bmfont::readChildren<BMFontChar>(xml, "char");
}

rt::Ref<rt::Array> BMFontChar::listFromBytes(rt::BytesInput& input) {
  // The reads must add up to the 20 bytes announced here: 4 for the id, 8 for position and size, 6
  // for offsets and advance, 2 for page and channel. A 60-byte block thus holds 3 glyphs.
  return BMFontUtil::readRecords(input, 20, [&input] {
    int32_t id = input.readInt32();
    int32_t x = input.readUInt16(), y = input.readUInt16();
    int32_t width = input.readUInt16(), height = input.readUInt16();
    // Offsets and advance are read as signed, unlike the fields above: 0xFFFE means -2 here, where
    // an unsigned read would give 65534.
    int32_t xoffset = input.readInt16(), yoffset = input.readInt16(), xadvance = input.readInt16();
    int32_t page = input.readByte(), chnl = input.readByte();
    return rt::make<BMFontChar>(id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl);
  });
}

}  // namespace pixie

using pixie::BMFontChar;

RT_REFLECT(BMFontChar, "pixie.graphics.frames.bmfont.BMFontChar") {
  using I = int32_t;
  c.field("id", &BMFontChar::id)
      .field("x", &BMFontChar::x)
      .field("y", &BMFontChar::y)
      .field("width", &BMFontChar::width)
      .field("height", &BMFontChar::height)
      .field("xoffset", &BMFontChar::xoffset)
      .field("yoffset", &BMFontChar::yoffset)
      .field("xadvance", &BMFontChar::xadvance)
      .field("page", &BMFontChar::page)
      .field("chnl", &BMFontChar::chnl)
      .field("letter", &BMFontChar::letter)
      .staticMethod("fromText", &BMFontChar::fromText)
      .staticMethod("fromXml", [](pixie::BMFontXml* xml) { return BMFontChar::fromXml(rt::given(xml, "font XML")); })
      .staticMethod("listFromXml", [](pixie::BMFontXml* xml) { return BMFontChar::listFromXml(rt::given(xml, "font XML")); })
      .staticMethod("listFromBytes", [](rt::BytesInput* in) { return BMFontChar::listFromBytes(rt::given(in, "byte input")); })
      .constructor<I, I, I, I, I, I, I, I, I, I, std::optional<std::string>>({rt::Value()});
}
