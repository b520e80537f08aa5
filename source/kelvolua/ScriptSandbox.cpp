#include "source/kelvolua/ScriptSandbox.h"

#include <array>
#include <filesystem>
#include <memory>
#include <system_error>

#include "keel/System.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/net/Launcher.h"
#include "runtime/sys/Log.h"
#include "runtime/fs/PathGate.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/ScriptMessages.h"
#include "source/kelvolua/ModFacing.h"
#include "source/substates/Prompt.h"

namespace game {

namespace fs = std::filesystem;

std::function<std::string()> ScriptSandbox::saveFolder;

namespace {

// Whether `p` is `root` or lies below it, part by part.
bool below(const fs::path& p, const fs::path& root) {
  auto pi = p.begin(), ri = root.begin();
  for (; ri != root.end(); ++ri, ++pi) {
    if (ri->empty()) continue;  // a trailing separator of the root
    if (pi == p.end() || *pi != *ri) return false;
  }
  return true;
}

fs::path normal(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // "a/b/" and "a/b" are the same place.
  if (!n.empty() && n.filename().empty()) n = n.parent_path();
  return n;
}

struct Root {
  fs::path path;
  bool trustLinks;  // the game's own installation
};

std::string saveRoot() {
  if (ScriptSandbox::saveFolder) return ScriptSandbox::saveFolder();
  return keel::System::applicationStorageDirectory();
}

// The first part of `p` below `root` ("" when `p` is not below it or is
// `root`); `deeper` tells whether more parts follow it.
std::string firstBelow(const fs::path& p, const fs::path& root, bool& deeper) {
  deeper = false;
  if (!below(p, root)) return {};
  auto it = p.begin();
  for (auto r = root.begin(); r != root.end() && it != p.end(); ++r)
    if (!r->empty()) ++it;
  if (it == p.end()) return {};
  std::string first = it->string();
  deeper = std::next(it) != p.end();
  return first;
}

// One of the mods root's shared folders ("mods/scripts/", "mods/data/"...),
// which belong to no one mod.
bool sharedFolder(const std::string& name) { return Mods::isSharedFolder(name); }

// The mod a script file belongs to: the first folder below "mods/", or ""
// for a script of the mods root and its shared folders.
std::string ownerOf(const fs::path& origin, const fs::path& mods) {
  bool deeper = false;
  std::string owner = firstBelow(origin, mods, deeper);
  return !deeper || sharedFolder(owner) ? std::string() : owner;
}

// Whether a script of the mod `owner` may write `target` inside "mods/": a
// mod's script below its own mod's folder (not the folder itself), a script
// of the mods root below its shared folders.
bool writableFor(const std::string& owner, const fs::path& target, const fs::path& mods) {
  bool deeper = false;
  std::string first = firstBelow(target, mods, deeper);
  if (!deeper) return false;
  return owner.empty() ? sharedFolder(first) : first == owner;
}

}  // namespace

ScriptSandbox::Grant ScriptSandbox::check(std::string_view path, Access access) {
  Grant g;
  std::string shown(path.substr(0, path.find('\0')));
  auto refuse = [&](const std::string& why) {
    g.allowed = false;
    g.error = "access denied: " + shown + " " + why;
    return g;
  };
  if (path.empty()) return refuse("(no file name)");
  if (path.find('\0') != std::string_view::npos) return refuse("holds a zero byte");

  std::error_code ec;
  fs::path given{std::string(path)};
  // Paths' gate judges the relative part: a ".." anywhere, or a root, fails it.
  std::string rel = given.relative_path().generic_string();
  if (!Paths::isConfinedKey(rel)) return refuse("climbs out of its folder with \"..\"");
  fs::path cwd = fs::current_path(ec);
  if (ec) return refuse("(no working folder)");
  fs::path target = normal(given.is_absolute() ? given : cwd / given);

  std::array<Root, 2> roots = access == Access::Read
                                  ? std::array<Root, 2>{Root{cwd / "assets", true}, Root{cwd / "mods", false}}
                                  : std::array<Root, 2>{Root{cwd / "mods", false}, Root{fs::path(saveRoot()), false}};
  // A mod's script writes only inside its own mod's folder (and the save
  // folder): other mods, the mod list and the mod folders themselves stay as
  // their players left them. Reading other mods stays allowed.
  const std::string& origin = rt::PathGate::scriptOrigin();
  // Code that came from no script file (a script made from text alone, or a
  // function it made) has no place of its own to write to.
  if (access == Access::Write && origin.empty() && rt::PathGate::scriptRunning())
    return refuse("is written by script code of no file of its own, which may not write");
  const fs::path mods = normal(cwd / "mods");
  fs::path from = origin.empty() ? fs::path() : normal(fs::path(origin).is_absolute() ? fs::path(origin) : cwd / origin);
  const bool ownOnly = access == Access::Write && !origin.empty() && below(from, mods);
  const std::string owner = ownOnly ? ownerOf(from, mods) : std::string();
  for (const Root& r : roots) {
    if (r.path.empty()) continue;
    fs::path root = normal(r.path);
    if (!below(target, root)) continue;
    if (ownOnly && &r == &roots[0] && !writableFor(owner, target, mods)) {
      bool deeper = false;
      const std::string first = firstBelow(target, mods, deeper);
      if (!owner.empty() && first == owner && !deeper) return refuse("is the script's own mod folder itself");
      return refuse("is outside the script's own mod folder and the save folder");
    }
    if (r.trustLinks) {
      g.allowed = true;
      g.path = target.string();
      return g;
    }
    // Where the path really leads, links followed, must stay in the root's real place.
    fs::path real = fs::weakly_canonical(target, ec);
    if (ec) return refuse("cannot be resolved");
    fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return refuse("cannot be resolved");
    if (!below(normal(real), normal(realRoot))) return refuse("leads out of its folder through a link");
    // A mod folder that is itself a link is judged by where it leads.
    if (ownOnly && &r == &roots[0] && !writableFor(owner, normal(real), normal(realRoot)))
      return refuse("leads out of its folder through a link");
    g.allowed = true;
    g.path = real.string();
    g.resolved = true;
    return g;
  }
  if (ownOnly) return refuse("is outside the script's own mod folder and the save folder");
  return refuse(access == Access::Read ? "is outside the asset and mod folders"
                                       : "is outside the mod folder and the save folder");
}

bool ScriptSandbox::mayUseClass(std::string_view fullName) noexcept { return ModFacing::mayName(fullName); }

bool ScriptSandbox::mayCallMethod(std::string_view className, std::string_view method) noexcept {
  if (!mayUseClass(className)) return false;
  // Reads the lines of any file it is given (the game's own lists only).
  return !(className == "backend.CoolUtil" && method == "coolTextFile");
}

void ScriptSandbox::install() {
  ModFacing::install();
  rt::PathGate::check = [](std::string_view path, rt::PathGate::Access access) {
    Grant g = check(path, access == rt::PathGate::Access::Write ? Access::Write : Access::Read);
    return rt::PathGate::Decision{g.error, g.path, g.resolved};
  };
  // A script's function runs for code of its own mod (or of the base game) only.
  rt::PathGate::reach = [](rt::PathGate::Origin caller, rt::PathGate::Origin callee) {
    try {
      return ModFacing::mayReach(*caller, *callee);
    } catch (...) {
      return false;
    }
  };
  prism::Launcher::ask = askToOpen;
  prism::Launcher::askFetch = askToFetch;
  // A script's function that a timer, tween or signal ran failed: the player sees it as any script error.
  rt::PathGate::uncaught = [](const std::string& origin, const std::string& message) {
    ScriptMessages::show(origin + ": " + message, ScriptMessages::RED);
  };
}

namespace {

// Opens the box over the screen that shows now (its top substate included),
// once no other question is shown there: a box over a box would take the
// place of the first.
void openWhenFree(rt::Ref<Prompt> box) {
  pixie::PxState* host = pixie::PxG::get_state().get();
  while (host && host->subState) host = host->subState.get();
  if (!host) {
    box->destroy();  // answers no
    return;
  }
  if (host->as<Prompt>() || (host->_requestedSubState && host->_requestedSubState->as<Prompt>())) {
    rt::make<pixie::PxTimer>()->start(0.05, [box](pixie::PxTimer&) { openWhenFree(box); });
    return;
  }
  host->openSubState(box);
}

// A Prompt whose answer only the player's click gives; false when there is
// no screen to show it on.
bool askPlayer(const std::string& text, const char* yes, const char* no, std::function<void(bool)> answer) {
  if (!pixie::PxG::get_state()) return false;
  auto box = rt::make<Prompt>(text, 0, nullptr, nullptr, false, std::string(yes), std::string(no));
  box->playerAnswer = std::move(answer);
  openWhenFree(box);
  return true;
}

}  // namespace

void ScriptSandbox::askToOpen(const std::string& shown, std::function<void()> open) {
  RT_TRACE("asking the player before opening " + shown);
  if (!askPlayer("A script asks to open\n" + shown + "\n\nOpen it?", "Open", "Cancel",
                 [open = std::move(open)](bool yes) {
                   if (yes) open();
                 }))
    RT_TRACE("not opened, no screen to ask the player on: " + shown);
}

void ScriptSandbox::askToFetch(const std::string& host, std::function<void(bool)> answer) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
  if (!askPlayer("A script asks to reach\n" + host + "\nover the network.\n\nAllow it for this session?", "Allow",
                 "Block", [shared](bool yes) { (*shared)(yes); })) {
    RT_TRACE("not fetched, no screen to ask the player on: " + host);
    (*shared)(false);
  }
}

void ScriptSandbox::reset() {
  saveFolder = nullptr;
  prism::Launcher::forgetHosts();
}

}  // namespace game
