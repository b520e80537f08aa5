// PxGraphic: one cached bitmap, the engine's unit of texture memory.
//
// Graphics are shared by key through the graphic cache: asking twice for the
// same asset, bitmap, class, frame or coloured rectangle gives the same
// graphic unless a unique copy is asked for. Every holder counts itself in
// `useCount` (incrementUseCount when it takes the graphic, decrementUseCount
// once when it lets go). A graphic nobody uses leaves the cache and is
// destroyed at once when it is `destroyOnNoUse` (the default), or at the next
// state switch otherwise; a `persist` graphic stays until removed explicitly.
//
// The graphic owns its bitmap (disposed by destroy) and its shader. It files
// every frame collection cut from its bitmap by kind, so readers of the same
// image find and reuse one; it refers to those collections without owning
// them (destroying the graphic does not destroy them).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pixie/math/PxPoint.h"
#include "prism/display/BitmapData.h"
#include "prism/shaders/GraphicsShader.h"
#include "runtime/Enum.h"
#include "runtime/LiveList.h"

namespace pixie {

class PxFrame;
class PxFramesCollection;
class PxImageFrame;
class PxAtlasFrames;

class PX_PIXIE_API PxGraphic : public rt::Object {
  RT_CLASS(PxGraphic, rt::Object)

 public:
  using Collections = std::vector<rt::Ref<PxFramesCollection>>;

  static bool defaultPersist;

  PxGraphic(std::optional<std::string> key, rt::Ref<prism::BitmapData> bitmap,
            std::optional<bool> persist = std::nullopt);

  std::optional<std::string> key;
  rt::Ref<prism::BitmapData> bitmap;
  int32_t width = 0;
  int32_t height = 0;
  std::optional<std::string> assetsKey;
  // A class whose construction without arguments yields a bitmap.
  rt::ClassInfo* assetsClass = nullptr;
  bool persist = false;
  bool destroyOnNoUse = true;
  bool isDumped = false;
  // The engine shader by default; null once destroyed.
  rt::Ref<prism::GraphicsShader> shader;
  int32_t useCount = 0;
  // The uses scripts' code took by name; a script gives back only those, so
  // it cannot count away the holds of the sprites that draw the graphic.
  int32_t scriptUses = 0;
  rt::Ref<PxImageFrame> imageFrame;
  // Collections by kind (the kind's enum text, e.g. "ATLAS" or "USER(x)"),
  // each list in registration order; a kind is absent until first asked for.
  // Empty and `collectionsGone` after destroy.
  std::map<std::string, Collections> frameCollections;
  rt::LiveList<rt::Ref<rt::EnumValue>> frameCollectionTypes;  // by name the list itself
  bool unique = false;

  // Constructors through the cache (see the .cpp for the key rules).
  static rt::Ref<PxGraphic> fromAssetKey(const std::string& source, bool unique = false,
                                         std::optional<std::string> key = std::nullopt, bool cache = true);
  static rt::Ref<PxGraphic> fromBitmapData(rt::Ref<prism::BitmapData> source, bool unique = false,
                                           std::optional<std::string> key = std::nullopt, bool cache = true);
  static rt::Ref<PxGraphic> fromClass(rt::ClassInfo* source, bool unique = false,
                                      std::optional<std::string> key = std::nullopt, bool cache = true);
  static rt::Ref<PxGraphic> fromFrame(rt::Ref<PxFrame> source, bool unique = false,
                                      std::optional<std::string> key = std::nullopt, bool cache = true);
  static rt::Ref<PxGraphic> fromFrames(rt::Ref<PxFramesCollection> source, bool unique = false,
                                       std::optional<std::string> key = std::nullopt);
  static rt::Ref<PxGraphic> fromGraphic(rt::Ref<PxGraphic> source, bool unique = false,
                                        std::optional<std::string> key = std::nullopt);
  static rt::Ref<PxGraphic> fromRectangle(int32_t width, int32_t height, uint32_t color, bool unique = false,
                                          std::optional<std::string> key = std::nullopt);
  static rt::Ref<PxGraphic> createGraphic(rt::Ref<prism::BitmapData> bitmap, std::optional<std::string> key,
                                          bool unique = false, bool cache = true);
  static rt::Ref<prism::BitmapData> getBitmap(rt::Ref<prism::BitmapData> bitmap, bool unique);

  // Use counting.
  void incrementUseCount() { ++useCount; }
  void decrementUseCount();
  void checkUseCount();
  bool set_destroyOnNoUse(bool value);

  // Collections.
  void addFrameCollection(rt::Ref<PxFramesCollection> collection);
  // The array filed under the kind (made empty on first request). On a
  // destroyed graphic: an empty scratch array that nothing keeps.
  Collections& getFramesCollections(const rt::EnumValue* type);
  rt::Ref<PxImageFrame> get_imageFrame();
  rt::Ref<PxAtlasFrames> get_atlasFrames();
  rt::Ref<PxFrame> getEmptyFrame(PxBasePoint* size);

  // Reloading.
  rt::Ref<prism::BitmapData> getBitmapFromSystem();
  void undump();
  void dump() {}
  void onAssetsReload();
  void onContext();

  rt::Ref<prism::BitmapData> set_bitmap(rt::Ref<prism::BitmapData> value);
  bool get_isLoaded() const;
  bool get_isDestroyed() const { return !shader; }
  bool get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }
  void destroy();

  // True once destroy has dropped the collection map.
  bool collectionsGone = false;

  // The text of the asset error, as logged.
  static std::string missingAssetMessage(const std::string& id);
};

}  // namespace pixie
