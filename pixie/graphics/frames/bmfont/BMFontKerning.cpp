/*
 * Builds kerning pairs from attribute text, an XML element or a binary block of fixed-size
 * records. Each path yields two character ids and an amount, and the ids are not checked against
 * the font's glyphs. Text tolerates absent attributes, whereas XML requests its three without a
 * fallback.
 */
#include "pixie/graphics/frames/bmfont/BMFontKerning.h"

#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "pixie/graphics/frames/bmfont/BMFontXml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/io/BytesInput.h"

namespace pixie {

rt::Ref<BMFontKerning> BMFontKerning::fromText(const std::string& attributes) {
  // An id of -1 marks a side of the pair that the text did not give.
  int32_t first = -1, second = -1, amount = -1;
  BMFontUtil::forEachAttribute(attributes, [&](const std::string& key, const std::string& value) {
    // Other keys are ignored without a log entry.
    if (key == "first") first = BMFontUtil::readInt(value);
    else if (key == "second") second = BMFontUtil::readInt(value);
    else if (key == "amount") amount = BMFontUtil::readInt(value);
  });
  return rt::make<BMFontKerning>(first, second, amount);
}

rt::Ref<BMFontKerning> BMFontKerning::fromXml(const BMFontXml& xml) {
  rt::Ref<AttribAccess> a = xml.att();
  int32_t first = a->int_("first");
  int32_t second = a->int_("second");
  return rt::make<BMFontKerning>(first, second, a->int_("amount"));
}

rt::Ref<rt::Array> BMFontKerning::listFromXml(const BMFontXml& xml) {
  return bmfont::readChildren<BMFontKerning>(xml, "kerning");
}

rt::Ref<rt::Array> BMFontKerning::listFromBytes(rt::BytesInput& input) {
  // Two 4-byte ids and a 2-byte amount make the 10 bytes of a record, so a 30-byte block holds 3
  // pairs; changing a read means changing this number.
  return BMFontUtil::readRecords(input, 10, [&input] {
    int32_t first = input.readInt32();
    int32_t second = input.readInt32();
    // Only this last read may sit inside the call, since the two before it are already done. It is
    // signed, so 0xFFFF pulls the pair together by 1.
    return rt::make<BMFontKerning>(first, second, input.readInt16());
  });
}

}  // namespace pixie

using pixie::BMFontKerning;

RT_REFLECT(BMFontKerning, "pixie.graphics.frames.bmfont.BMFontKerning") {
  c.field("first", &BMFontKerning::first)
      .field("second", &BMFontKerning::second)
      .field("amount", &BMFontKerning::amount)
      .staticMethod("fromText", &BMFontKerning::fromText)
      .staticMethod("fromXml", [](pixie::BMFontXml* xml) { return BMFontKerning::fromXml(rt::given(xml, "font XML")); })
      .staticMethod("listFromXml", [](pixie::BMFontXml* xml) { return BMFontKerning::listFromXml(rt::given(xml, "font XML")); })
      .staticMethod("listFromBytes", [](rt::BytesInput* in) { return BMFontKerning::listFromBytes(rt::given(in, "byte input")); })
      .constructor<int32_t, int32_t, int32_t>({rt::Value(-1), rt::Value(-1), rt::Value(0)});
}
