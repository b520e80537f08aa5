#include "source/kelvolua/ScriptSandbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "keel/System.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxSharedObject.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/net/Launcher.h"
#include "runtime/sys/Log.h"
#include "runtime/fs/File.h"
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

// The path with "." parts, doubled and trailing slashes gone and each ".."
// taking the part before it ("a/b/" and "a/b" are the same place). Made on
// the text: the library's own normalising leaves a path broken when an
// allocation fails half way, and every open the program makes passes here.
fs::path normal(const fs::path& p) {
  const std::string& text = p.native();
  const bool absolute = !text.empty() && text[0] == '/';
  std::vector<std::string_view> parts;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view part = std::string_view(text).substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
    else if (part != ".." || !absolute) parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return fs::path(out.empty() ? std::string(".") : std::move(out));
}

// `base` joined with `sub` (a relative path, or one part), as `normal` takes it.
fs::path joined(const fs::path& base, const fs::path& sub) { return fs::path(base.native() + "/" + sub.native()); }

std::string saveRoot() {
  if (ScriptSandbox::saveFolder) return ScriptSandbox::saveFolder();
  return keel::System::applicationStorageDirectory();
}

// The first part of `p` past the parts of `root` (which `p` lies below).
fs::path::iterator pastRoot(const fs::path& p, const fs::path& root) {
  auto it = p.begin();
  for (auto r = root.begin(); r != root.end() && it != p.end(); ++r)
    if (!r->empty()) ++it;
  return it;
}

// The first part of `p` below `root` ("" when `p` is not below it or is
// `root`); `deeper` tells whether more parts follow it.
std::string firstBelow(const fs::path& p, const fs::path& root, bool& deeper) {
  deeper = false;
  if (!below(p, root)) return {};
  auto it = pastRoot(p, root);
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

// The part of `p` below `root`, "/"-separated ("" for `root` itself).
std::string rest(const fs::path& p, const fs::path& root) {
  std::string out;
  for (auto it = pastRoot(p, root); it != p.end(); ++it) {
    if (it->empty()) continue;
    if (!out.empty()) out += '/';
    out += it->string();
  }
  return out;
}

}  // namespace

