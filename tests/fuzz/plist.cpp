// The property-list reader: any text is read into records, lists and values
// or fails with an rt::Exception; what is read goes through the Starling and
// Cocos2D frame readers.
// fuzz-libs: pxanimate
#include <cstddef>
#include <cstdint>
#include <string>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "prism/display/BitmapData.h"
#include "pxanimate/frames/PropertyList.h"
#include "pxanimate/frames/PxAnimateFrames.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  rt::Ref<rt::Record> list;
  if (!fuzz::attempt([&] { list = pxanimate::PropertyList::parse(fuzz::text(data, size)); })) return 0;
  fuzz::require(list != nullptr, "a property list read into nothing");
  rt::Value frames = list->get("frames");
  if (!frames.isRecord()) return 0;
  auto g = pixie::PxGraphic::fromBitmapData(rt::make<prism::BitmapData>(16, 16, true, 0), true, std::nullopt, false);
  auto target = rt::make<pixie::PxAtlasFrames>(g);
  for (const auto& [name, desc] : frames.asRecord()->fields()) {
    pxanimate::PxAnimateFrames::starlingHelper(name, desc, target);
    pxanimate::PxAnimateFrames::cocosHelper(name, desc, target);
  }
  target->destroy();
  g->destroy();
  return 0;
}
