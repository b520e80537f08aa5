// AssetLibrary: a set of assets by id, read from files on disk.
//
// A library knows the entries of its manifest and, when the manifest names a
// folder, every file below it (looked up when asked, so files added later are
// found). Ids of folder files are the id prefix followed by the path below
// the folder; such ids may not climb out of the folder ("..") or be absolute.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "keel/Image.h"
#include "keel/Signal.h"
#include "keel/assets/AssetManifest.h"
#include "keel/assets/Future.h"
#include "keel/audio/AudioBuffer.h"
#include "runtime/Bytes.h"

namespace keel {

class PX_KEEL_API AssetLibrary : public rt::Object {
  RT_CLASS(AssetLibrary, rt::Object)

 public:
  AssetLibrary() = default;
  // Null for a null manifest.
  static rt::Ref<AssetLibrary> fromManifest(const AssetManifest* manifest);
  // Every file below `folder`, with ids `idPrefix` + relative path.
  static rt::Ref<AssetLibrary> fromDirectory(const std::string& folder, const std::string& idPrefix = {});

  std::string name;
  bool loaded = false;
  Signal<> onChange;

  bool exists(const std::string& id, const std::string& type = {}) const;
  // The file of an id, or empty.
  std::string getPath(const std::string& id) const;
  std::string getType(const std::string& id) const;
  rt::Ref<rt::Bytes> getBytes(const std::string& id) const;
  // The text, or nullopt when the id is unknown or unreadable.
  std::optional<std::string> getText(const std::string& id) const;
  rt::Ref<AudioBuffer> getAudioBuffer(const std::string& id) const;
  rt::Ref<Image> getImage(const std::string& id) const;
  // Ids of a type (empty: all), sorted.
  std::vector<std::string> list(const std::string& type = {}) const;

  // Checks the library's folder on the worker thread; the future gets this library.
  rt::Ref<Future> load();
  // Decodes on the worker thread; the future gets the AudioBuffer or an error text.
  rt::Ref<Future> loadAudioBuffer(const std::string& id);
  rt::Ref<Future> loadText(const std::string& id);
  // Adds (or replaces) one entry and announces the change.
  void addAsset(const std::string& id, const std::string& path, const std::string& type = {});
  void removeAsset(const std::string& id);

 private:
  const AssetEntry* entry(const std::string& id) const;
  std::string folderPath(const std::string& id) const;

  std::map<std::string, AssetEntry> entries_;
  std::string folder_, prefix_;
};

}  // namespace keel
