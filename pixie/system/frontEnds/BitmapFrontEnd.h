// BitmapFrontEnd: the engine's graphic cache as the facade publishes it
// (PxG.bitmap). The one key-to-graphic map is PxGraphicCache's; this front end
// adds the clear points the frame loop calls (state switch, game reset,
// context loss, asset reload), the platform asset cache kept in step with it,
// and the shared white pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PxFrame;
class PxGraphic;

class PX_PIXIE_API BitmapFrontEnd : public rt::Object {
  RT_CLASS(BitmapFrontEnd, rt::Object)

 public:
  BitmapFrontEnd();

  // The frame behind `whitePixel` once it was made.
  rt::Ref<PxFrame> _whitePixel;

  // Largest texture edge of the GL context; 0 without one.
  int32_t get_maxTextureSize() const;
  // The frame of a shared, persistent 10 x 10 white graphic, made on first read.
  rt::Ref<PxFrame> get_whitePixel();
  // The counter behind getUniqueKey; shared by every base key, never lowered.
  int32_t get__lastUniqueKeyIndex() const;

  void onAssetsReload(const rt::Value& event = {});
  void onContext();
  void dumpCache();
  void undumpCache();
  bool checkCache(const std::string& key);
  rt::Ref<PxGraphic> create(int32_t width, int32_t height, uint32_t color, bool unique = false,
                            std::optional<std::string> key = std::nullopt);
  // A PxGraphic, a BitmapData, or anything else taken as an asset id.
  rt::Ref<PxGraphic> add(const rt::Value& graphic, bool unique = false, std::optional<std::string> key = std::nullopt);
  rt::Ref<PxGraphic> addGraphic(rt::Ref<PxGraphic> graphic);
  rt::Ref<PxGraphic> get(const std::string& key);
  std::optional<std::string> findKeyForBitmap(rt::Ref<prism::BitmapData> bitmap);
  std::string getKeyForClass(const rt::ClassInfo& type);
  std::string generateKey(const std::optional<std::string>& systemKey, const std::optional<std::string>& userKey,
                          bool unique = false);
  std::string getUniqueKey(const std::optional<std::string>& baseKey = std::nullopt);
  std::string getKeyWithSpacesAndBorders(const std::string& key, PxBasePoint* frameSize = nullptr,
                                         PxBasePoint* frameSpacing = nullptr, PxBasePoint* frameBorder = nullptr,
                                         PxRect* region = nullptr);
  // Removes the graphic's key and destroys it, whatever its use.
  void remove(rt::Ref<PxGraphic> graphic);
  void removeByKey(const std::optional<std::string>& key);
  void removeIfNoUse(rt::Ref<PxGraphic> graphic);
  // At a state switch: every graphic that is not persistent and has no user.
  void clearCache();
  // The key leaves the platform asset cache and the map; the graphic lives on.
  void removeKey(const std::optional<std::string>& key);
  // Every graphic, whatever its use.
  void reset();
  // Every graphic without users that is not persistent and asks to go when unused.
  void clearUnused();
};

}  // namespace pixie
