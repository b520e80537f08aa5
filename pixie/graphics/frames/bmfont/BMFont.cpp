/*
 * Reads a bitmap font descriptor in text, XML or binary form into one BMFont. parse asks guessType
 * which form the data has and gets back an enum value that carries both the form and the payload
 * to read, then calls the reader for that form. A string may be the descriptor itself or the name
 * of an asset that holds it. Each reader splits its input into parts and leaves their fields to
 * the BMFontInfo, BMFontCommon, BMFontPage, BMFontChar and BMFontKerning classes.
 */
#include "pixie/graphics/frames/bmfont/BMFont.h"

#include <string_view>

#include "pixie/graphics/frames/bmfont/BMFontChar.h"
#include "pixie/graphics/frames/bmfont/BMFontCommon.h"
#include "pixie/graphics/frames/bmfont/BMFontInfo.h"
#include "pixie/graphics/frames/bmfont/BMFontKerning.h"
#include "pixie/graphics/frames/bmfont/BMFontPage.h"
#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "pixie/graphics/frames/bmfont/BMFontXml.h"
#include "pixie/util/PxEngineLog.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/PathGate.h"
#include "runtime/io/BytesInput.h"

namespace pixie {

BMFont::BMFont(rt::Ref<BMFontInfo> info, rt::Ref<BMFontCommon> common, rt::Ref<rt::Array> pages,
               rt::Ref<rt::Array> chars, rt::Ref<rt::Array> kerning)
    : info(std::move(info)),
      common(std::move(common)),
      pages(std::move(pages)),
      chars(std::move(chars)),
      kerning(std::move(kerning)) {}

rt::EnumInfo& BMFont::fileTypeInfo() {
  static rt::EnumInfo* e = [] {
    // Each kind takes one parameter, the payload. The order of the names must follow
    // BMFont::FileType, because fileType creates values by that number and parse switches on the
    // index. The object is built on the first call and kept for the rest of the run.
    auto* info = new rt::EnumInfo("pixie.graphics.frames.bmfont.BMFontFileType", {{"TEXT", 1}, {"XML", 1}, {"BINARY", 1}});
    info->pin();
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

namespace {
// Known by name from the start, before any font is read.
[[maybe_unused]] const bool kFileTypeKnown = (BMFont::fileTypeInfo(), true);
}  // namespace

// ---- Detection ---------------------------------------------------------------

namespace {

rt::Ref<rt::EnumValue> fileType(BMFont::FileType type, rt::Value payload) {
  return BMFont::fileTypeInfo().create(type, {std::move(payload)});
}

// Bytes can arrive as a bytes value or as an object; the result is null for anything else, which
// guessType uses to move on to its next test.
rt::Ref<rt::Bytes> asBytes(const rt::Value& v) {
  if (v.isBytes()) return rt::Ref<rt::Bytes>(v.asBytes());
  return rt::Ref<rt::Bytes>(v.objectAs<rt::Bytes>());
}

rt::Ref<rt::EnumValue> detectFromBytes(rt::Ref<rt::Bytes> bytes) {
  // The binary mark is tested before the bytes are turned into a string, so binary data does not
  // reach the XML parser.
  if (BMFont::isValidBytes(*bytes)) return fileType(BMFont::BINARY, rt::Value(bytes));
  return BMFont::detectFromText(bytes->toString());
}

// A whole descriptor is never looked up as an asset name.
bool mayNameAnAsset(const std::string& text) {
  return !text.empty() && text.size() <= 1024 && text.find_first_of("\n\r") == std::string::npos;
}

// A script's asset name meets the path gate as every by-name loader's
// does: a refused asset answers as a missing one, and its name is then the
// descriptor itself.
bool assetReadable(const std::string& id) {
  return !rt::PathGate::scriptRunning() || rt::PathGate::allows(prism::Assets::getPath(id));
}

}  // namespace

bool BMFont::isValidBytes(const rt::Bytes& bytes) {
  // The size test comes first so that shorter data is not read past its end. fromBytes demands the
  // same three bytes.
  return bytes.size() >= 3 && bytes.data[0] == 66 && bytes.data[1] == 77 && bytes.data[2] == 70;
}

// A parse error becomes null because, for detectFromText, it only means that the text is not XML.
rt::Ref<rt::Xml> BMFont::safeParseXML(const std::string& text) {
  try {
    return rt::Xml::parse(text);
  } catch (const std::exception&) {
    return nullptr;
  }
}

rt::Ref<rt::EnumValue> BMFont::detectFromText(const std::string& text) {
  // Parsing alone is not enough: text without any element is treated as the plain text form.
  if (rt::Ref<rt::Xml> doc = safeParseXML(text))
    if (rt::Ref<rt::Xml> element = doc->firstElement()) return fileType(XML, rt::Value(element));
  return fileType(TEXT, rt::Value(text));
}

rt::Ref<rt::EnumValue> BMFont::guessType(const rt::Value& data) {
  // The first element inside the given node is used, so the caller passes the document and not the
  // font element. If there is none, fromXml reports it.
  if (rt::Xml* node = data.objectAs<rt::Xml>()) return fileType(XML, rt::Value(node->firstElement()));
  if (rt::Ref<rt::Bytes> bytes = asBytes(data)) return detectFromBytes(bytes);
  if (data.isString()) {
    const std::string& text = data.asString();
    // The cheap name test runs first, so a long or multi-line descriptor does not reach the asset
    // lookup. A string that fails any of the three tests is read as the descriptor.
    if (mayNameAnAsset(text) && prism::Assets::exists(text) && assetReadable(text)) {
      // Bytes are asked for first so that a binary font can be recognised; an asset without bytes
      // is read as text.
      rt::Ref<rt::Bytes> bytes = prism::Assets::getBytes(text);
      if (!bytes) return detectFromText(prism::Assets::getText(text).value_or(""));
      return detectFromBytes(bytes);
    }
    return detectFromText(text);
  }
  throw rt::Exception("Invalid PxAngelCodeAsset: " + data.toString());
}

rt::Ref<BMFont> BMFont::parse(const rt::Value& data) {
  rt::Ref<rt::EnumValue> type = guessType(data);
  // This refers into the enum value, so type has to stay alive while the payload is read.
  const rt::Value& payload = type->params[0];
  switch (type->index) {
    case TEXT: return fromText(payload.asString());
    case XML: return fromXml(rt::Ref<rt::Xml>(payload.objectAs<rt::Xml>()));
    default: return fromBytes(asBytes(payload));
  }
}

// ---- Text form ---------------------------------------------------------------

rt::Ref<BMFont> BMFont::fromText(const std::string& text) {
  // Both stay null if the text has no such line, while pages and chars are then empty arrays.
  rt::Ref<BMFontInfo> info;
  rt::Ref<BMFontCommon> common;
  auto pages = rt::make<rt::Array>();
  auto chars = rt::make<rt::Array>();
  auto kerning = rt::make<rt::Array>();
  std::string_view rest(text);
  while (!rest.empty()) {
    // Lines end in "\n" or "\r\n"; a lone "\r" stays part of its line.
    size_t end = rest.find('\n');
    // On the last line without a newline, end is npos and substr takes everything that remains.
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
    size_t space = line.find(' ');
    if (line.empty() || space == std::string_view::npos) continue;
    // Tags are compared whole, so a count line such as "chars count=95" is not mistaken for a
    // "char" line and is skipped.
    std::string_view tag = line.substr(0, space);
    std::string attributes(line.substr(space + 1));
    if (tag == "info") info = BMFontInfo::fromText(attributes);
    else if (tag == "common") common = BMFontCommon::fromText(attributes);
    else if (tag == "page") pages->push(rt::Value(BMFontPage::fromText(attributes)));
    else if (tag == "char") chars->push(rt::Value(BMFontChar::fromText(attributes)));
    else if (tag == "kerning") kerning->push(rt::Value(BMFontKerning::fromText(attributes)));
  }
  // No kerning is stored as null, not as an empty array, which agrees with the XML and binary
  // readers when that part is absent.
  return rt::make<BMFont>(info, common, pages, chars, kerning->items.empty() ? nullptr : kerning);
}

// ---- XML form ----------------------------------------------------------------

rt::Ref<BMFont> BMFont::fromXml(rt::Ref<rt::Xml> element) {
  if (!element) throw rt::Exception("Invalid PxAngelCodeAsset: the XML holds no element to read");
  auto xml = rt::make<BMFontXml>(element);
  rt::Ref<NodeAccess> node = xml->node();
  rt::Ref<BMFontInfo> info = BMFontInfo::fromXml(*node->get("info"));
  rt::Ref<BMFontCommon> common = BMFontCommon::fromXml(*node->get("common"));
  rt::Ref<rt::Array> pages = BMFontPage::listFromXml(*node->get("pages"));
  rt::Ref<rt::Array> chars = BMFontChar::listFromXml(*node->get("chars"));
  rt::Ref<rt::Array> kerning;
  // Kerning is the only part that is tested for first; the other four nodes are fetched without
  // asking.
  if (xml->hasNode("kernings")) kerning = BMFontKerning::listFromXml(*node->get("kernings"));
  return rt::make<BMFont>(info, common, pages, chars, kerning);
}

// ---- Binary form -------------------------------------------------------------

rt::Ref<BMFont> BMFont::fromBytes(rt::Ref<rt::Bytes> bytes) {
  if (!bytes) throw rt::NullReference();
  rt::BytesInput input(bytes);
  // The mark is checked again although guessType has seen it, because this reader can also be
  // called directly. Reading it also moves the input on to the version byte.
  for (int32_t expected : {66, 77, 70}) {
    int32_t found = input.readByte();
    if (found != expected)
      throw rt::Exception("Invalid binary .fnt file. Found " + std::to_string(found) + ", expected " +
                          std::to_string(expected));
  }
  // An older version only causes a warning, and reading goes on.
  if (input.readByte() < 3)
    engineLog::warn("The BMFont parser is made to work on files with version 3. Using earlier versions can cause issues!");
  rt::Ref<BMFontInfo> info;
  rt::Ref<BMFontCommon> common;
  // These stay null when their block is missing, unlike in the text form, where pages and chars
  // always exist.
  rt::Ref<rt::Array> pages, chars, kerning;
  // One byte gives the block type and the matching reader then consumes the block, so each reader
  // must stop exactly at the next type byte. Blocks may come in any order, and a repeated one
  // replaces the earlier result.
  while (input.get_position() < input.get_length()) {
    switch (input.readByte()) {
      case 1: info = BMFontInfo::fromBytes(input); break;
      case 2: common = BMFontCommon::fromBytes(input); break;
      case 3: pages = BMFontPage::listFromBytes(input); break;
      case 4: chars = BMFontChar::listFromBytes(input); break;
      case 5: kerning = BMFontKerning::listFromBytes(input); break;
      default: break;  // not a block: the next byte is read as a type
    }
  }
  return rt::make<BMFont>(info, common, pages, chars, kerning);
}

}  // namespace pixie

using pixie::BMFont;

RT_REFLECT(BMFont, "pixie.graphics.frames.bmfont.BMFont") {
  using List = rt::Ref<rt::Array>;
  c.field("info", &BMFont::info)
      .field("common", &BMFont::common)
      .field("pages", &BMFont::pages)
      .field("chars", &BMFont::chars)
      .field("kerning", &BMFont::kerning)
      .staticMethod("parse", &BMFont::parse)
      .staticMethod("guessType", &BMFont::guessType)
      .staticMethod("detectFromText", &BMFont::detectFromText)
      .staticMethod("isValidBytes", [](rt::Value b) {
        // The C++ method takes a reference, so the value is unwrapped here and anything that is
        // not bytes answers false.
        rt::Ref<rt::Bytes> bytes = b.isBytes() ? rt::Ref<rt::Bytes>(b.asBytes()) : nullptr;
        return bytes && BMFont::isValidBytes(*bytes);
      })
      .staticMethod("safeParseXML", &BMFont::safeParseXML)
      .staticMethod("fromText", &BMFont::fromText)
      .staticMethod("fromXml", &BMFont::fromXml)
      .staticMethod("fromBytes", [](rt::Value b) {
        // A value that is not bytes becomes null, which fromBytes turns into a NullReference.
        return BMFont::fromBytes(b.isBytes() ? rt::Ref<rt::Bytes>(b.asBytes()) : nullptr);
      })
      .constructor<rt::Ref<pixie::BMFontInfo>, rt::Ref<pixie::BMFontCommon>, List, List, List>({rt::Value()});
}
