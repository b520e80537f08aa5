// BitmapFrontEnd: the facade's door to the graphic cache: the clear points the
// frame loop calls (state switch, game reset, context loss) and unique keys.
#pragma once

#include <string>
#include <unordered_set>

#include "runtime/Object.h"

namespace pixie {

class BitmapFrontEnd : public rt::Object {
  RT_CLASS(BitmapFrontEnd, rt::Object)

 public:
  // Keys in use; a key is taken by getUniqueKey until the cache is reset.
  std::unordered_set<std::string> keys;
  int32_t clearCount = 0;

  // Both act on the one graphic cache (PxGraphicCache): a state switch drops
  // the graphics that are neither persistent nor in use, a reset all of them.
  void clearCache();
  void reset();
  void onContext() {}
  void onAssetsReload() {}
  // The base, or the base followed by a running number, not yet used.
  std::string getUniqueKey(const std::string& base = "pixel");
};

}  // namespace pixie
