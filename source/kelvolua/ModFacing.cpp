#include "source/kelvolua/ModFacing.h"

#include <filesystem>
#include <string>
#include <vector>
#include <system_error>

#include "pixie/PxBasic.h"
#include "pixie/PxState.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/PathGate.h"
#include "source/backend/BaseStage.h"
#include "source/backend/Mods.h"
#include "source/backend/ScriptHost.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/TideScript.h"
#include "tidekit/VUzirud.h"

namespace game {

namespace {

using A = rt::ScriptAccess;

// Closed: not found by name, not made, own members absent.
constexpr std::string_view kClosed[] = {
    // Files, programs, the environment, the desktop, the asset libraries' raw
    // paths and the program's start-up (which would set it up again).
    "ApplicationMain", "ManifestResources", "Sys", "File", "FileSystem", "keel.System", "keel.Application",
    "keel.Clipboard", "keel.Resources", "keel.utils.Assets", "keel.utils.AssetLibrary", "prism.utils.Assets",
    "prism.net.Launcher", "prism.net.FileReference",
    // The mods menu writes the mod list, and its settings page the player's
    // save for whichever mod it is made for; the prompt's answer is the player's.
    "states.ModsMenuState", "states.ModItem", "states.MenuButton", "options.ModSettingsSubState", "substates.Prompt",
    // The Lua dispatcher runs a registered function on a state it is given.
    "kelvolua.CallbackHandler"};
// The Lua binding, the classic interpreter (it builds any class by its path;
// the debugger console owns one) and the TideScript evaluator's own pieces
// (limits, trees, operators), the debugger, and the editors.
constexpr std::string_view kClosedPackages[] = {"lualink.", "tidescript.", "tidescriptBase.", "pixie.system.debug.",
                                                "states.editors."};

// Open to mods but not made by them: script objects (which run as the mod
// whose host loaded their file, never as one named by their maker), the
// window, input events, which are the player's, and save stores.
constexpr std::string_view kNotMade[] = {"tidekit.VUzirud",        "kelvolua.TideScript",     "kelvolua.BravioLua",
                                         "kelvolua.ScriptHost",    "kelvolua.TideScriptHost", "keel.Window",
                                         "prism.events.MouseEvent", "prism.events.KeyboardEvent",
                                         "prism.events.TextEvent",  "prism.events.TouchEvent",  "prism.events.FocusEvent",
                                         // Save stores come from PxSharedObject.getLocal, which names their file.
                                         "prism.net.SharedObject",  "pixie.util.PxSharedObject",
                                         // The program's own shell: a second one made by a script
                                         // starts the game anew over the running one (its engine's
                                         // state reset under the song), or needs a window of its own.
                                         "Main", "backend.ZestraGame", "pixie.PxGame", "prism.display.Stage"};

struct Rule {
  std::string_view cls;
  std::string_view member;  // "*": every own member not named
  A access;
};

// Members that bear trust. A property's get_/set_ methods follow it.
constexpr Rule kRules[] = {
    // What a script holds from run to run, its evaluator and its file are its
    // own mod's; the variables every later script starts with and the
    // registry of live scripts are no mod's.
    // The program's start: a script calling it starts a second game.
    {"Main", "main", A::Hidden},
    {"tidekit.VUzirud", "*", A::Own},
    {"tidekit.VUzirud", "interp", A::Read},
    {"tidekit.VUzirud", "parser", A::Read},
    {"tidekit.VUzirud", "packagePath", A::Read},
    {"tidekit.VUzirud", "toString", A::Full},
    {"tidekit.VUzirud", "IGNORE_RETURN", A::Read},
    {"tidekit.VUzirud", "STOP_RETURN", A::Read},
    {"tidekit.VUzirud", "VERSION", A::Read},
    {"tidekit.VUzirud", "defaultTypeCheck", A::Read},
    {"tidekit.VUzirud", "defaultDebug", A::Read},
    {"tidekit.VUzirud", "IDCount", A::Read},
    {"tidekit.VUzirud", "BlankReg", A::Read},
    {"tidekit.VUzirud", "globalVariables", A::Hidden},
    {"tidekit.VUzirud", "global", A::Hidden},
    {"tidekit.VUzirud", "listScripts", A::Full},
    {"kelvolua.TideScript", "*", A::Own},
    {"kelvolua.TideScript", "parentLua", A::Read},
    {"kelvolua.TideScript", "origin", A::Read},
    {"kelvolua.TideScript", "sandboxOrigin", A::Read},
    {"kelvolua.BravioLua", "*", A::Own},
    {"kelvolua.BravioLua", "scriptName", A::Read},
    // Its TideScript runs the code of runTideCode with that script's origin.
    {"kelvolua.BravioLua", "tidescript", A::Read},
    {"kelvolua.BravioLua", "customFunctions", A::Full},
    {"kelvolua.BravioLua", "lastCalledScript", A::Read},
    {"kelvolua.BravioLua", "findScript", A::Full},
    {"kelvolua.BravioLua", "getErrorMessage", A::Full},
    {"kelvolua.ScriptHost", "*", A::Own},
    // A function group registers its functions on the Lua script it is
    // given, and a script's TideScript is made or run on its behalf: no
    // mod's to do for a script.
    {"kelvolua.ReflectionFunctions", "implement", A::Hidden},
    {"kelvolua.TextFunctions", "implement", A::Hidden},
    {"kelvolua.ExtraFunctions", "implement", A::Hidden},
    {"kelvolua.PxAnimateFunctions", "implement", A::Hidden},
    {"kelvolua.DeprecatedFunctions", "implement", A::Hidden},
    {"kelvolua.CustomSubstate", "implement", A::Hidden},
    {"kelvolua.TideScript", "implement", A::Hidden},
    {"kelvolua.TideScript", "initTideModule", A::Hidden},
    {"kelvolua.TideScript", "initTideModuleCode", A::Hidden},
    // The mod lists, the shared folders and the current mod.
    {"backend.Mods", "ignoreModFolders", A::Hidden},
    {"backend.Mods", "globalMods", A::Hidden},
    {"backend.Mods", "getGlobalMods", A::Hidden},
    {"backend.Mods", "pushGlobalMods", A::Hidden},
    {"backend.Mods", "updateModList", A::Hidden},
    {"backend.Mods", "loadTopMod", A::Hidden},
    {"backend.Mods", "currentModDirectory", A::Read},
    {"backend.Mods", "updatedOnState", A::Read},
    // The player's window: its size, place and mode are read only, its
    // dialogs and its close are not for mods.
    {"keel.Window", "*", A::Read},
    {"keel.Window", "resize", A::Hidden},
    {"keel.Window", "move", A::Hidden},
    {"keel.Window", "alert", A::Hidden},
    {"keel.Window", "close", A::Hidden},
    // The program's own start and its crash report, which ends the process.
    // Set up again from a script, the game started anew over the running one:
    // a second game object and title screen over the song, a second frame
    // counter, the key bindings and achievements read again.
    {"Main", "init", A::Hidden},
    {"Main", "setupGame", A::Hidden},
    {"Main", "onCrash", A::Hidden},
    {"pixie.PxG", "fullscreen", A::Read},
    {"pixie.PxG", "resizeWindow", A::Hidden},
    // A save's file is named by its store alone: rewritten, these would send
    // its flush (and the program's exit flush) elsewhere.
    {"prism.net.SharedObject", "__localPath", A::Read},
    {"prism.net.SharedObject", "__name", A::Read},
    {"pixie.util.PxSave", "_sharedObject", A::Read},
    // A save and its store are their maker's mod's (the game's are anyone's):
    // another mod's is neither read, written, flushed nor cleared.
    {"prism.net.SharedObject", "*", A::Own},
    {"prism.net.SharedObject", "resolveClass", A::Full},
    {"pixie.util.PxSharedObject", "*", A::Own},
    {"pixie.util.PxSharedObject", "exists", A::Full},
    {"pixie.util.PxSharedObject", "getData", A::Full},
    {"pixie.util.PxSharedObject", "getDefaultLocalPath", A::Full},
    {"pixie.util.PxSharedObject", "getLegacyPath", A::Full},
    {"pixie.util.PxSharedObject", "getLocal", A::Full},
    {"pixie.util.PxSharedObject", "getPath", A::Full},
    {"pixie.util.PxSharedObject", "init", A::Full},
    {"pixie.util.PxSharedObject", "legacyExists", A::Full},
    {"pixie.util.PxSharedObject", "newExists", A::Full},
    {"pixie.util.PxSharedObject", "onExit", A::Full},
    {"pixie.util.PxSave", "*", A::Own},
    {"pixie.util.PxSave", "hasInvalidChars", A::Full},
    {"pixie.util.PxSave", "validate", A::Full},
    {"pixie.util.PxSave", "validateAndWarn", A::Full},
    // What every save's name is cleaned of.
    {"pixie.util.PxSave", "invalidChars", A::Read},
    // Places the program opens or loads later, on the player's pick or in
    // its own frame, with its own rights: a script would have the game open
    // an address or a file of its choosing as the game's own.
    {"states.MainMenuState", "donateURL", A::Read},
    {"states.OutdatedState", "releasesURL", A::Read},
    {"pixie.addons.transition.TransitionFade", "GRADIENT_PATH", A::Read},
    {"prism.text.Font", "__path", A::Read},
    // Sets the current mod to a week's folder, which a script names.
    {"backend.WeekData", "setDirectoryFromWeek", A::Hidden},
    // Setting the facade up again makes new input managers and binds the
    // player's save: the program's start-up, not a mod's.
    {"pixie.PxG", "init", A::Hidden},
    {"pixie.PxG", "initSave", A::Hidden},
    // The engine's reset, part of the game's own reset: under a running
    // screen it frees every cached graphic and sound the screen still draws
    // and plays (a black screen, the song's music gone).
    {"pixie.PxG", "reset", A::Hidden},
    // The graphic cache's reset does the same to every graphic on its own.
    {"pixie.system.frontEnds.BitmapFrontEnd", "reset", A::Hidden},
    // A graphic's count of the holders that draw it: set by a script, the
    // graphic went while its sprites still drew it (as the placeholder).
    {"pixie.graphics.PxGraphic", "useCount", A::Read},
    {"pixie.graphics.PxGraphic", "_useCount", A::Read},
    // The game object's own loop: made again by a script, its listeners and
    // its first state came twice (the game ended); a step, frame, update or
    // draw called from a script's own update runs the frame inside itself.
    {"pixie.PxGame", "create", A::Hidden},
    {"pixie.PxGame", "gameStart", A::Hidden},
    {"pixie.PxGame", "step", A::Hidden},
    {"pixie.PxGame", "onEnterFrame", A::Hidden},
    {"pixie.PxGame", "update", A::Hidden},
    {"pixie.PxGame", "updateElapsed", A::Hidden},
    {"pixie.PxGame", "updateInput", A::Hidden},
    {"pixie.PxGame", "draw", A::Hidden},
    // Set, a substate's create would never run: the game would open a screen
    // whose members were never built.
    {"pixie.PxSubState", "_created", A::Read},
    // The engine's front ends and managers, which every frame uses: a mod
    // reads them and calls them, but one it could replace (or clear) would
    // stop the game.
    {"pixie.PxG", "inputs", A::Read},
    {"pixie.PxG", "console", A::Read},
    {"pixie.PxG", "watch", A::Read},
    {"pixie.PxG", "debugger", A::Read},
    {"pixie.PxG", "bitmapLog", A::Read},
    {"pixie.PxG", "log", A::Read},
    {"pixie.PxG", "bitmap", A::Read},
    {"pixie.PxG", "cameras", A::Read},
    {"pixie.PxG", "signals", A::Read},
    {"pixie.PxG", "plugins", A::Read},
    {"pixie.PxG", "vcr", A::Read},
    {"pixie.PxG", "sound", A::Read},
    {"pixie.PxG", "save", A::Read},
    {"pixie.PxG", "random", A::Read},
    {"pixie.PxG", "swipes", A::Read},
    {"pixie.PxG", "worldBounds", A::Read},
    {"pixie.PxG", "keys", A::Read},
    {"pixie.PxG", "touches", A::Read},
    {"pixie.PxG", "gamepads", A::Read},
    {"pixie.PxG", "VERSION", A::Read},
    // The plugin list counts the managers the engine made at its start;
    // timers and tweens made later join whichever these name, so one a
    // script put here (or none) left every later timer and tween of the game
    // uncounted: a countdown, a menu's wait, a fade that never ended.
    {"pixie.util.PxTimer", "globalManager", A::Read},
    {"pixie.tweens.PxTween", "globalManager", A::Read},
    // The same for the mouse events of sprites: the buttons and rows that
    // answer the pointer join the manager named here.
    {"pixie.input.mouse.PxMouseEvent", "globalManager", A::Read},
    // An expression the watch window evaluates is the player's console code:
    // a mod watches its values and fields, never console code.
    {"pixie.system.frontEnds.WatchFrontEnd", "addExpression", A::Hidden},
    // Puts a script's Lua functions into whichever Lua script it is given.
    {"kelvolua.ShaderFunctions", "implement", A::Hidden},
    // The rows' links are opened when the player picks a row.
    {"states.CreditsState", "creditsStuff", A::Hidden},
    // Makes any number of objects in one native loop, out of reach of the
    // script's time budget.
    {"pixie.util.PxPool", "preAllocate", A::Hidden},
    // A signal's lists of handlers: through them a script would take the
    // game's own listeners off the engine's signals (its managers' clears at
    // a state switch, the resize) or set their functions to its own.
    {"pixie.util.PxBaseSignal", "handlers", A::Hidden},
    {"pixie.util.PxBaseSignal", "pendingRemove", A::Hidden},
};

template <size_t N>
bool listed(std::string_view name, const std::string_view (&list)[N]) noexcept {
  for (std::string_view n : list)
    if (n == name) return true;
  return false;
}

bool closed(std::string_view name) noexcept {
  if (listed(name, kClosed)) return true;
  for (std::string_view p : kClosedPackages)
    if (name.substr(0, p.size()) == p) return true;
  return false;
}

const Rule* ruleFor(std::string_view cls, std::string_view member) noexcept {
  for (const Rule& r : kRules)
    if (r.cls == cls && r.member == member) return &r;
  return nullptr;
}

// A property's accessor method follows the property: its getter reaches what
// the property's read does, its setter what the property's write does.
bool accessorAccess(const rt::ClassInfo& owner, std::string_view name, bool isStatic, A& out) noexcept {
  const bool getter = name.starts_with("get_"), setter = name.starts_with("set_");
  if (!getter && !setter) return false;
  const rt::PropertyInfo* p = owner.findOwnProperty(name.substr(4));
  if (!p || p->isStatic != isStatic) return false;
  const A a = rt::ScriptView::of(*p);
  out = getter ? (a == A::Read ? A::Full : a) : (a == A::Read ? A::Hidden : a);
  return true;
}

// The game's own screens (its states and substates) and stages: their methods
// read what opening them builds, so a script calls them on one the game has
// opened. The engine's own states are left as they are.
bool stateOrStage(const rt::ClassInfo& owner) noexcept {
  return owner.isSubclassOf(pixie::PxState::staticClass()) || owner.isSubclassOf(BaseStage::staticClass());
}
bool screen(const rt::ClassInfo& owner) noexcept { return !owner.name.starts_with("pixie.") && stateOrStage(owner); }

// The methods of engine objects, which a destroyed one can no longer serve:
// all but those that end it, say what it is, or would bring it back (which
// a destroyed one refuses itself).
bool engineObject(const rt::ClassInfo& owner, std::string_view name) noexcept {
  for (std::string_view kept : {"destroy", "kill", "revive", "toString"})
    if (name == kept) return false;
  return owner.isSubclassOf(pixie::PxBasic::staticClass());
}

// A state's, substate's or stage's create is the game's to run, once, as it
// opens the screen: run by a script on an open screen it builds the screen a
// second time over the first (the play state's notes and scripts twice). The
// engine's own state is among them: its create is the one a game screen runs.
bool screenCreate(const rt::ClassInfo& owner, std::string_view name) noexcept {
  return name == "create" && stateOrStage(owner);
}

}  // namespace

void ModFacing::install() noexcept {
  rt::ScriptView::Policy p;
  p.member = &ModFacing::member;
  p.make = &ModFacing::mayMake;
  p.own = &ModFacing::ownMod;
  p.made = &ModFacing::made;
  p.opened = &ModFacing::opened;
  p.closed = &ModFacing::shut;
  p.destroyed = &ModFacing::destroyed;
  rt::ScriptView::install(p);
}

bool ModFacing::mayName(std::string_view fullName) noexcept { return !closed(fullName); }

bool ModFacing::mayMake(const rt::ClassInfo& cls) noexcept { return !closed(cls.name) && !listed(cls.name, kNotMade); }

rt::ScriptAccess ModFacing::member(const rt::ClassInfo& owner, std::string_view name, bool method,
                                   bool isStatic) noexcept {
  if (closed(owner.name)) return A::Hidden;
  if (const Rule* r = ruleFor(owner.name, name)) return r->access;
  // What a destroyed object held is gone, while the game may still hold the
  // object and read it in the next frame.
  if (method && !isStatic && name == "destroy") return A::Own;
  if (method && !isStatic && screenCreate(owner, name)) return A::Hidden;
  A derived = A::Full;
  if (method && accessorAccess(owner, name, isStatic, derived))
    return derived == A::Full && !isStatic && engineObject(owner, name) ? A::Alive : derived;
  if (const Rule* r = ruleFor(owner.name, "*")) return r->access;
  if (method && !isStatic && screen(owner)) return A::Opened;
  if (method && !isStatic && engineObject(owner, name)) return A::Alive;
  return A::Full;
}

bool ModFacing::opened(const rt::Object* target) noexcept {
  if (const auto* state = target->as<pixie::PxState>()) return state->opened() && !state->closed();
  if (const auto* stage = target->as<BaseStage>()) return stage->created() && !stage->closed();
  return true;
}

// Only an engine object's destroy marks an object spent: the flag itself
// answers, without a walk up the class chain on every such call.
bool ModFacing::destroyed(const rt::Object* target) noexcept { return target->spent(); }

bool ModFacing::shut(const rt::Object* target) noexcept {
  if (const auto* state = target->as<pixie::PxState>()) return state->closed();
  if (const auto* stage = target->as<BaseStage>()) return stage->closed();
  return false;
}

std::string ModFacing::modOf(std::string_view origin) {
  if (origin.empty()) return {};
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p{std::string(origin)};
  if (p.is_absolute()) {
    const fs::path rel = p.lexically_normal().lexically_relative(fs::current_path(ec));
    if (!ec && !rel.empty() && *rel.begin() != "..") p = rel;
  }
  p = p.lexically_normal();
  auto it = p.begin();
  if (it == p.end()) return {};
  const std::string top = it->string();
  if (top != "mods") return top == "assets" ? top : p.generic_string();
  if (++it == p.end()) return "mods";
  const std::string folder = it->string();
  // A script right in "mods/" or in one of its shared folders is the mods root's.
  if (std::next(it) == p.end() || Mods::isSharedFolder(folder)) return "mods";
  return "mods/" + folder;
}

bool ModFacing::mayReach(const std::string& caller, const std::string& callee) {
  const std::string mine = modOf(caller), theirs = modOf(callee);
  // Code of no file has no rights to lend: anyone may run it.
  return mine == theirs || theirs.empty() || theirs == "assets" || mine == "assets";
}

bool ModFacing::ownMod(const rt::Object* target) noexcept {
  if (!target) return false;
  std::string theirs;
  try {
    if (const auto* lua = target->as<BravioLua>()) {
      if (lua->sandboxOrigin()) theirs = modOf(*lua->sandboxOrigin());
    } else if (const auto* tide = target->as<TideScript>()) {
      if (tide->sandboxOrigin) theirs = modOf(*tide->sandboxOrigin);
    } else if (const auto* v = target->as<tidekit::VUzirud>()) {
      if (v->interp && v->interp->origin) theirs = modOf(*v->interp->origin);
    } else if (const auto* host = target->as<ScriptHost>()) {
      theirs = modOf(host->get_origin());
    } else if (const auto* save = target->as<pixie::PxSave>()) {
      // A save is its store's; one bound to none holds nothing of anyone's.
      return !save->_sharedObject || rt::PathGate::mayReach(save->_sharedObject->owner);
    } else if (const auto* store = target->as<pixie::PxSharedObject>()) {
      // The game's stores (no maker) are anyone's; a script's, its mod's and the base game's.
      return rt::PathGate::mayReach(store->owner);
    } else if (target->as<prism::SharedObject>()) {
      return true;
    } else {
      const uint8_t maker = target->maker();
      return maker != 0 && maker != kUnnumbered && maker == makerOfRunningScript();
    }
    // Code of no file owns nothing; a script owns its own mod's scripts.
    const std::string mine = modOf(rt::PathGate::scriptOrigin());
    return !mine.empty() && mine == theirs;
  } catch (...) {
    return false;
  }
}

void ModFacing::made(rt::Object& made) noexcept { made.setMaker(makerOfRunningScript()); }

uint8_t ModFacing::makerOfRunningScript() noexcept {
  // Numbered as first met; past the last number, mods share one that no
  // mod owns, so their scripts destroy none of what they make.
  constexpr uint8_t kNoOne = kUnnumbered;
  static std::vector<std::string> mods;
  // A script makes objects in runs (a `new` in every frame): the last
  // origin's number is kept, sparing the folder's reading each time.
  static std::string lastOrigin;
  static uint8_t lastMaker = 0;
  // Outside any script's code the maker is the program's.
  if (!rt::PathGate::scriptRunning()) return 0;
  const std::string& origin = rt::PathGate::scriptOrigin();
  if (lastMaker != 0 && origin == lastOrigin) return lastMaker;
  try {
    // Code of no file has a number too: what it makes is its like's.
    const std::string mine = modOf(origin);
    uint8_t maker = kNoOne;
    for (size_t i = 0; i < mods.size() && maker == kNoOne; ++i)
      if (mods[i] == mine) maker = uint8_t(i + 1);
    if (maker == kNoOne && mods.size() + 1 < kNoOne) {
      mods.push_back(mine);
      maker = uint8_t(mods.size());
    }
    lastOrigin = origin;
    lastMaker = maker;
    return maker;
  } catch (...) {
    return kNoOne;
  }
}

}  // namespace game
