// Mods: the mod folders under "mods/", the ordered mod list "modsList.txt",
// the enabled mods that apply to the whole game (the global mods) and the
// one current mod, plus the lookups of layered content over all of them.
//
// The mod list holds one "<folder>|1" (enabled) or "<folder>|0" line per mod
// in priority order. Its first reading in each screen brings it up to date
// with the folders on disk and writes it back whole, atomically. A line whose
// folder is not one plain folder name (empty, ".", "..", or holding a path
// separator, which an absolute path does too) is skipped with a warning.
// Each mod may carry a lenient-JSON "pack.json".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Record.h"

namespace game {

class PX_GAME_API Mods {
  RT_STATIC_CLASS(Mods)

 public:
  static constexpr const char* kListFile = "modsList.txt";

  static std::string currentModDirectory;
  // Folder names under "mods/" that hold content of the mods root, never mods.
  static rt::Ref<rt::Array> ignoreModFolders;
  static rt::Ref<rt::Array> globalMods;
  // Set once the mod list file was brought up to date in the current screen.
  static bool updatedOnState;

  static rt::Ref<rt::Array> getGlobalMods() { return globalMods; }
  static rt::Ref<rt::Array> pushGlobalMods();
  static std::vector<std::string> getModDirectories();
  static std::vector<std::string> mergeAllTextsNamed(const std::string& path,
                                                     std::optional<std::string> defaultDirectory = std::nullopt,
                                                     bool allowDuplicates = false);
  static std::vector<std::string> directoriesWithFile(const std::string& path, const std::string& fileToFind,
                                                      bool mods = true);
  static rt::Value getPack(std::optional<std::string> folder = std::nullopt);
  // { enabled, disabled, all }: lists of folder names in file order.
  static rt::Ref<rt::Record> parseList();
  static void updateModList();
  static void loadTopMod();

  // The global mods as texts.
  static std::vector<std::string> globalModNames();
  // Whether a folder right under "mods/" is one of the mods root's own
  // shared folders as the game is built (whatever `ignoreModFolders` holds
  // now): the write checks take them from here.
  static bool isSharedFolder(std::string_view name);
  // Whether a mod folder name names one folder right under "mods/".
  static bool isPlainFolderName(std::string_view name) noexcept;
  // Whether a folder name can stand as one line of the mod list: one that
  // holds a line break or "|" would be read back as another line or flag.
  static bool isListableFolderName(std::string_view name) noexcept;
  // Start-up values of every static (tests, a restart of the game).
  static void reset();
};

}  // namespace game
