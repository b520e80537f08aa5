// The AngelCode bitmap-font text reader ("info face=... size=..." lines), and
// its attribute scanner against the pattern it stands for: both must find the
// same keys and values in any text.
#include "FuzzSupport.h"
#include "pixie/graphics/frames/bmfont/BMFont.h"
#include "pixie/graphics/frames/bmfont/BMFontUtil.h"
#include "runtime/regex/EReg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = fuzz::text(data, size);
  fuzz::attempt([&] { (void)pixie::BMFont::fromText(text); });
  if (size > 4096) return 0;  // the pattern itself is slow on long lines
  std::vector<std::string> scanned, matched;
  pixie::BMFontUtil::forEachAttribute(text, [&](const std::string& k, const std::string& v) {
    scanned.push_back(k + "=" + v);
  });
  rt::EReg& pattern = pixie::BMFontUtil::attFinder();
  for (size_t pos = 0; pattern.matchIn(text, pos);) {
    matched.push_back(pattern.matched(1).value_or("") + "=" + pattern.matched(3).value_or(""));
    pos = size_t(pattern.matchedPos().pos + pattern.matchedPos().len);
  }
  pattern.match(std::string_view());
  fuzz::require(scanned == matched, "the attribute scanner and its pattern disagree");
  return 0;
}
