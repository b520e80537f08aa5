/*
 * Reads the generation settings of a font, with its padding and spacing records, from attribute
 * text, an XML element or a binary block. Text and XML deliver padding and spacing as
 * comma-separated lists, which share one splitter, while the binary form stores a byte for each
 * part. The readers hand their results to the BMFontInfo constructor, which replaces a missing
 * padding or spacing with a zeroed record. The binary reader must consume exactly the announced
 * block size, because the following block starts right after it.
 */
#include "pixie/graphics/frames/bmfont/BMFontInfo.h"

#include <vector>

#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "pixie/graphics/frames/bmfont/BMFontXml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/io/BytesInput.h"
#include "runtime/text/Utf8.h"

namespace pixie {

namespace {

// The first `count` comma-separated parts as integers (0 where missing).
std::vector<int32_t> splitInts(const std::string& text, size_t count) {
  // The result has its full length from the start, so callers may index up to count - 1 however
  // short the text is. With count 4, "1,2" gives 1, 2, 0, 0; with count 2, "1,2,3" gives 1, 2 and
  // the rest is ignored.
  std::vector<int32_t> out(count, 0);
  size_t start = 0;
  // After a trailing comma start equals the text size, which substr still accepts and answers with
  // an empty part. For "5," and count 2, the second round starts at 2, the size of the text.
  for (size_t i = 0; i < count && start <= text.size(); ++i) {
    size_t comma = text.find(',', start);
    size_t end = comma == std::string::npos ? text.size() : comma;
    out[i] = BMFontUtil::readInt(std::string_view(text).substr(start, end - start));
    // Without another comma this was the last part, so the remaining entries keep their 0.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

// The order is up, right, down, left, clockwise from the top, the same as in the binary form:
// "1,2,3,4" gives up 1 and left 4.
rt::Ref<BMFontPadding> BMFontPadding::fromString(const std::string& text) {
  std::vector<int32_t> v = splitInts(text, 4);
  return rt::make<BMFontPadding>(v[0], v[1], v[2], v[3]);
}

rt::Ref<BMFontPadding> BMFontPadding::fromBytes(rt::BytesInput& input) {
  // The declarators of one declaration are evaluated left to right, so the bytes are taken in
  // stored order; as arguments of a single call they would have no fixed order.
  int32_t up = input.readByte(), right = input.readByte(), down = input.readByte(), left = input.readByte();
  return rt::make<BMFontPadding>(up, right, down, left);
}

rt::Ref<BMFontSpacing> BMFontSpacing::fromString(const std::string& text) {
  // The first part is x and the second y, so "2,1" gives x 2 and y 1.
  std::vector<int32_t> v = splitInts(text, 2);
  return rt::make<BMFontSpacing>(v[0], v[1]);
}

rt::Ref<BMFontSpacing> BMFontSpacing::fromBytes(rt::BytesInput& input) {
  int32_t x = input.readByte(), y = input.readByte();
  return rt::make<BMFontSpacing>(x, y);
}

// Keeps padding and spacing non-null after construction: a null argument becomes a new record of
// zeros, so readers of the fields need no null test unless someone assigns null later. An absent
// outline becomes 0 and an absent fixedHeight false. In the initializers, padding and spacing name
// the parameters, not the members.
BMFontInfo::BMFontInfo(std::optional<std::string> face, int32_t size, bool bold, bool italic,
                       std::optional<std::string> charset, bool unicode, int32_t stretchH, bool smooth, int32_t aa,
                       rt::Ref<BMFontPadding> padding, rt::Ref<BMFontSpacing> spacing, std::optional<int32_t> outline,
                       std::optional<bool> fixedHeight)
    : face(std::move(face)),
      size(size),
      bold(bold),
      italic(italic),
      charset(std::move(charset)),
      unicode(unicode),
      stretchH(stretchH),
      smooth(smooth),
      aa(aa),
      padding(padding ? padding : rt::make<BMFontPadding>()),
      spacing(spacing ? spacing : rt::make<BMFontSpacing>()),
      outline(outline.value_or(0)),
      fixedHeight(fixedHeight.value_or(false)) {}

rt::Ref<BMFontInfo> BMFontInfo::fromText(const std::string& attributes) {
  std::optional<std::string> face, charset;
  // Defaults for absent attributes; size -1 marks an unset size, while stretchH 100 and aa 1 are
  // the same fallbacks fromXml uses. Face and charset stay without a value.
  int32_t size = -1, stretchH = 100, aa = 1, outline = 0;
  bool bold = false, italic = false, unicode = false, smooth = false, fixedHeight = false;
  // Left null unless the attribute turns up, in which case fromString fills it; the constructor
  // supplies the zeroed record otherwise.
  rt::Ref<BMFontPadding> padding;
  rt::Ref<BMFontSpacing> spacing;
  BMFontUtil::forEachAttribute(attributes, [&](const std::string& key, const std::string& value) {
    // Keys that match no branch are skipped silently, and a repeated key replaces the earlier
    // value.
    if (key == "face") face = value;
    else if (key == "size") size = BMFontUtil::readInt(value);
    else if (key == "bold") bold = BMFontUtil::readFlag(value);
    else if (key == "italic") italic = BMFontUtil::readFlag(value);
    else if (key == "charset") charset = value;
    else if (key == "unicode") unicode = BMFontUtil::readFlag(value);
    else if (key == "stretchH") stretchH = BMFontUtil::readInt(value);
    else if (key == "smooth") smooth = BMFontUtil::readFlag(value);
    else if (key == "aa") aa = BMFontUtil::readInt(value);
    else if (key == "padding") padding = BMFontPadding::fromString(value);
    else if (key == "spacing") spacing = BMFontSpacing::fromString(value);
    else if (key == "outline") outline = BMFontUtil::readInt(value);
    else if (key == "fixedHeight") fixedHeight = BMFontUtil::readFlag(value);
  });
  return rt::make<BMFontInfo>(face, size, bold, italic, charset, unicode, stretchH, smooth, aa, padding, spacing,
                              outline, fixedHeight);
}

rt::Ref<BMFontInfo> BMFontInfo::fromXml(const BMFontXml& xml) {
  rt::Ref<AttribAccess> a = xml.att();
  // Face and size are requested without a fallback. The optional attributes below name theirs, and
  // the choice between the Safe and Warn accessors is made for each one.
  std::optional<std::string> face = a->string("face");
  int32_t size = a->int_("size");
  bool bold = a->boolSafe("bold", false);
  bool italic = a->boolSafe("italic", false);
  bool smooth = a->boolSafe("smooth", false);
  std::optional<std::string> charset = a->stringWarn("charset", std::nullopt);
  bool unicode = a->boolWarn("unicode", false);
  int32_t stretchH = a->intWarn("stretchH", 100);
  int32_t aa = a->intWarn("aa", 1);
  // XML uses the same splitter as the text form, so a list that is cut short gives zeros for its
  // missing parts here too.
  rt::Ref<BMFontPadding> padding = BMFontPadding::fromString(a->stringWarn("padding", std::nullopt).value_or(""));
  rt::Ref<BMFontSpacing> spacing = BMFontSpacing::fromString(a->stringWarn("spacing", std::nullopt).value_or(""));
  int32_t outline = a->intSafe("outline", 0);
  bool fixedHeight = a->boolSafe("fixedHeight", false);
  return rt::make<BMFontInfo>(face, size, bold, italic, charset, unicode, stretchH, smooth, aa, padding, spacing,
                              outline, fixedHeight);
}

rt::Ref<BMFontInfo> BMFontInfo::fromBytes(rt::BytesInput& input) {
  int32_t blockSize = input.readInt32();
  // Fourteen bytes of fields, then the name and its terminator.
  if (blockSize < 15)
    throw rt::Exception("Invalid block size for info block. Expected at least 15 got " + std::to_string(blockSize));
  // Read as signed, so a negative size survives: 0xFFE0 gives -32, not 65504.
  int32_t size = input.readInt16();
  // One byte carries five switches, unpacked in the constructor call at the end. For example, 0x50
  // is 0x40 plus 0x10, which means unicode and bold, with the others off.
  int32_t flags = input.readByte();
  int32_t charsetCode = input.readByte();
  // Code 0 gives an empty string rather than one holding a NUL character; another code becomes the
  // character with that code point, so 65 gives "A".
  std::string charset = charsetCode == 0 ? std::string() : rt::utf8::fromCodePoint(char32_t(charsetCode));
  int32_t stretchH = input.readUInt16();
  int32_t aa = input.readByte();
  rt::Ref<BMFontPadding> padding = BMFontPadding::fromBytes(input);
  rt::Ref<BMFontSpacing> spacing = BMFontSpacing::fromBytes(input);
  int32_t outline = input.readByte();
  // What is left after the 14 field bytes and the terminator is the name: a block size of 20
  // leaves 5 bytes, enough for "Arial". The length counts bytes, not characters, so decoding has
  // to come after the read.
  std::string face = BMFontUtil::decodeUtf8(input.readString(blockSize - 15));
  // Its value is not used, but skipping the read would leave the input one byte before the next
  // block.
  input.readByte();  // the name's terminator
  // The masks follow the constructor's parameter order, not the order of the bits, so they must
  // move with the parameters if those are rearranged.
  return rt::make<BMFontInfo>(face, size, (flags & 0x10) != 0, (flags & 0x20) != 0, charset, (flags & 0x40) != 0,
                              stretchH, (flags & 0x80) != 0, aa, padding, spacing, outline, (flags & 0x08) != 0);
}

}  // namespace pixie

using pixie::BMFontInfo;
using pixie::BMFontPadding;
using pixie::BMFontSpacing;

// The four zeros repeat the defaults of the C++ constructor and need to change together with them.
RT_REFLECT(BMFontPadding, "pixie.graphics.frames.bmfont.BMFontPadding") {
  c.field("up", &BMFontPadding::up)
      .field("right", &BMFontPadding::right)
      .field("down", &BMFontPadding::down)
      .field("left", &BMFontPadding::left)
      .staticMethod("fromString", &BMFontPadding::fromString)
      .staticMethod("fromBytes", [](rt::BytesInput* in) { return BMFontPadding::fromBytes(rt::given(in, "byte input")); })
      .constructor<int32_t, int32_t, int32_t, int32_t>({rt::Value(0), rt::Value(0), rt::Value(0), rt::Value(0)});
}

RT_REFLECT(BMFontSpacing, "pixie.graphics.frames.bmfont.BMFontSpacing") {
  c.field("x", &BMFontSpacing::x)
      .field("y", &BMFontSpacing::y)
      .staticMethod("fromString", &BMFontSpacing::fromString)
      .staticMethod("fromBytes", [](rt::BytesInput* in) { return BMFontSpacing::fromBytes(rt::given(in, "byte input")); })
      .constructor<int32_t, int32_t>({rt::Value(0), rt::Value(0)});
}

RT_REFLECT(BMFontInfo, "pixie.graphics.frames.bmfont.BMFontInfo") {
  using Text = std::optional<std::string>;
  // An empty value stands in for each of the last four constructor arguments: padding, spacing,
  // outline and fixedHeight. The constructor then turns these into zeroed records, 0 and false.
  const rt::Value none;
  c.field("face", &BMFontInfo::face)
      .field("size", &BMFontInfo::size)
      .field("bold", &BMFontInfo::bold)
      .field("italic", &BMFontInfo::italic)
      .field("charset", &BMFontInfo::charset)
      .field("unicode", &BMFontInfo::unicode)
      .field("stretchH", &BMFontInfo::stretchH)
      .field("smooth", &BMFontInfo::smooth)
      .field("aa", &BMFontInfo::aa)
      .field("padding", &BMFontInfo::padding)
      .field("spacing", &BMFontInfo::spacing)
      .field("outline", &BMFontInfo::outline)
      .field("fixedHeight", &BMFontInfo::fixedHeight)
      .staticMethod("fromText", &BMFontInfo::fromText)
      .staticMethod("fromXml", [](pixie::BMFontXml* xml) { return BMFontInfo::fromXml(rt::given(xml, "font XML")); })
      .staticMethod("fromBytes", [](rt::BytesInput* in) { return BMFontInfo::fromBytes(rt::given(in, "byte input")); })
      .constructor<Text, int32_t, bool, bool, Text, bool, int32_t, bool, int32_t, rt::Ref<BMFontPadding>,
                   rt::Ref<BMFontSpacing>, std::optional<int32_t>, std::optional<bool>>({none, none, none, none});
}
