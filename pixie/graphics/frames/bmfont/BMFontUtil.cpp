#include "pixie/graphics/frames/bmfont/BMFontUtil.h"

#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/regex/EReg.h"
#include "runtime/text/Utf8.h"

namespace pixie {

rt::EReg& BMFontUtil::attFinder() {
  static rt::Ref<rt::EReg> finder = rt::make<rt::EReg>(R"((\w+?)=("?)(.*?)\2(?=\s|$))", "");
  return *finder;
}

void BMFontUtil::forEachAttribute(const std::string& text,
                                  const std::function<void(const std::string&, const std::string&)>& each) {
  rt::EReg& finder = attFinder();
  // The finder reads `text` in place; it forgets it on the way out, however the
  // scan ends, so a later look at its groups never reads a text that is gone.
  struct Forget {
    rt::EReg& finder;
    ~Forget() { finder.match(std::string_view()); }
  } forget{finder};
  size_t pos = 0;
  while (finder.matchIn(text, pos)) {
    rt::EReg::Pos found = finder.matchedPos();
    std::string key = finder.matched(1).value_or("");
    std::string value = finder.matched(3).value_or("");
    size_t next = size_t(found.pos) + size_t(found.len);
    if (next == pos) throw rt::Exception("Error parsing text: " + text);
    pos = next;
    each(key, value);
  }
}

int32_t BMFontUtil::readInt(std::string_view text) { return rt::number::parseInt(text).value_or(0); }

std::string BMFontUtil::decodeUtf8(std::string_view bytes) {
  if (rt::utf8::isValid(bytes)) return std::string(bytes);
  std::string out;
  for (size_t pos = 0; pos < bytes.size();) rt::utf8::append(out, rt::utf8::decode(bytes, pos));
  return out;
}

}  // namespace pixie

using pixie::BMFontUtil;

RT_STATIC_REFLECT(BMFontUtil, "pixie.graphics.frames.bmfont.BMFontUtil") {
  c.staticProperty("attFinder", [] { return rt::Ref<rt::EReg>(&BMFontUtil::attFinder()); }, nullptr)
      .staticMethod("forEachAttribute",
                    [](const std::string& text, std::function<void(std::string, std::string)> each) {
                      BMFontUtil::forEachAttribute(text, [&](const std::string& k, const std::string& v) {
                        if (each) each(k, v);
                      });
                    });
}
