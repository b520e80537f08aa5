// Assets: the display and media layer's view of the asset libraries.
//
// Ids and types are those of keel::Assets (the default library is the
// working folder on disk). Bitmaps, sounds and fonts made from assets are
// kept in `cache` when asked to; `cache.removeBitmapData` makes the next
// request decode the image again. Any library change is announced as a
// "change" event to the listeners added here.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "keel/assets/Assets.h"
#include "prism/display/BitmapData.h"
#include "prism/events/EventDispatcher.h"
#include "prism/media/Sound.h"
#include "prism/text/Font.h"
#include "runtime/Function.h"

namespace prism {

class PX_PRISM_API AssetCache : public rt::Object {
  RT_CLASS(AssetCache, rt::Object)

 public:
  bool enabled = true;

  bool hasBitmapData(const std::string& id) const { return bitmaps.count(id) > 0; }
  rt::Ref<BitmapData> getBitmapData(const std::string& id) const;
  void setBitmapData(const std::string& id, rt::Ref<BitmapData> b);
  bool removeBitmapData(const std::string& id);
  bool hasSound(const std::string& id) const { return sounds.count(id) > 0; }
  rt::Ref<Sound> getSound(const std::string& id) const;
  void setSound(const std::string& id, rt::Ref<Sound> s);
  bool removeSound(const std::string& id);
  bool hasFont(const std::string& id) const { return fonts.count(id) > 0; }
  rt::Ref<Font> getFont(const std::string& id) const;
  void setFont(const std::string& id, rt::Ref<Font> f);
  bool removeFont(const std::string& id) { return fonts.erase(id) > 0; }
  // Drops every entry whose id starts with the prefix (empty: all).
  void clear(const std::string& prefix = {});

  std::map<std::string, rt::Ref<BitmapData>> bitmaps;
  std::map<std::string, rt::Ref<Sound>> sounds;
  std::map<std::string, rt::Ref<Font>> fonts;
};

class PX_PRISM_API Assets {
  RT_STATIC_CLASS(Assets)
 public:
  static AssetCache& cache();

  static bool exists(const std::string& id, const std::string& type = {});
  static std::string getPath(const std::string& id);
  static rt::Ref<BitmapData> getBitmapData(const std::string& id, bool useCache = true);
  static rt::Ref<Sound> getSound(const std::string& id, bool useCache = true);
  static rt::Ref<Sound> getMusic(const std::string& id, bool useCache = true) { return getSound(id, useCache); }
  // The font of a FONT asset, registered under its family name.
  static rt::Ref<Font> getFont(const std::string& id, bool useCache = true);
  static std::optional<std::string> getText(const std::string& id);
  static rt::Ref<rt::Bytes> getBytes(const std::string& id);
  static std::vector<std::string> list(const std::string& type = {});

  static bool hasLibrary(const std::string& name) { return keel::Assets::hasLibrary(name); }
  static rt::Ref<keel::AssetLibrary> getLibrary(const std::string& name) { return keel::Assets::getLibrary(name); }
  static void registerLibrary(const std::string& name, rt::Ref<keel::AssetLibrary> lib) {
    keel::Assets::registerLibrary(name, std::move(lib));
  }
  static rt::Ref<keel::Future> loadLibrary(const std::string& name) { return keel::Assets::loadLibrary(name); }
  // Decodes on the worker thread; the future gets the Sound.
  static rt::Ref<keel::Future> loadSound(const std::string& id, bool useCache = true);

  // The "change" event's listeners.
  static EventDispatcher& events();
  static void addEventListener(const std::string& type, rt::Ref<rt::Function> listener);
  static void removeEventListener(const std::string& type, const rt::Ref<rt::Function>& listener);
  static bool hasEventListener(const std::string& type);
};

}  // namespace prism
