// ManifestResources: the asset libraries and fonts known before the window
// opens. Every manifest and font path is relative to `rootPath` (the game
// folder unless a configuration names another); libraries the
// asset layer already holds are handed to the preloader as they are, the
// others by name, to be loaded from their manifests.
#pragma once

#include <string>
#include <vector>

#include "keel/assets/AssetLibrary.h"
#include "runtime/Record.h"

namespace game {

class PX_GAME_API ManifestResources {
  RT_STATIC_CLASS(ManifestResources)

 public:
  ManifestResources() = delete;

  static std::string rootPath;
  static std::vector<rt::Ref<keel::AssetLibrary>> preloadLibraries;
  static std::vector<std::string> preloadLibraryNames;

  static void init(rt::Ref<rt::Record> config = nullptr);
  // The game folder, ending in "/": the executable's folder, where the
  // assets, the mods, the mod list and the crash reports live. The
  // environment variable PX_GAME_DIR names another (tests run the program
  // in game folders of their own).
  static std::string applicationDirectory();
  // Makes the game folder the working folder, so that every relative path
  // of the game means the same whatever folder the program started in;
  // throws when the folder cannot be entered.
  static void enterApplicationDirectory();

  struct FontFile {
    const char* file;
    const char* family;
  };
  // The fonts, in the order they are registered.
  static const std::vector<FontFile>& fonts();
  // The libraries and their manifest files, in the order they are set up.
  static const std::vector<std::pair<const char*, const char*>>& libraries();
};

}  // namespace game
