// PxGraphicCache: the key-to-graphic map behind the graphic cache front end
// (PxG.bitmap), with the asset look-ups the graphic constructors make.
//
// It holds exactly the cache operations that graphics and frame collections
// call: adding and finding graphics, key generation, and the removals by use
// count and at a state switch. The front end forwards to it, so there is one
// map in the program. Asset ids are looked up among the program's built-in
// resources (keel::Resources) until the asset store is wired in here; no
// path from content ever reaches the file system through this class.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/display/BitmapData.h"
#include "runtime/Value.h"

namespace pixie {

class PxGraphic;

class PX_PIXIE_API PxGraphicCache {
 public:
  PxGraphicCache() = delete;

  static std::map<std::string, rt::Ref<PxGraphic>>& map();
  static int32_t& lastUniqueKeyIndex();

  // A graphic source: a PxGraphic, a BitmapData, or anything else read as an asset id.
  static rt::Ref<PxGraphic> add(const rt::Value& source, bool unique = false,
                                std::optional<std::string> key = std::nullopt);
  static rt::Ref<PxGraphic> create(int32_t width, int32_t height, uint32_t color, bool unique = false,
                                   std::optional<std::string> key = std::nullopt);
  static rt::Ref<PxGraphic> get(const std::string& key);
  static bool checkCache(const std::string& key);
  static rt::Ref<PxGraphic> addGraphic(rt::Ref<PxGraphic> graphic);
  static std::optional<std::string> findKeyForBitmap(const prism::BitmapData* bitmap);
  static std::string generateKey(const std::optional<std::string>& systemKey, const std::optional<std::string>& userKey,
                                 bool unique = false);
  static std::string getUniqueKey(const std::optional<std::string>& baseKey = std::nullopt);
  static std::string getKeyWithSpacesAndBorders(const std::string& key, PxBasePoint* frameSize = nullptr,
                                                PxBasePoint* frameSpacing = nullptr, PxBasePoint* frameBorder = nullptr,
                                                PxRect* region = nullptr);
  // Both leave a graphic that something still draws while a script's code
  // runs (keptWhileDrawn).
  static void remove(rt::Ref<PxGraphic> graphic);
  static void removeByKey(const std::optional<std::string>& key);
  static void removeKey(const std::optional<std::string>& key);
  static void removeIfNoUse(rt::Ref<PxGraphic> graphic);
  // At a state switch: every graphic that is not persistent and has no user.
  static void clearCache();
  // Every graphic, whatever its use.
  static void reset();

  // Asset look-ups.
  // Whether the code that runs now is a script's (not the program's own).
  static bool scriptCodeRuns();
  // Whether `graphic` stays although asked to go: a script lets go only of
  // what nothing draws any more (use count 0). The script is told; the
  // program's own removals are never held.
  static bool keptWhileDrawn(const PxGraphic& graphic);

  static bool assetExists(const std::string& id);
  static rt::Ref<prism::BitmapData> assetBitmap(const std::string& id);
  static std::optional<std::string> assetText(const std::string& id);
};

}  // namespace pixie
