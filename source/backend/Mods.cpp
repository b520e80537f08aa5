/*
 * Keeps the mod list file in step with the folders under "mods/" and works out from it which mods
 * are enabled, global or current. parseList is the gate: while updatedOnState is false it runs
 * updateModList first, then reads the file. pushGlobalMods and loadTopMod build on parseList and
 * fill the statics globalMods and currentModDirectory. directoriesWithFile reads those two
 * statics, so layered lookups reflect whatever was last stored there.
 */
#include "source/backend/Mods.h"

#include <algorithm>
#include <unordered_set>

#include "laxjson/LaxJSON.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"

namespace game {

namespace {

using rt::FileSystem;
using rt::StringTools;

// Keep these names in lower case: isSharedFolder and isIgnored lower the name they are given
// before comparing, so "Images" matches "images" but a capital in this table would never match.
constexpr std::string_view kSharedFolders[] = {"characters", "custom_events", "custom_notetypes", "data", "songs",
                                               "music", "sounds", "shaders", "videos", "images", "stages", "weeks",
                                               "fonts", "scripts", "achievements"};

rt::Ref<rt::Array> defaultIgnoreList() {
  auto list = rt::make<rt::Array>();
  for (std::string_view name : kSharedFolders) list->push(rt::Value(std::string(name)));
  return list;
}

bool isIgnored(const std::string& folder) {
  // With no ignore list set, no folder is ignored.
  if (!Mods::ignoreModFolders) return false;
  return Mods::ignoreModFolders->contains(rt::Value(StringTools::toLowerCase(folder)));
}

bool isFolder(const std::string& path) { return FileSystem::exists(path) && FileSystem::isDirectory(path); }

// One mod-list line: the folder before the first "|", enabled when the text
// between the first and a second "|" is exactly "1".
struct ListLine {
  std::string folder;
  bool enabled = false;
};

ListLine readLine(const std::string& line) {
  // "foo|1" gives foo enabled; "foo|0", a bare "foo" and "foo|true" all give foo disabled. Further
  // fields after a second "|" are dropped.
  std::vector<std::string> parts = StringTools::split(line, "|");
  ListLine out;
  out.folder = parts.empty() ? std::string() : parts[0];
  out.enabled = parts.size() > 1 && parts[1] == "1";
  return out;
}

// The list's lines, each trimmed, so "\r\n" files and blanks around a line
// read the same. A folder whose own name begins or ends with a blank is
// written with it, though: when the untrimmed name is such a folder, the line
// keeps it, or the folder would be dropped and come back enabled at the end.
std::vector<ListLine> readList() {
  std::vector<ListLine> lines;
  if (!Paths::present(Mods::kListFile)) return lines;
  for (const std::string& raw : StringTools::split(Paths::readLocation(Mods::kListFile), "\n")) {
    const std::string line = StringTools::trim(raw);
    if (line.empty()) continue;
    ListLine l = readLine(line);
    // Taken from the untrimmed line up to the first "|"; without a "|", find returns npos and the
    // whole line is used. For "foo\r" the name differs from the trimmed "foo", but it replaces it
    // only if a folder of that exact name exists.
    const std::string named = raw.substr(0, raw.find('|'));
    if (named != l.folder && Mods::isPlainFolderName(named) && isFolder("mods/" + named)) l.folder = named;
    lines.push_back(std::move(l));
  }
  return lines;
}

// A line whose folder could lead out of "mods/" is no mod of ours.
bool usableLine(const ListLine& l) {
  if (Mods::isPlainFolderName(l.folder)) return true;
  Paths::warnOnce(std::string("Skipped a line of ") + Mods::kListFile + " that names no plain mod folder: " + l.folder);
  return false;
}

bool runsGlobally(const rt::Value& pack) {
  // Only a boolean or a number can switch this on; a text such as "true" counts as off, as does a
  // missing field.
  rt::Value flag = pack.get("runsGlobally");
  if (flag.isBool()) return flag.asBool();
  if (flag.isNumber()) return flag.toInt() != 0;
  return false;
}

}  // namespace

std::string Mods::currentModDirectory;
rt::Ref<rt::Array> Mods::ignoreModFolders = defaultIgnoreList();
rt::Ref<rt::Array> Mods::globalMods = rt::make<rt::Array>();
bool Mods::updatedOnState = false;

void Mods::reset() {
  currentModDirectory.clear();
  ignoreModFolders = defaultIgnoreList();
  globalMods = rt::make<rt::Array>();
  updatedOnState = false;
}

bool Mods::isSharedFolder(std::string_view name) {
  const std::string lower = StringTools::toLowerCase(std::string(name));
  return std::find(std::begin(kSharedFolders), std::end(kSharedFolders), lower) != std::end(kSharedFolders);
}

bool Mods::isPlainFolderName(std::string_view name) noexcept {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 is needed to include the NUL byte in the search set; without it the
  // literal would end at the backslash.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool Mods::isListableFolderName(std::string_view name) noexcept {
  return name.find_first_of("|\r\n") == std::string_view::npos;
}

std::vector<std::string> Mods::globalModNames() {
  std::vector<std::string> out;
  if (globalMods)
    for (const rt::Value& v : globalMods->items) out.push_back(v.toString());
  return out;
}

std::vector<std::string> Mods::getModDirectories() {
  std::vector<std::string> list;
  if (!FileSystem::exists("mods/")) return list;
  for (const std::string& name : FileSystem::readDirectory("mods/")) {
    // The ignore list is applied before the name check, so an ignored folder causes no warning.
    if (!isFolder("mods/" + name) || isIgnored(name)) continue;
    if (!isListableFolderName(name)) {
      Paths::warnOnce("Skipped the mod folder \"" + StringTools::replace(StringTools::replace(name, "\n", "\\n"), "\r", "\\r") +
                      "\": its name holds a line break or \"|\", which the mod list cannot hold");
      continue;
    }
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  }
  return list;
}

std::vector<std::string> Mods::directoriesWithFile(const std::string& path, const std::string& fileToFind, bool mods) {
  std::vector<std::string> found;
  const std::string name = Paths::confine(fileToFind);
  // A mod file that leads out of "mods/" through a link is not one.
  auto add = [&found](const std::string& p) {
    if (Paths::present(p) && std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
  };
  // `path` is joined to the name without a separator, so it has to end in "/" where it means a
  // folder, as mergeAllTextsNamed makes sure.
  std::string base = Paths::confine(path) + name;
  if (FileSystem::exists(base)) found.push_back(base);
  if (!mods) return found;
  // The order of the result is base file, global mods in list order, the root of "mods/", then the
  // current mod. A current mod that is also global keeps its earlier place, because `add` drops
  // repeats.
  for (const std::string& g : globalModNames())
    if (isPlainFolderName(g)) add("mods/" + g + "/" + name);
  add("mods/" + name);
  if (!currentModDirectory.empty() && isPlainFolderName(currentModDirectory))
    add("mods/" + currentModDirectory + "/" + name);
  return found;
}

std::vector<std::string> Mods::mergeAllTextsNamed(const std::string& path, std::optional<std::string> defaultDirectory,
                                                  bool allowDuplicates) {
  // Brings the folder to the form "assets/.../": " data " becomes "data", then "data/", then
  // "assets/data/".
  std::string folder = StringTools::trim(defaultDirectory.value_or("assets/shared/"));
  if (!folder.ends_with("/")) folder += "/";
  if (!folder.starts_with("assets/")) folder = "assets/" + folder;
  std::vector<std::string> merged;
  std::unordered_set<std::string> seen;
  // The parameter `path` is the file to find here, and `folder` is the base path.
  for (const std::string& file : directoriesWithFile(folder, path)) {
    for (std::string& line : CoolUtil::coolTextFile(file)) {
      // The first occurrence of a line keeps its place: files holding a, b and then b, c merge to
      // a, b, c. Empty lines are dropped even when duplicates are allowed.
      if (line.empty() || (!allowDuplicates && seen.count(line))) continue;
      seen.insert(line);
      merged.push_back(std::move(line));
    }
  }
  return merged;
}

rt::Value Mods::getPack(std::optional<std::string> folder) {
  // A missing argument means the current mod, while an empty text given explicitly means the root
  // of "mods/", whatever mod is current.
  std::string f = folder.value_or(currentModDirectory);
  // No folder means the pack in the root of "mods/".
  if (!f.empty() && !isPlainFolderName(f)) {
    Paths::warnOnce("No pack read for a mod folder that is no plain folder name: " + f);
    return {};
  }
  std::string path = "mods/" + f + "/pack.json";
  if (!Paths::present(path)) return {};
  try {
    std::string text = Paths::readLocation(path);
    // An absent file, an empty one and one whose parsing throws a standard exception all end as a
    // null value, so callers need a single null check.
    if (!text.empty()) return laxjson::LaxJSON::parse(std::move(text), path);
  } catch (const std::exception& e) {
    RT_TRACE(e.what());
  }
  return {};
}

rt::Ref<rt::Record> Mods::parseList() {
  // updateModList sets the flag itself, so later calls in the same screen only read the file.
  if (!updatedOnState) updateModList();
  auto enabled = rt::make<rt::Array>(), disabled = rt::make<rt::Array>(), all = rt::make<rt::Array>();
  try {
    for (const ListLine& l : readList()) {
      if (!usableLine(l)) continue;
      all->push(rt::Value(l.folder));
      (l.enabled ? enabled : disabled)->push(rt::Value(l.folder));
    }
  } catch (const std::exception& e) {
    RT_TRACE(e.what());
  }
  auto list = rt::make<rt::Record>();
  list->set("enabled", rt::Value(enabled));
  list->set("disabled", rt::Value(disabled));
  list->set("all", rt::Value(all));
  return list;
}

// Merges the list on disk with the folders on disk. Existing lines come first in their old order,
// then new folders, enabled. With "a|0" and "b|1" in the list and folders a and c present, the
// result is "a|0" and "c|1". It must not call parseList, which calls this while the flag is false.
void Mods::updateModList() {
  std::vector<ListLine> kept;
  std::unordered_set<std::string> taken;
  try {
    for (const ListLine& l : readList()) {
      // The blank test comes first so that a line without a folder name is dropped without a
      // warning.
      if (StringTools::trim(l.folder).empty() || !usableLine(l)) continue;
      // Kept lines keep their flag and skip the ignore list.
      if (!isFolder("mods/" + l.folder) || taken.count(l.folder)) continue;
      // Records every kept name, so a repeated line loses to the first one and the folder scan
      // below does not add the mod again.
      taken.insert(l.folder);
      kept.push_back(l);
    }
  } catch (const std::exception& e) {
    RT_TRACE(e.what());
  }
  for (const std::string& folder : getModDirectories()) {
    if (StringTools::trim(folder).empty() || !isFolder("mods/" + folder) || isIgnored(folder) || taken.count(folder))
      continue;
    taken.insert(folder);
    kept.push_back({folder, true});
  }
  std::string text;
  // The break goes before each line but the first, so the text has no trailing line break.
  for (size_t i = 0; i < kept.size(); ++i) text += (i ? "\n" : "") + kept[i].folder + (kept[i].enabled ? "|1" : "|0");
  // Written whole through a new file and one rename: never half a list. A
  // list that cannot be written (a full disk, a read-only folder) keeps the
  // one on disk and the game goes on; an unchanged list is not written again.
  try {
    rt::File::saveContentIfChanged(kListFile, text);
  } catch (const std::exception& e) {
    RT_TRACE(std::string("The mod list is not updated: ") + e.what());
  }
  // Set even when the write failed, so the update is not tried again until something clears the
  // flag, as MusicBeatState::create does.
  updatedOnState = true;
}

rt::Ref<rt::Array> Mods::pushGlobalMods() {
  // A new array replaces the old one, so a reference obtained earlier from getGlobalMods keeps
  // showing the previous list. Call this again after the mod list changes.
  globalMods = rt::make<rt::Array>();
  rt::Value enabled = parseList()->get("enabled");
  for (const rt::Value& folder : enabled.asArray()->items) {
    rt::Value pack = getPack(folder.toString());
    if (!pack.isNull() && runsGlobally(pack)) globalMods->push(folder);
  }
  return globalMods;
}

void Mods::loadTopMod() {
  // Cleared first, so with no enabled mod the name ends up empty instead of keeping the last one.
  // With "a|0", "b|1", "c|1" the current mod becomes b.
  currentModDirectory.clear();
  rt::Value enabled = parseList()->get("enabled");
  if (enabled.length() > 0) currentModDirectory = enabled.at(0).toString();
}

}  // namespace game

using game::Mods;

RT_STATIC_REFLECT(Mods, "backend.Mods") {
  using V = rt::Value;
  // The values in braces fill in trailing arguments that a caller by name leaves out, and match
  // the defaults in the header.
  c.staticField("currentModDirectory", &Mods::currentModDirectory)
      .staticField("ignoreModFolders", &Mods::ignoreModFolders)
      .staticField("globalMods", &Mods::globalMods)
      .staticField("updatedOnState", &Mods::updatedOnState)
      .staticMethod("getGlobalMods", &Mods::getGlobalMods)
      .staticMethod("pushGlobalMods", &Mods::pushGlobalMods)
      .staticMethod("getModDirectories", &Mods::getModDirectories)
      .staticMethod("mergeAllTextsNamed", &Mods::mergeAllTextsNamed, {V(), V(false)})
      .staticMethod("directoriesWithFile", &Mods::directoriesWithFile, {V(true)})
      .staticMethod("getPack", &Mods::getPack, {V()})
      .staticMethod("parseList", &Mods::parseList)
      .staticMethod("updateModList", &Mods::updateModList)
      .staticMethod("loadTopMod", &Mods::loadTopMod);
}
