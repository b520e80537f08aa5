#include "pixie/system/frontEnds/BitmapFrontEnd.h"

#include "pixie/graphics/PxGraphicCache.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

void BitmapFrontEnd::clearCache() {
  ++clearCount;
  PxGraphicCache::clearCache();
}

void BitmapFrontEnd::reset() {
  keys.clear();
  PxGraphicCache::reset();
}

std::string BitmapFrontEnd::getUniqueKey(const std::string& base) {
  std::string key = base;
  for (int32_t i = 1; keys.count(key); ++i) key = base + std::to_string(i);
  keys.insert(key);
  return key;
}

}  // namespace pixie

using pixie::BitmapFrontEnd;

RT_REFLECT(BitmapFrontEnd, "pixie.system.frontEnds.BitmapFrontEnd") {
  c.method("clearCache", &BitmapFrontEnd::clearCache)
      .method("reset", &BitmapFrontEnd::reset)
      .method("onContext", &BitmapFrontEnd::onContext)
      .method("getUniqueKey", &BitmapFrontEnd::getUniqueKey, {rt::Value("pixel")});
}
