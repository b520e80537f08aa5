// The sprite maps of an export and the other atlas descriptions read from
// text: a sprite-map JSON, packer JSON and Sparrow XML, each over a small
// image. Any text gives frames or nothing, with its faults logged.
// fuzz-libs: game
#include <cstddef>
#include <cstdint>
#include <string>

#include "pixie/graphics/PxGraphicCache.h"
#include "prism/display/BitmapData.h"
#include "pxanimate/frames/PxAnimateFrames.h"
#include "runtime/Exception.h"
#include "runtime/Runtime.h"
#include "runtime/json/Json.h"
#include "runtime/xml/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (rt::Runtime::init(), true);
  (void)ready;
  const std::string text = pxanimate::PxAnimateFrames::withoutBOM(std::string(reinterpret_cast<const char*>(data), size));
  // A fresh image each time, so that no collection found on a cached one hides the reading.
  auto image = [] { return rt::Value(rt::make<prism::BitmapData>(16, 16, true, 0xFF808080)); };
  rt::Value doc;
  if (rt::Json::tryParse(text, doc)) {
    pxanimate::PxAnimateFrames::fromAnimateAtlas(doc, image());
    pxanimate::PxAnimateFrames::fromJson(doc, image());
  }
  pxanimate::PxAnimateFrames::fromEdgeAnimate(text, image());
  try {
    pxanimate::PxAnimateFrames::fromSparrow(rt::Value(rt::Xml::parse(text)), image());
  } catch (const rt::Exception&) {
  }
  pixie::PxGraphicCache::reset();
  return 0;
}
