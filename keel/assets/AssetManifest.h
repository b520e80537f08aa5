// AssetManifest: the list of assets of one library, with where each lives.
//
// The manifest file is JSON:
//   {"name": "songs", "rootPath": "assets/songs",
//    "assets": [{"id": "assets/songs/x/Inst.ogg", "path": "x/Inst.ogg", "type": "MUSIC"}, ...],
//    "directory": "x"}          // optional: every file under rootPath/x is an asset too
// Paths are relative to the root path, which is relative to the manifest's
// folder unless absolute. An entry without a type takes it from its extension.
#pragma once

#include <string>
#include <vector>

#include "keel/assets/Future.h"
#include "runtime/Object.h"

namespace keel {

// The asset types, as their names.
struct PX_KEEL_API AssetType {
  static constexpr const char* BINARY = "BINARY";
  static constexpr const char* FONT = "FONT";
  static constexpr const char* IMAGE = "IMAGE";
  static constexpr const char* MUSIC = "MUSIC";
  static constexpr const char* SOUND = "SOUND";
  static constexpr const char* TEXT = "TEXT";
  // The type a file of this path has: images, sounds (music under a
  // "music/" or "songs/" folder), fonts, texts, else binary.
  static const char* fromPath(const std::string& path);
  // Whether an asset of type `have` can be read as `want` (empty: any).
  static bool matches(const std::string& have, const std::string& want);
};

struct PX_KEEL_API AssetEntry {
  std::string id;
  std::string path;  // file on disk
  std::string type;
};

class PX_KEEL_API AssetManifest : public rt::Object {
  RT_CLASS(AssetManifest, rt::Object)

 public:
  std::string name;
  std::string rootPath;
  std::vector<AssetEntry> assets;
  // A folder whose files are all assets, looked up on demand (empty: none).
  std::string directory;

  // Null (with the reason in err) when the text is not a manifest.
  static rt::Ref<AssetManifest> parse(const std::string& text, const std::string& rootPath, std::string* err = nullptr);
  static rt::Ref<AssetManifest> fromFile(const std::string& path, const std::string& rootPath = {},
                                         std::string* err = nullptr);
  // A manifest that names a folder: every file under it is an asset whose id
  // is idPrefix followed by its path below the folder.
  static rt::Ref<AssetManifest> fromDirectory(const std::string& folder, const std::string& idPrefix);
  // Reads the file on the worker thread; the future gets the manifest, or an
  // error text when the file is missing or is no manifest.
  static rt::Ref<Future> loadFromFile(const std::string& path, const std::string& rootPath = {});
};

}  // namespace keel
