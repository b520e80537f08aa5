// ModFacing: the one policy of what mods' scripts reach of the reflected
// classes (rt::ScriptView is the view it fills in; ScriptSandbox asks it for
// class names). The registry itself stays whole: the program, its data and
// the `--debug` console (the player's own tool) reach everything.
//
// Mods are code that players download, so the places where the game keeps
// its trust are not theirs:
// - Closed classes are not found by name, cannot be made, and their own
//   members are absent: the program's files, process, desktop and start-up;
//   the interpreters and the Lua binding; the debugger; the editors and the
//   mods menu, which write the game's own files; the box that asks the
//   player, whose answer only the player gives.
// - Classes a mod may make by name are the open ones less those listed as
//   not made by mods (script objects, the window, input events).
// - Members that bear trust are absent or read-only: the mod lists and the
//   current mod, the scripts' shared variables, the window's size, place and
//   calls, the application's quit; a script object's members are reached
//   on the running script's own mod's scripts only, and a save's (and its
//   store's) on the saves its own mod's scripts or the game made.
// - Destroying an object (its `destroy`) clears what the game reads of it
//   every frame: a script destroys only what its own mod's scripts made.
// - The methods of the game's own screens (states, substates, stages) read
//   what opening the screen builds: a script calls them on screens the game
//   has opened, not on one it made and has not shown, nor on one it has
//   closed for good (a song restarted, a menu left).
// - A destroyed engine object (a sprite, text, group, camera, sound) has let
//   go of what its methods read: a script calls them (all but `destroy`,
//   `kill`, `revive` and `toString`) on objects not destroyed.
//
// The test `ModFacing.EveryReachedMemberIsListed` walks every reflected class
// and member and holds the view to the list in `docs/mod-facing.txt`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/ClassInfo.h"

namespace game {

class PX_GAME_API ModFacing {
 public:
  // Makes this policy the view scripts see (start-up; ScriptSandbox::install).
  static void install() noexcept;

  // Whether a script may find a class (or enumeration) by its full name.
  static bool mayName(std::string_view fullName) noexcept;
  // Whether a script may make an instance of the class by name.
  static bool mayMake(const rt::ClassInfo& cls) noexcept;
  // What a script may do with a member that `owner` declares.
  static rt::ScriptAccess member(const rt::ClassInfo& owner, std::string_view name, bool method, bool isStatic) noexcept;
  // Whether a script object, or a save or save store, belongs to the mod of
  // the script whose code runs now (the game's saves belong to every mod).
  static bool ownMod(const rt::Object* target) noexcept;
  // Marks an object a script's code made as its mod's (rt::ScriptView::noteMade).
  static void made(rt::Object& made) noexcept;
  // Whether the game has opened a screen (its state, substate or stage): the
  // methods of the game's own screens are called on opened ones only.
  static bool opened(const rt::Object* target) noexcept;
  // Whether the game has closed one for good (destroyed it): its methods are refused again.
  static bool shut(const rt::Object* target) noexcept;
  // Whether an engine object was destroyed: its methods are refused from then on.
  static bool destroyed(const rt::Object* target) noexcept;
  // The maker number of the mod of the script whose code runs now, the same
  // for every script of one mod (and one for all code of no file); 0 outside
  // any script's code.
  static uint8_t makerOfRunningScript() noexcept;
  // The maker of mods met after the numbers ran out: no one's.
  static constexpr uint8_t kUnnumbered = 255;
  // Whether code of the script `caller` may reach the script `callee` (call
  // its functions, read or set its variables): a mod's scripts reach their
  // own mod's, and every script the base game's (and the base game's scripts
  // every script); code of no file, which has no rights to lend, is reached
  // by all and reaches only its like.
  static bool mayReach(const std::string& caller, const std::string& callee);
  // The mod a script file belongs to, as the write checks take it: "mods/<folder>"
  // for a mod, "mods" for the mods root's shared folders, "assets" for the game's
  // own scripts; empty for no file.
  static std::string modOf(std::string_view origin);
};

}  // namespace game