ScriptSandbox::Grant ScriptSandbox::check(std::string_view path, Access access) {
  Grant g;
  std::string shown(path.substr(0, path.find('\0')));
  auto refuse = [&](const std::string& why) {
    g = Grant();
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
  fs::path target = normal(given.is_absolute() ? given : joined(cwd, given));

  // A mod's script writes only inside its own mod's folder (and the save
  // folder): other mods, the mod list and the mod folders themselves stay as
  // their players left them. Reading other mods stays allowed. A script of
  // the base game writes only into the save folder.
  const std::string& origin = rt::PathGate::scriptOrigin();
  // Code that came from no script file (a script made from text alone, or a
  // function it made) has no place of its own to write to.
  if (access == Access::Write && origin.empty() && rt::PathGate::scriptRunning())
    return refuse("is written by script code of no file of its own, which may not write");
  const fs::path mods = normal(joined(cwd, "mods")), assets = normal(joined(cwd, "assets"));
  const std::string saveText = saveRoot();
  const fs::path save = saveText.empty() ? fs::path() : normal(fs::path(saveText));
  const fs::path from = origin.empty() ? fs::path() : normal(fs::path(origin).is_absolute() ? fs::path(origin) : joined(cwd, origin));
  const bool scriptWrites = access == Access::Write && !origin.empty();
  const bool modScript = scriptWrites && below(from, mods);

  // The folder the path is opened beneath and the path below it; the open
  // itself (the kernel's, beneath the folder's descriptor) judges links.
  auto grant = [&](rt::Folder::Handle root, std::string underneath, const std::string& why) {
    if (!root) return refuse("(" + why + ")");
    // Judged now by an open of the place beneath its folder, and again by the
    // open that uses it: a link that leads out fails both.
    std::string failed;
    const int fd = root->openAt(underneath, O_PATH, 0, &failed);
    if (fd >= 0) ::close(fd);
    else if (errno == EXDEV || errno == ELOOP) return refuse(failed);
    g.allowed = true;
    g.path = root->name(underneath);
    g.root = std::move(root);
    g.below = std::move(underneath);
    return g;
  };
  auto folderOf = [](const fs::path& place, bool trusted, std::string& why) {
    return rt::Folder::open(place.string(), trusted, &why);
  };
  std::string why;
  if (access == Access::Read) {
    // The asset folder is the game's own installation, whose links are trusted.
    if (below(target, assets)) return grant(folderOf(assets, true, why), rest(target, assets), why);
    if (below(target, mods)) return grant(folderOf(mods, false, why), rest(target, mods), why);
    return refuse("is outside the asset and mod folders");
  }
  if (below(target, mods) && (!scriptWrites || modScript)) {
    if (!modScript) return grant(folderOf(mods, false, why), rest(target, mods), why);
    bool deeper = false;
    const std::string first = firstBelow(target, mods, deeper);
    const std::string owner = ownerOf(from, mods);
    // A script of the mods root writes below its shared folders, a mod's below its own folder.
    const bool ownFolder = deeper && (owner.empty() ? sharedFolder(first) : first == owner);
    if (!ownFolder) {
      if (!owner.empty() && first == owner) return refuse("is the script's own mod folder itself");
      return refuse("is outside the script's own mod folder and the save folder");
    }
    // The mod's folder itself, opened as no link: a mod folder that is a
    // link would lead its scripts' writes into another place.
    rt::Folder::Handle modsRoot = folderOf(mods, false, why);
    if (!modsRoot) return refuse("(" + why + ")");
    rt::Folder::Handle own = modsRoot->sub(first, &why, false);
    if (!own && errno != ENOENT) return refuse("lies in a mod folder that is a link, which its scripts write nothing through");
    return grant(std::move(own), rest(target, joined(mods, first)), why);
  }
  if (!save.empty() && below(target, save)) {
    // The game's own save files (and another mod's script's) lie in the save
    // folder too: a script's write does not replace or delete them.
    if (scriptWrites)
      if (std::string others = pixie::PxSharedObject::othersFile(target.string()); !others.empty()) return refuse(others);
    return grant(folderOf(save, false, why), rest(target, save), why);
  }
  if (modScript) return refuse("is outside the script's own mod folder and the save folder");
  if (scriptWrites) return refuse("is outside the save folder, the one place a script of the game writes");
  return refuse("is outside the mod folder and the save folder");
}

std::optional<std::string> ScriptSandbox::readFile(std::string_view path, std::string* why, std::string* place,
                                                   std::string* failure, size_t most) {
  Grant g = check(path, Access::Read);
  std::string reason, text;
  if (g.allowed) {
    const int fd = g.root->openRegular(g.below, 0, &reason);
    if (fd >= 0) {
      rt::PathGate::note(g.path, rt::PathGate::Access::Read);
      if (!rt::File::readFrom(fd, text, most)) reason = "read error";
      else if (text.size() > most) reason = rt::File::largerThan(most);
      ::close(fd);
    }
  }
  if (place) *place = g.path;
  if (g.allowed && reason.empty()) return text;
  if (failure) *failure = reason;
  if (why) *why = g.allowed ? "Cannot read \"" + std::string(path.substr(0, path.find('\0'))) + "\": " + reason : g.error;
  return std::nullopt;
}

bool ScriptSandbox::mayUseClass(std::string_view fullName) noexcept { return ModFacing::mayName(fullName); }

bool ScriptSandbox::mayCallMethod(std::string_view className, std::string_view method) noexcept {
  if (!mayUseClass(className)) return false;
  // Reads the lines of any file it is given (the game's own lists only).
  return !(className == "backend.CoolUtil" && method == "coolTextFile");
}

rt::PathGate::Decision ScriptSandbox::programPlace(std::string_view path) {
  // A place below the mods folder names it in its own text (the game folder's
  // own parts come before it), so every other open of the program is made
  // where it stands without the path arithmetic, which also makes the engine's
  // own file questions cheap and safe from a failed allocation half way.
  if (path.find("mods") == std::string_view::npos) return {{}, rt::Folder::here(), std::string(path)};
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  const fs::path given{std::string(path.substr(0, path.find('\0')))};
  if (!ec && !given.empty()) {
    const fs::path target = normal(given.is_absolute() ? given : joined(cwd, given));
    const fs::path mods = normal(joined(cwd, "mods"));
    // A mod's files are hostile input whoever acts on them: the program's
    // reads, an editor's saves into a mod, a listing of a mod's folder.
    if (below(target, mods))
      if (rt::Folder::Handle root = rt::Folder::open(mods.string(), false)) return {{}, std::move(root), rest(target, mods)};
  }
  return {{}, rt::Folder::here(), std::string(path)};
}

void ScriptSandbox::install() {
  ModFacing::install();
  rt::PathGate::programPlace = programPlace;
  rt::PathGate::check = [](std::string_view path, rt::PathGate::Access access) {
    Grant g = check(path, access == rt::PathGate::Access::Write ? Access::Write : Access::Read);
    return rt::PathGate::Decision{g.error, std::move(g.root), std::move(g.below)};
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
    // An interpreter's error already starts with the file and line.
    const bool placed = message.rfind(origin + ":", 0) == 0;
    ScriptMessages::show(placed ? message : origin + ": " + message, ScriptMessages::RED);
  };
  // A tween whose step fails (a mod's tween of a field its object lacks, or
  // one that holds no number) ends alone, said as a script error; the song goes on.
  pixie::PxTweenManager::onTweenFailed = [](pixie::PxTween&, const rt::Exception& e) {
    ScriptMessages::show("A tween stopped: " + e.message(), ScriptMessages::RED);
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
