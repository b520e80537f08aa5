// PxSharedObject: the file-backed store behind PxSave.
//
// One store object per save name and folder lives for the whole run (`all`).
// Its data is read from disk the first time the pair is asked for, written on
// every flush of its save, and once more when the application exits.
//
// Files lie at "<storage base>/<local path>/<encoded name>.sol", where the
// storage base is the application storage folder three levels up. A flush
// writes the whole new text to a file beside the save and renames it over the
// old one, so a save on disk is always either the old or the new content.
// A save file that cannot be read is reported, kept (renamed to ".bad" when a
// flush replaces it) and the save starts empty. Every act on the files is
// made beneath the save root's descriptor (rt::Folder: no link leads out);
// a store a script made acts as that script (the file layer's gate), so it
// reads and writes only in the save folder, and never the file of the
// game's own saves; the game's stores act as the program, whoever flushes them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "prism/net/SharedObject.h"
#include "runtime/Value.h"
#include "runtime/fs/PathGate.h"

namespace pixie {

class PX_PIXIE_API PxSharedObject : public prism::SharedObject {
  RT_CLASS(PxSharedObject, prism::SharedObject)

 public:
  PxSharedObject() = default;

  // The store object of a name and folder, read from disk on first use.
  // Throws prism::Error for an empty name or a local path that leaves the save folder.
  static rt::Ref<PxSharedObject> getLocal(const std::string& name, std::optional<std::string> localPath = std::nullopt);

  // The whole text of the save's file (current layout first, then the old one), or nothing.
  static std::optional<std::string> getData(const std::string& name, const std::string& localPath);
  static bool newExists(const std::string& name, const std::string& localPath);
  static bool legacyExists(const std::string& name, const std::string& localPath);
  static bool exists(const std::string& localPath, const std::string& name);

  static std::string getPath(std::string localPath, const std::string& name);
  // Why the code that runs now may not act on the file at `path`: it is the
  // file of an open store of the game's, or of another mod's script (empty
  // when it is none). Another spelling of a name or folder (a doubled or
  // trailing slash, a "." part) names the same file: a script's store or
  // write there would read the game's save, delete it, or write over it
  // (at exit too: the stores are flushed in id order, the last one decides).
  static std::string othersFile(const std::string& path);
  static std::string getLegacyPath(const std::string& localPath, const std::string& name);
  static std::string getDefaultLocalPath();
  // The name as it appears in the file path: a/b/c becomes #a/#b/c.
  static std::string encodeName(std::string name);

  static void init();
  static void onExit(int32_t exitCode = 0);

  // The application storage folder, ending in "/".
  static std::string storageDirectory();
  // Every save file lies inside this folder (the storage folder three levels up), ending in "/".
  static std::string saveRoot();
  // The platform's path normalisation: backslashes become slashes, "." segments go,
  // ".." removes the segment before it, runs of slashes merge.
  static std::string normalize(std::string_view path);

  int32_t flush(int32_t minDiskSpace = 0) override;
  void clear() override;

  // The value text of the save files. `write` throws for a value it cannot write;
  // `read` throws for a malformed text.
  struct Codec {
    std::function<std::string(const rt::Value&)> write;
    std::function<rt::Value(const std::string&)> read;
  };
  static Codec codec;

  // Every store object of the run, by local path + "/" + name.
  static std::map<std::string, rt::Ref<PxSharedObject>>* all;

  // Whether the file this object was read from could not be read (kept aside on the next write).
  bool unreadableFile = false;
  // Whether a value that cannot be written (a function a script put in it)
  // is left out of the file, with a warning naming its field, instead of
  // failing the whole write: set for the game's own saves, whose every
  // later flush would fail with it and lose the player's scores and
  // settings. Not reachable by name.
  bool writesWhatItCan = false;
  // Who made it: null for the program, else the script whose code ran
  // (rt::PathGate's origin). Its flush and clear act as that script,
  // whoever calls them, the exit flush too. Only code of the mod that made it
  // may clear it while a script runs (prism::Error otherwise).
  rt::PathGate::Origin owner = nullptr;
};

}  // namespace pixie
