// Assets: the application's asset libraries by id, and their cache.
//
// An id "lib:path" names an asset of the library "lib"; any other id belongs
// to the library "default", which is the program's working folder on disk
// (ids such as "assets/shared/images/x.png"). Libraries not registered yet
// are loaded from the manifest path given for them in `libraryPaths`.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "keel/Signal.h"
#include "keel/assets/AssetLibrary.h"
#include "keel/assets/Future.h"
#include "runtime/Object.h"

namespace keel {

// Decoded assets kept by id.
class PX_KEEL_API AssetCache : public rt::Object {
  RT_CLASS(AssetCache, rt::Object)

 public:
  bool enabled = true;
  std::string version;  // appended to manifest paths as "?<version>" when caching is off

  bool hasAudioBuffer(const std::string& id) const { return audio.count(id) > 0; }
  rt::Ref<AudioBuffer> getAudioBuffer(const std::string& id) const;
  void setAudioBuffer(const std::string& id, rt::Ref<AudioBuffer> b);
  bool removeAudioBuffer(const std::string& id) { return audio.erase(id) > 0; }
  bool hasImage(const std::string& id) const { return images.count(id) > 0; }
  rt::Ref<Image> getImage(const std::string& id) const;
  void setImage(const std::string& id, rt::Ref<Image> i);
  bool removeImage(const std::string& id) { return images.erase(id) > 0; }
  // Drops every entry whose id starts with the prefix (empty: all).
  void clear(const std::string& prefix = {});
  // The path as it is fetched: unchanged while caching is on.
  std::string breakCache(const std::string& path) const;

  std::map<std::string, rt::Ref<AudioBuffer>> audio;
  std::map<std::string, rt::Ref<Image>> images;
};

class PX_KEEL_API Assets {
  RT_STATIC_CLASS(Assets)
 public:
  static AssetCache& cache();
  // Manifest paths of libraries that can be loaded, by library id.
  static std::map<std::string, std::string> libraryPaths;
  // Any library's change, and registration changes.
  static Signal<>& onChange();

  static bool hasLibrary(const std::string& name);
  static rt::Ref<AssetLibrary> getLibrary(const std::string& name);
  // Replaces a library of the same name (null removes it); forwards its change event.
  static void registerLibrary(const std::string& name, rt::Ref<AssetLibrary> library);
  static void unloadLibrary(const std::string& name);
  // The future gets the library; registered libraries complete at once.
  static rt::Ref<Future> loadLibrary(const std::string& name);

  // Splits an id into its library and the id inside it (the default library
  // when the prefix names no registered library).
  static rt::Ref<AssetLibrary> resolve(const std::string& id, std::string& inner);

  static bool exists(const std::string& id, const std::string& type = {});
  static std::string getPath(const std::string& id);
  static std::string getType(const std::string& id);
  static rt::Ref<rt::Bytes> getBytes(const std::string& id);
  static std::optional<std::string> getText(const std::string& id);
  static rt::Ref<AudioBuffer> getAudioBuffer(const std::string& id, bool useCache = true);
  static rt::Ref<Image> getImage(const std::string& id, bool useCache = true);
  static std::vector<std::string> list(const std::string& type = {});
  // Decodes on the worker thread and keeps the result in the cache.
  static rt::Ref<Future> loadAudioBuffer(const std::string& id, bool useCache = true);
  static rt::Ref<Future> loadText(const std::string& id);

  // The default library's folder (the working folder unless set).
  static void setRootDirectory(const std::string& folder);
  // Forgets every library and cached asset (tests).
  static void reset();
};

}  // namespace keel
