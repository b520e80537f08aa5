// The AngelCode bitmap-font XML reader, and the form detection in front of it.
#include "FuzzSupport.h"
#include "pixie/graphics/frames/bmfont/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = fuzz::text(data, size);
  fuzz::attempt([&] { (void)pixie::BMFont::detectFromText(text); });
  if (rt::Ref<rt::Xml> doc = pixie::BMFont::safeParseXML(text)) fuzz::attempt([&] { (void)pixie::BMFont::fromXml(doc); });
  return 0;
}
