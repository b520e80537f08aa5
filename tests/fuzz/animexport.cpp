// The animation document of an export: any text either fails to parse or
// loads into symbols that play and draw without crashing or hanging: frame
// rates, loop modes and matrices of any value, symbols placed inside
// themselves, key frames in any order. The drawing runs without a GPU (the
// camera only collects its pieces).
// fuzz-libs: pxanimate
#include <cstddef>
#include <cstdint>
#include <string>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "FuzzSupport.h"
#include "pxanimate/PxAnimate.h"
#include "runtime/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rt::Ref<pixie::PxCamera> camera = [] {
    fuzz::init();
    auto c = rt::make<pixie::PxCamera>(0, 0, 320, 240, 1);
    pixie::PxG::camera = c;
    pixie::PxCamera::_defaultCameras->items.clear();
    pixie::PxCamera::_defaultCameras->push(rt::Value(c));
    return c;
  }();
  rt::Value doc;
  if (!rt::Json::tryParse(fuzz::text(data, size), doc)) return 0;
  auto sprite = rt::make<pxanimate::PxAnimate>(10, 10);
  auto map = rt::Json::parse(R"({"ATLAS":{"SPRITES":[{"SPRITE":{"name":"a","x":0,"y":0,"w":4,"h":4}}]},"meta":{"image":"x"}})");
  sprite->loadAtlasEx(rt::Value(rt::make<prism::BitmapData>(8, 8, true, 0xFFFFFFFF)), map, doc);
  pxanimate::PxAnim& anim = *sprite->anim;
  anim.play("", true);
  if (anim.symbolDictionary)
    for (const rt::Value& key : anim.symbolDictionary->keys()) {
      anim.addBySymbol("k", key.toString(), 0, false);
      anim.addBySymbolIndices("i", key.toString(), {0, 2, -1, 1000}, 30);
      break;
    }
  for (const char* name : {"k", "i", "test"}) {
    anim.play(name, true, true, 3);
    for (int i = 0; i < 3; ++i) {
      sprite->update(0.05);
      camera->clearDrawStack();
      sprite->draw();
    }
  }
  fuzz::require(anim.frameDelay >= 0 && anim._tick < 1, "playback gathered time it never steps through");
  camera->clearDrawStack();
  sprite->destroy();
  return 0;
}
