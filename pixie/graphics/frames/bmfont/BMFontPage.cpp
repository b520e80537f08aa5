/*
 * Builds page records, each an id and an image file name, from attribute text, an XML element or a
 * binary block. Text and XML state the id, while the binary block holds only names, so the id
 * there is the name's position in the block. File names are kept as given; nothing is opened or
 * loaded.
 */
#include "pixie/graphics/frames/bmfont/BMFontPage.h"

#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "pixie/graphics/frames/bmfont/BMFontXml.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"
#include "runtime/io/BytesInput.h"

namespace pixie {

rt::Ref<BMFontPage> BMFontPage::fromText(const std::string& attributes) {
  // Without an id attribute the page keeps -1, and without a file attribute it has no name.
  int32_t id = -1;
  std::optional<std::string> file;
  BMFontUtil::forEachAttribute(attributes, [&](const std::string& key, const std::string& value) {
    if (key == "id") id = BMFontUtil::readInt(value);
    else if (key == "file") file = value;
    else engineLog::warn("Unexpected font page attribute: " + key + "=" + value);
  });
  return rt::make<BMFontPage>(id, file);
}

rt::Ref<BMFontPage> BMFontPage::fromXml(const BMFontXml& xml) {
  rt::Ref<AttribAccess> a = xml.att();
  int32_t id = a->int_("id");
  return rt::make<BMFontPage>(id, a->string("file"));
}

rt::Ref<rt::Array> BMFontPage::listFromXml(const BMFontXml& xml) {
  return bmfont::readChildren<BMFontPage>(xml, "page");
}

rt::Ref<rt::Array> BMFontPage::listFromBytes(rt::BytesInput& input) {
  int32_t remaining = input.readInt32();
  auto list = rt::make<rt::Array>();
  // The loop is bounded by bytes, not by a page count; a block size of 0 or less gives an empty
  // list.
  for (int32_t id = 0; remaining > 0; ++id) {
    int32_t start = input.get_position();
    std::string name = BMFontUtil::decodeUtf8(input.readUntil(0));
    list->push(rt::Value(rt::make<BMFontPage>(id, name)));
    // Measures what was really consumed instead of the decoded name's length, which need not match
    // it. With a block size of 12 and two reads of 6 bytes, the count goes 12, 6, 0 and the pages
    // get ids 0 and 1.
    remaining -= input.get_position() - start;
  }
  return list;
}

}  // namespace pixie

using pixie::BMFontPage;

RT_REFLECT(BMFontPage, "pixie.graphics.frames.bmfont.BMFontPage") {
  c.field("id", &BMFontPage::id)
      .field("file", &BMFontPage::file)
      .staticMethod("fromText", &BMFontPage::fromText)
      .staticMethod("fromXml", [](pixie::BMFontXml* xml) { return BMFontPage::fromXml(rt::given(xml, "font XML")); })
      .staticMethod("listFromXml", [](pixie::BMFontXml* xml) { return BMFontPage::listFromXml(rt::given(xml, "font XML")); })
      .staticMethod("listFromBytes", [](rt::BytesInput* in) { return BMFontPage::listFromBytes(rt::given(in, "byte input")); })
      .constructor<int32_t, std::optional<std::string>>();
}
