/*
 * Builds the registry of weeks and answers which one is current. reloadWeekFiles walks the folders
 * and passes each candidate to addFrom, which reads the file, applies the mode filter and records
 * the week in both weeksLoaded (by name) and weeksList (in order). getWeekFileName then turns the
 * story-week index into a name from the list, and getCurrentWeek looks that name up, so both find
 * nothing until a reload or addWeek has filled the registry.
 */
#include "source/backend/WeekData.h"

#include <exception>

#include "laxjson/LaxJSON.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "runtime/fs/PathGate.h"

namespace game {

using rt::FileSystem;

// weeksList holds the order and weeksLoaded the week for each name; addFrom adds to both together,
// and they must stay in step.
rt::Ref<rt::Record> WeekData::weeksLoaded = rt::make<rt::Record>();
rt::Ref<rt::Array> WeekData::weeksList = rt::make<rt::Array>();
std::function<bool()> WeekData::storyMode;
std::function<int32_t()> WeekData::storyWeek;

namespace {

// The week passes the filter of the mode it is loaded for.
bool shown(const WeekData& w, bool storyMode) { return storyMode ? !w.hideStoryMode : !w.hideFreeplay; }

// Adds the week at a path unless a week of that name is in already; a mod
// folder's week remembers the folder ("mods/<folder>/" without its ends).
void addFrom(const std::string& name, const std::string& path, const std::string& directory, int32_t i,
             int32_t originalLength, bool storyMode) {
  // The first week shown under a name wins, so the order in which folders are tried is their
  // priority.
  if (WeekData::weeksLoaded->has(name)) return;
  rt::Value file;
  try {
    file = WeekData::getWeekFile(path);
  } catch (const std::exception& e) {
    // One broken week must not take the menus with it.
    RT_TRACE(std::string(e.what()) + "; week skipped");
    return;
  }
  // A missing file is normal here and passes silently: the base list is tried against every
  // folder, and few hold each week.
  if (file.isNull()) return;
  if (!file.isRecord()) {
    RT_TRACE(path + ": a week file holds one object; skipped");
    return;
  }
  auto week = rt::make<WeekData>(file, name);
  // Cuts the 5 characters of "mods/" and the final slash: "mods/abc/" has 9 characters, so
  // substr(5, 3) gives "abc". Indices below originalLength are the root mod folder and the shared
  // folder, whose weeks keep an empty folder.
  if (i >= originalLength) week->folder = directory.substr(5, directory.size() - 6);
  // A hidden week is dropped before it is registered, so a file of the same name in a later folder
  // can still be added.
  if (!shown(*week, storyMode)) return;
  WeekData::weeksLoaded->set(name, rt::Value(week));
  WeekData::weeksList->push(rt::Value(name));
}

// Week names come from list files that mods ship: a name that would leave the weeks folder is skipped.
bool usableName(const std::string& name, const std::string& listFile) {
  // An empty name is skipped without a warning; only a name that fails the path check is reported.
  if (!name.empty() && Paths::isConfinedKey(name)) return true;
  if (!name.empty()) Paths::warnOnce(listFile + ": the week name \"" + name + "\" leaves the weeks folder; skipped");
  return false;
}

// The names in a week list; a list that cannot be read (a FIFO, a device)
// names none, and the folder's week files are still found without it.
std::vector<std::string> listedWeeks(const std::string& listFile) {
  try {
    return CoolUtil::coolTextFile(listFile);
  } catch (const std::exception& e) {
    Paths::warnOnce(std::string(e.what()) + "; the weeks are taken without that list");
    return {};
  }
}

}  // namespace

// The arrays are created here so that a week whose file omits these keys has empty lists instead
// of null ones.
WeekData::WeekData()
    : songs(rt::make<rt::Array>()), weekCharacters(rt::make<rt::Array>()), freeplayColor(rt::make<rt::Array>()) {}

WeekData::WeekData(const rt::Value& weekFile, const std::string& name) : WeekData() {
  if (rt::Record* r = weekFile.isRecord() ? weekFile.asRecord() : nullptr) {
    const rt::ClassInfo& cls = staticClass();
    for (const auto& [key, value] : r->fields()) {
      // These two describe where the week came from and are set by the loading code, so a week
      // file cannot choose them.
      if (key == "folder" || key == "fileName") continue;
      const rt::PropertyInfo* p = cls.findProperty(key);
      // Unknown keys are ignored, and a null value leaves the field at its default.
      if (!p || value.isNull()) continue;
      // The catch sits inside the loop, so a value that cannot be set costs only its own field and
      // the remaining keys are still copied.
      try {
        p->set(this, value);
      } catch (const std::exception& e) {
        RT_TRACE("weeks/" + name + ".json: \"" + key + "\" " + e.what() + "; left empty");
      }
    }
  }
  fileName = name;
}

// The keys match the reflected field names, so the record can go straight to the WeekData
// constructor; folder and fileName are left out because the constructor ignores them.
rt::Ref<rt::Record> WeekData::createWeekFile() {
  auto song = [](const char* name) {
    return rt::list({rt::Value(name), rt::Value("dad"), rt::list({rt::Value(146), rt::Value(113), rt::Value(253)})});
  };
  // The week editor saves a new week in this key order.
  auto r = rt::make<rt::Record>();
  r->set("songs", rt::list({song("Sunlit Steps"), song("Market Bells"), song("Night Drive")}));
  r->set("hiddenUntilUnlocked", rt::Value(false));
  r->set("hideFreeplay", rt::Value(false));
  r->set("weekBackground", rt::Value("stage"));
  r->set("difficulties", rt::Value(""));
  r->set("weekCharacters", rt::list({rt::Value("dad"), rt::Value("bf"), rt::Value("gf")}));
  r->set("storyName", rt::Value("Your New Week"));
  r->set("weekName", rt::Value("Custom Week"));
  r->set("freeplayColor", rt::list({rt::Value(146), rt::Value(113), rt::Value(253)}));
  r->set("hideStoryMode", rt::Value(false));
  r->set("weekBefore", rt::Value("warmup"));
  r->set("startUnlocked", rt::Value(true));
  return r;
}

rt::Value WeekData::getWeekFile(const std::string& path) {
  // A mod's week that leads out of "mods/" through a link is none.
  if (!Paths::present(path) || FileSystem::isDirectory(path)) return rt::Value();
  std::string text = Paths::readLocation(path);
  // An empty file counts as no week, which keeps it from reaching the parser as bad JSON.
  if (text.empty()) return rt::Value();
  return laxjson::LaxJSON::parse(text, path);
}

void WeekData::reloadWeekFiles(std::optional<bool> isStoryMode) {
  bool story = isStoryMode.value_or(false);
  // Fresh containers replace the old ones instead of clearing them, so a reference taken before
  // the reload still shows the earlier weeks.
  weeksList = rt::make<rt::Array>();
  weeksLoaded = rt::make<rt::Record>();

  // The position in this vector is both the priority and the index given to addFrom: 0 is the root
  // mod folder, 1 the shared folder, and enabled mods follow from 2.
  std::vector<std::string> directories = {Paths::mods(), Paths::getSharedPath()};
  // Taken before any mod is appended, so it stays 2 and marks where the mod folders begin.
  const int32_t originalLength = int32_t(directories.size());
  rt::Value enabled = Mods::parseList()->get("enabled");
  if (enabled.isArray())
    for (const rt::Value& mod : enabled.asArray()->items)
      if (Mods::isPlainFolderName(mod.toString())) directories.push_back(Paths::mods(mod.toString() + "/"));

  const std::string baseList = Paths::getSharedPath("weeks/weekList.txt");
  // First pass: the base list fixes the order. Each name is tried in every folder before the next
  // name, so a listed week keeps its place in the list even when a mod supplies its file.
  for (const std::string& name : listedWeeks(baseList)) {
    if (!usableName(name, baseList)) continue;
    for (size_t j = 0; j < directories.size(); ++j)
      addFrom(name, directories[j] + "weeks/" + name + ".json", directories[j], int32_t(j), originalLength, story);
  }

  bool listingMode = storyMode ? storyMode() : false;
  for (size_t i = 0; i < directories.size(); ++i) {
    std::string directory = directories[i] + "weeks/";
    if (!FileSystem::isDirectory(directory)) continue;
    // Second pass, folder by folder: the names in the folder's own list go first to keep their
    // order, then the directory scan picks up files no list mentions. Weeks already registered are
    // met again here and dropped by addFrom.
    for (const std::string& name : listedWeeks(directory + "weekList.txt")) {
      if (!usableName(name, directory + "weekList.txt")) continue;
      std::string path = directory + name + ".json";
      if (FileSystem::exists(path)) addFrom(name, path, directories[i], int32_t(i), originalLength, listingMode);
    }
    for (const std::string& file : FileSystem::readDirectory(directory)) {
      std::string path = directory + file;
      if (FileSystem::isDirectory(path) || !rt::StringTools::endsWith(file, ".json")) continue;
      // Removes the 5 characters of ".json": "warmup.json" has 11, so the first 6 give "warmup".
      addFrom(file.substr(0, file.size() - 5), path, directories[i], int32_t(i), originalLength, listingMode);
    }
  }
}

// Adds one week to the current registry without a reload. When i is at least originalLength,
// directory must have the form "mods/<folder>/", because the folder name is cut out by position.
void WeekData::addWeek(const std::string& weekToCheck, const std::string& path, const std::string& directory,
                       int32_t i, int32_t originalLength) {
  addFrom(weekToCheck, path, directory, i, originalLength, storyMode ? storyMode() : false);
}

// Gives no name when the list is empty or the index lies outside it; with no storyWeek callback
// the index is 0.
std::optional<std::string> WeekData::getWeekFileName() {
  int32_t i = storyWeek ? storyWeek() : 0;
  if (!weeksList || i < 0 || size_t(i) >= weeksList->size()) return std::nullopt;
  return weeksList->get(size_t(i)).toString();
}

rt::Ref<WeekData> WeekData::getCurrentWeek() {
  std::optional<std::string> name = getWeekFileName();
  if (!name || !weeksLoaded) return nullptr;
  return rt::Ref<WeekData>(weeksLoaded->get(*name).objectAs<WeekData>());
}

// A null week, or one with an empty folder, resets the current mod directory, so the mod of a
// previously chosen week does not stay in force.
void WeekData::setDirectoryFromWeek(rt::Ref<WeekData> data) {
  Mods::currentModDirectory = data && !data->folder.empty() ? data->folder : std::string();
}

}  // namespace game

