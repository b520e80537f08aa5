// ModBudgets: which mod's budget (rt::ModBudget) a script or a file counts in.
//
// Everything below "mods/<folder>/" is that mod's: its scripts, wherever in
// the folder they lie, and the images decoded from its files, whether a
// script or the song's data (characters, stages, note skins, the interface)
// named them. The mods root's shared folders ("mods/scripts/",
// "mods/images/"...) belong to no one mod and share one budget. Scripts
// anywhere else are the base game's, each held to its own limits as a
// script of no mod (rt::ModBudget::alone), and the base game's own files
// count in no budget.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/sys/ModBudget.h"

namespace game {

class PX_GAME_API ModBudgets {
 public:
  ModBudgets() = delete;

  // The budget of a script loaded from the file `path`; for a script made
  // from text (`isFile` false), that of the script whose code made it, else
  // one of its own.
  static std::shared_ptr<rt::ModBudget> ofScript(const std::string& path, bool isFile);
  // The budget of the mod a file belongs to; null for the base game's files.
  static std::shared_ptr<rt::ModBudget> ofFile(std::string_view path);
  // Has the image loaders ask `ofFile` (rt::ModBudget::ofFile); start-up.
  static void install();
};

}  // namespace game
