// PxAssets: the engine's default asset names (fonts, sound extension), the
// vector logo, and the resolution of the ways an image or a sound is named
// (asset id, bitmap class, bitmap) into loaded objects and cache keys.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace keel {
class Image;
}
namespace prism {
class BitmapData;
class Graphics;
class Sound;
}  // namespace prism

namespace pixie {

class PxAtlasFrames;

class PX_PIXIE_API PxAssets {
  RT_STATIC_CLASS(PxAssets)

 public:
  PxAssets() = delete;

  static std::string defaultSoundExtension;
  static std::string FONT_DEFAULT;
  static std::string FONT_DEBUGGER;

  // The five pieces of the logo in a 100x100 box at the surface's origin.
  static void drawLogo(prism::Graphics* graphics);
  // A fresh (uncached) bitmap of the asset, or null with an error logged.
  static rt::Ref<prism::BitmapData> getBitmapData(const std::string& id);
  static rt::Ref<prism::BitmapData> getBitmapFromClass(const rt::ClassInfo* cls);
  // A bitmap, a bitmap class or an asset id; anything else is no source.
  static rt::Ref<prism::BitmapData> resolveBitmapData(const rt::Value& graphic);
  static rt::Value resolveKey(const rt::Value& graphic, const rt::Value& key = rt::Value());
  // The sound of the id; an id without a known sound extension gets the default one.
  static rt::Ref<prism::Sound> getSound(const std::string& id);
  static std::string soundId(const std::string& id);
  // The virtual pad sheet cut into its eleven named frames.
  static rt::Ref<PxAtlasFrames> getVirtualInputFrames();

  // The decoded image of one of the engine's embedded resources (null when unknown).
  static const keel::Image* embeddedImage(const std::string& resourceName);
  // Makes the engine's embedded resources known by name (once; later calls do nothing),
  // so that the graphic cache and the sound loaders find them like assets.
  static void registerEmbedded();
};

namespace detail {
// One piece of the logo (0 green, 1 yellow, 2 red, 3 blue, 4 light blue),
// each vertex moved by (dx, dy).
PX_PIXIE_API void drawLogoPiece(prism::Graphics& graphics, size_t index, double dx, double dy);
}  // namespace detail

}  // namespace pixie
