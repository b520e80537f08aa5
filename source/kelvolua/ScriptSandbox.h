// ScriptSandbox: what a script may reach outside its own interpreter, asked
// by every door a script has (Lua's io, require, dofile and loadfile, the
// file functions of the Lua API, the TideScript host's file classes, and any
// lookup of a class by name).
//
// Mods are code that players download, so scripts do not get the program's
// own file and process access:
// - Files are read only inside the asset folder ("assets/") and the mod
//   folder ("mods/") of the working folder, and written (made, replaced,
//   deleted) only inside "mods/" and the game's save folder; while a script
//   of a mod runs (rt::PathGate::Script), only inside that mod's own folder
//   and the save folder (a script of the mods root's shared folders, such
//   as "mods/scripts/", only inside those shared folders, the built-in ones
//   whatever Mods::ignoreModFolders holds): never another mod, the mod list
//   or a mod folder itself. Code of no script file (a script made from text
//   alone, and what it made) writes nothing. The file layer asks this same
//   check for every write made while a script runs, whichever class writes.
// - A path is taken as a script gives it, relative to the working folder or
//   absolute. Any ".." part fails (Paths' confinement gate), and so does an
//   absolute path outside those folders. What is allowed is opened beneath
//   its folder's descriptor (rt::Folder): inside "mods/" and the save folder
//   a link (in any part, dangling or not) that leads out of that folder is
//   refused by the open itself, and a mod's own folder is opened with no
//   link at all; the asset folder is the game's own installation, whose
//   links are trusted. A script of the base game writes only into the save
//   folder.
// - Classes that reach files, programs, the environment, the desktop or the
//   script binding itself cannot be named; what scripts see of the classes
//   they reach is ModFacing's view.
// - An address or a folder a script asks to open opens only once the player
//   says yes in a Prompt that names it (an address by its host alone); a
//   script reaches a host over the network only once the player allowed that
//   host for the session.
// - A script's function runs for code of its own mod or of the base game
//   only (rt::PathGate::reach): another mod's code cannot call it with
//   arguments of its own.
// - Reflected methods that open a path their caller gives (raw image, sound,
//   font, video and data loaders) ask the same decision through rt::PathGate
//   once `install` has run, so both script languages meet it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fs/Folder.h"
#include "runtime/fs/PathGate.h"

namespace game {

class PX_GAME_API ScriptSandbox {
 public:
  enum class Access { Read, Write };

  // Where a path is opened: beneath the folder it is allowed in, by that
  // folder's descriptor (rt::Folder), so no link leads out of it.
  struct Grant {
    bool allowed = false;
    std::string path;         // the place's text (allowed only: messages, names)
    std::string error;        // why not (refused only)
    rt::Folder::Handle root;  // the folder it is opened beneath (allowed only)
    std::string below;        // the path below `root`
  };

  // The decision for a path a script names.
  static Grant check(std::string_view path, Access access);
  static bool mayRead(std::string_view path) { return check(path, Access::Read).allowed; }
  static bool mayWrite(std::string_view path) { return check(path, Access::Write).allowed; }
  // The whole text of a regular file a script names, read beneath its
  // allowed folder; nullopt with the refusal, or the file layer's message
  // (Cannot read "path": why), in `why`, the bare reason a file that could
  // not be read gives in `failure`, and the place's name in `place`. A file
  // of more than `most` bytes is refused so, read no further.
  static std::optional<std::string> readFile(std::string_view path, std::string* why = nullptr,
                                             std::string* place = nullptr, std::string* failure = nullptr,
                                             size_t most = SIZE_MAX);

  // Whether a script may reach a class (or enumeration) by its full name.
  static bool mayUseClass(std::string_view fullName) noexcept;
  // Whether a script may call a method of a class it may reach: a few game
  // helpers open any file by path and are kept from scripts.
  static bool mayCallMethod(std::string_view className, std::string_view method) noexcept;

  // The save folder, writable by scripts: the application's storage folder
  // unless set (tests, another layout).
  static std::function<std::string()> saveFolder;
  // Makes this policy the check of rt::PathGate (the by-name loaders) and
  // the asker of a script's wish to open an address or a folder.
  static void install();
  // Asks the player in a Prompt naming what would open (over the screen
  // that shows now, its top substate included); `open` runs on the
  // player's yes, which only a click of the player's pointer gives.
  static void askToOpen(const std::string& shown, std::function<void()> open);
  // The same for a script's fetch over the network, naming the host; the
  // answer (no when the box closes any other way, or there is no screen)
  // holds for the rest of the session.
  static void askToFetch(const std::string& host, std::function<void(bool)> answer);
  // Where the program's own act on a path is made (rt::PathGate::ownPlace):
  // a path into "mods/" beneath the mods folder, no link leading out (a
  // mod's data is hostile whoever opens it); any other as given.
  static rt::PathGate::Decision programPlace(std::string_view path);
  // Start-up values.
  static void reset();
};

}  // namespace game
