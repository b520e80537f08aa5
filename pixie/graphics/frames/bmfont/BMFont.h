// BMFont: an AngelCode bitmap-font descriptor read into plain records, from
// any of its three forms (text lines, XML, binary "BMF"), the form told from
// the content. Nothing here draws glyphs or checks the records against each
// other; reader errors are raised and no partly read font is returned.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Enum.h"
#include "runtime/Object.h"
#include "runtime/xml/Xml.h"

namespace pixie {

class BMFontInfo;
class BMFontCommon;

class PX_PIXIE_API BMFont : public rt::Object {
  RT_CLASS(BMFont, rt::Object)

 public:
  BMFont(rt::Ref<BMFontInfo> info, rt::Ref<BMFontCommon> common, rt::Ref<rt::Array> pages, rt::Ref<rt::Array> chars,
         rt::Ref<rt::Array> kerning = nullptr);

  rt::Ref<BMFontInfo> info;
  rt::Ref<BMFontCommon> common;
  rt::Ref<rt::Array> pages;    // of BMFontPage
  rt::Ref<rt::Array> chars;    // of BMFontChar
  rt::Ref<rt::Array> kerning;  // of BMFontKerning, or null

  // An XML node, a byte buffer, or a text (an asset name or the descriptor).
  static rt::Ref<BMFont> parse(const rt::Value& data);
  // The detected form: TEXT(text), XML(element) or BINARY(bytes).
  static rt::Ref<rt::EnumValue> guessType(const rt::Value& data);
  static rt::Ref<rt::EnumValue> detectFromText(const std::string& text);
  static bool isValidBytes(const rt::Bytes& bytes);
  // The parsed document, or null when the text is not well-formed XML.
  static rt::Ref<rt::Xml> safeParseXML(const std::string& text);

  static rt::Ref<BMFont> fromText(const std::string& text);
  static rt::Ref<BMFont> fromXml(rt::Ref<rt::Xml> element);
  static rt::Ref<BMFont> fromBytes(rt::Ref<rt::Bytes> bytes);

  // The form cases, in this order.
  enum FileType : int32_t { TEXT = 0, XML = 1, BINARY = 2 };
  static rt::EnumInfo& fileTypeInfo();
};

}  // namespace pixie