using game::WeekData;

// The field names here are also the keys a week file may set, since the constructor finds its
// targets through this table; a field left out would be ignored on loading.
RT_REFLECT(WeekData, "backend.WeekData") {
  c.field("folder", &WeekData::folder)
      .field("songs", &WeekData::songs)
      .field("weekCharacters", &WeekData::weekCharacters)
      .field("weekBackground", &WeekData::weekBackground)
      .field("weekBefore", &WeekData::weekBefore)
      .field("storyName", &WeekData::storyName)
      .field("weekName", &WeekData::weekName)
      .field("freeplayColor", &WeekData::freeplayColor)
      .field("startUnlocked", &WeekData::startUnlocked)
      .field("hiddenUntilUnlocked", &WeekData::hiddenUntilUnlocked)
      .field("hideStoryMode", &WeekData::hideStoryMode)
      .field("hideFreeplay", &WeekData::hideFreeplay)
      .field("difficulties", &WeekData::difficulties)
      .field("fileName", &WeekData::fileName)
      .staticField("weeksLoaded", &WeekData::weeksLoaded)
      .staticField("weeksList", &WeekData::weeksList)
      .staticMethod("createWeekFile", &WeekData::createWeekFile)
      .staticMethod("getWeekFile",
                    [](const std::string& path) {
                      // Script calls pass their path through the gate first; a refused path gives
                      // null, the same answer as a missing file.
                      std::optional<rt::GatedPath> g = rt::PathGate::pass(path);
                      return g ? WeekData::getWeekFile(g->path()) : rt::Value();
                    })
      .staticMethod("reloadWeekFiles", &WeekData::reloadWeekFiles, {rt::Value(false)})
      .staticMethod("addWeek", &WeekData::addWeek)
      .staticMethod("getCurrentWeek", &WeekData::getCurrentWeek)
      .staticMethod("getWeekFileName", &WeekData::getWeekFileName)
      .staticMethod("setDirectoryFromWeek", &WeekData::setDirectoryFromWeek)
      .constructor<rt::Value, std::string>();
}
