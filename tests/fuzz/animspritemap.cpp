// The sprite maps of an export and the other atlas descriptions read from
// text: a sprite-map JSON, packer JSON and Sparrow XML, each over a small
// image. Any text gives frames or nothing, with its faults logged.
// fuzz-libs: pxanimate
#include <cstddef>
#include <cstdint>
#include <string>

#include "pixie/graphics/PxGraphicCache.h"
#include "prism/display/BitmapData.h"
#include "pxanimate/frames/PxAnimateFrames.h"
#include "FuzzSupport.h"
#include "runtime/json/Json.h"
#include "runtime/xml/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = pxanimate::PxAnimateFrames::withoutBOM(fuzz::text(data, size));
  // A fresh image each time, so that no collection found on a cached one hides the reading.
  auto image = [] { return rt::Value(rt::make<prism::BitmapData>(16, 16, true, 0xFF808080)); };
  rt::Value doc;
  if (rt::Json::tryParse(text, doc)) {
    pxanimate::PxAnimateFrames::fromAnimateAtlas(doc, image());
    pxanimate::PxAnimateFrames::fromJson(doc, image());
  }
  pxanimate::PxAnimateFrames::fromEdgeAnimate(text, image());
  rt::Ref<rt::Xml> xml;
  if (fuzz::attempt([&] { xml = rt::Xml::parse(text); })) pxanimate::PxAnimateFrames::fromSparrow(rt::Value(xml), image());
  pixie::PxGraphicCache::reset();
  return 0;
}
