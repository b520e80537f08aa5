/*
 * Defines achievements, tracks scores toward them, unlocks them and keeps the progress in the save
 * data. load creates the built-in definitions and takes over saved progress once; reloadList swaps
 * the definitions that came from mods. Score changes made through the methods pass through
 * _scoreFunc, which calls unlock when a maximum is reached; unlock records the id, sounds, flushes
 * the save and can start a pop-up. Definitions, scores and unlocked ids are separate shared
 * tables, so progress outlives a removed definition. Pop-ups, alerts and Lua are reached through
 * optional hooks, each tested before use.
 */
#include "source/backend/Achievements.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include "keel/Application.h"
#include "keel/Window.h"
#include "laxjson/LaxJSON.h"
#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/NonNullFields.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/Timer.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "runtime/fs/PathGate.h"

namespace game {

using pixie::PxG;

rt::Ref<rt::Record> Achievements::achievements = rt::make<rt::Record>();
rt::Ref<rt::Record> Achievements::variables = rt::make<rt::Record>();
rt::Ref<rt::Array> Achievements::achievementsUnlocked = rt::make<rt::Array>();
// Stays true until load has read a bound save once; from then on load does nothing.
bool Achievements::_firstLoad = true;
// Starts far enough below zero for an unlock at 0 ms to sound: the distance is 999, above the
// limit of 100.
int32_t Achievements::_lastUnlock = -999;
rt::Ref<rt::Array> Achievements::_popups = rt::make<rt::Array>();
// The ID the next created achievement gets; reloadList winds it back to the first one after the
// built-ins.
int32_t Achievements::_sortID = 0;
// Negative means init has not run; load and reloadList both test this, so whichever comes first
// creates the built-ins.
int32_t Achievements::_originalLength = -1;
std::function<rt::Value(const std::string&, rt::Ref<rt::Function>)> Achievements::popupMaker;
std::function<void(const rt::Value&, const std::string&, rt::Ref<rt::Function>)> Achievements::luaRegisterHook;
std::function<void(const std::string&, int32_t)> Achievements::luaTraceHook;
std::function<void(const std::string&, const std::string&)> Achievements::alertHook;

namespace {

// Null until the save is bound, so callers have to test the result.
rt::Record* saveData() { return PxG::save ? PxG::save->data.get() : nullptr; }

// The hidden flag and the maximum are copied into a definition only when set. An absent maxScore
// later reads as null, which _scoreFunc takes as having no maximum.
struct BuiltIn {
  const char* id;
  const char* name;
  const char* description;
  bool hidden;
  int32_t maxScore;  // 0: none
};

constexpr BuiltIn BUILT_INS[] = {
    {"bravioland_play", "After-Hours Encore", "Play on the last evening of the working week.", true, 0},
    {"week1_nomiss", "First Week, Flawless", "Beat Week 1 on Hard with no Misses.", false, 0},
    {"week2_nomiss", "Second Week, Flawless", "Beat Week 2 on Hard with no Misses.", false, 0},
    {"week3_nomiss", "Third Week, Flawless", "Beat Week 3 on Hard with no Misses.", false, 0},
    {"week4_nomiss", "Fourth Week, Flawless", "Beat Week 4 on Hard with no Misses.", false, 0},
    {"week5_nomiss", "Fifth Week, Flawless", "Beat Week 5 on Hard with no Misses.", false, 0},
    {"week6_nomiss", "Highscore!!", "Beat Week 6 on Hard with no Misses.", false, 0},
    {"week7_nomiss", "Seventh Week, Flawless", "Beat Week 7 on Hard with no Misses.", false, 0},
    {"ur_bad", "What a Bravio' Disaster!", "Complete a Song with a rating lower than 20%.", false, 0},
    {"ur_good", "Perfectionist", "Complete a Song with a rating of 100%.", false, 0},
    {"roadkill_enthusiast", "Roadkill Enthusiast", "Watch the Henchmen die 50 times.", false, 50},
    {"oversinging", "Oversinging Much...?", "Sing for 10 seconds without going back to Idle.", false, 0},
    {"hype", "Hyperactive", "Finish a Song without going back to Idle.", false, 0},
    {"two_keys", "Just the Two of Us", "Finish a Song pressing only two keys.", false, 0},
    {"toastie", "Toaster Gamer", "Have you tried to run the game on a toaster?", false, 0},
    {"debugger", "Debugger", "Beat the \"Test\" Stage from the Chart Editor.", true, 0},
};

// Only a missing argument gets the fallback; one passed explicitly as null stays null.
rt::Value arg(rt::Args a, size_t i, rt::Value fallback = rt::Value()) { return i < a.size() ? a[i] : fallback; }

}  // namespace

bool Achievements::get_showingPopups() { return _popups && !_popups->items.empty(); }

// The order of the table gives the built-ins their IDs, so a new entry in the middle shifts those
// after it.
void Achievements::init() {
  for (const BuiltIn& b : BUILT_INS) {
    auto r = rt::make<rt::Record>();
    r->set("name", rt::Value(b.name));
    r->set("description", rt::Value(b.description));
    if (b.hidden) r->set("hidden", rt::Value(true));
    if (b.maxScore) {
      r->set("maxScore", rt::Value(b.maxScore));
      r->set("maxDecimals", rt::Value(0));
    }
    createAchievement(b.id, rt::Value(r));
  }
  // One more than the next free ID. The 16 built-ins take IDs 0 to 15, leaving _sortID at 16 and
  // this at 17, so _sortID reaches it as soon as one further achievement is created.
  _originalLength = _sortID + 1;
}

void Achievements::load() {
  if (!_firstLoad) return;
  // Comes before the save is looked at, so the built-ins exist even while no save is bound. The
  // guard keeps a repeated try from creating them again and using up 16 more IDs.
  if (_originalLength < 0) init();
  rt::Record* data = saveData();
  if (!data) return;  // not bound yet: the next call tries again
  rt::Value unlocked = data->get("achievementsUnlocked");
  // The saved list replaces the current one, whereas the scores below are merged into variables id
  // by id, leaving ids the save lacks as they are.
  if (unlocked.isArray()) achievementsUnlocked = rt::Ref<rt::Array>(unlocked.asArray());
  else if (!unlocked.isNull()) RT_TRACE("Damaged save data: \"achievementsUnlocked\" is not a list; ignored");
  rt::Value saved = data->get("achievementsVariables");
  if (saved.isRecord()) {
    const auto fields = saved.asRecord()->fields();
    for (const auto& [id, score] : fields) {
      // A score that is no finite number would never reach its maximum: it starts again from 0.
      const double value = score.toFloat();
      if (!std::isfinite(value)) RT_TRACE("Damaged save data: the score of achievement \"" + id + "\" is no number; read as 0");
      variables->set(id, rt::Value(std::isfinite(value) ? value : 0.0));
    }
  }
  // Reached only with a bound save, so an earlier call that returned above does not use up the one
  // load.
  _firstLoad = false;
}

// Fills the save data without flushing it; a score change can thus be recorded now and flushed
// later by flushSave.
void Achievements::save() {
  rt::Record* data = saveData();
  if (!data) return;
  data->set("achievementsUnlocked", rt::Value(achievementsUnlocked));
  data->set("achievementsVariables", rt::Value(variables));
}

void Achievements::flushSave() {
  // A non-null result implies that PxG::save is set, which is why it needs no test of its own.
  if (saveData()) PxG::save->flush();
}

bool Achievements::exists(const std::string& name) { return achievements->has(name); }

rt::Value Achievements::get(const std::string& name) { return achievements->get(name); }

// Looks at the unlocked list alone, so an id unlocked earlier still answers true while no
// definition of it is loaded.
bool Achievements::isUnlocked(const std::string& name) { return achievementsUnlocked->contains(rt::Value(name)); }

double Achievements::getScore(const std::string& name) { return _scoreFunc(name, 0); }

double Achievements::setScore(const std::string& name, double value, bool saveIfNotUnlocked) {
  return _scoreFunc(name, 1, value, saveIfNotUnlocked);
}

double Achievements::addScore(const std::string& name, double value, bool saveIfNotUnlocked) {
  return _scoreFunc(name, 2, value, saveIfNotUnlocked);
}

// Mode 0 reads, 1 sets and 2 adds. Gives -1 for an undefined id and otherwise the score after the
// call. With a maximum of 50 and 48 stored, adding 3 makes 51: the achievement unlocks, and 50 is
// stored and returned. Setting 3 instead stores 3.
double Achievements::_scoreFunc(const std::string& name, int32_t mode, double addOrSet, bool saveIfNotUnlocked) {
  // Gives the id an entry at once, so the read of the stored score further down finds a number.
  if (!variables->has(name)) variables->set(name, rt::Value(0));
  if (!exists(name)) return -1;
  rt::Value maxValue = achievements->get(name).get("maxScore");
  bool hasMax = !maxValue.isNull();
  double maxScore = maxValue.toFloat();
  // A maximum below 1, such as 0 or 0.5, throws in all modes, reading included. No maximum at all
  // is allowed: the score is then kept but never unlocks anything.
  if (hasMax && maxScore < 1)
    throw rt::Exception("Achievement has score disabled or is incorrectly configured: " + name);
  // An unlocked achievement is frozen: later sets and adds change nothing, and the answer is its
  // maximum, or 0 when it has none.
  if (isUnlocked(name)) return hasMax ? maxScore : 0;

  double stored = variables->get(name).toFloat();
  if (mode == 0) return stored;
  double value = mode == 2 ? addOrSet + stored : addOrSet;
  bool reached = hasMax && value >= maxScore;
  if (reached) {
    // Cannot throw for an unknown id or find it already unlocked, as both cases have returned
    // above.
    unlock(name);
    value = maxScore;
  }
  variables->set(name, rt::Value(value));
  save();
  // unlock has already flushed, but with the old score, so a reached maximum forces another flush
  // even when the caller passed false. Otherwise false leaves the new score in the save data for a
  // later flush.
  if (saveIfNotUnlocked || reached) flushSave();
  return value;
}

// Gives the name when this call unlocked it and nothing when it was unlocked before. An undefined
// id throws, so a caller with a name from outside should ask exists first, as the Lua functions
// do.
std::optional<std::string> Achievements::unlock(const std::string& name, bool autoStartPopup) {
  if (!exists(name)) {
    std::string message = "Achievement \"" + name + "\" does not exists!";
    if (PxG::log) PxG::log->error(rt::Value(message));
    throw rt::Exception(message);
  }
  if (isUnlocked(name)) return std::nullopt;
  RT_TRACE("Completed achievement \"" + name + "\"");
  achievementsUnlocked->push(rt::Value(name));
  int32_t now = rt::Timer::milliseconds();
  // Unlocks close together (a batch at the end of a song) sound once.
  if (std::abs(int64_t(now) - int64_t(_lastUnlock)) >= 100) {
    playUnlockSound();
    // Moves only when the sound is played. Unlocks at 1000, 1060 and 1120 ms sound at 1000 and
    // 1120, because the third is measured from the first.
    _lastUnlock = now;
  }
  // The unlock is saved and flushed before the pop-up is started, so an error while making the
  // pop-up cannot lose it.
  save();
  flushSave();
  if (autoStartPopup) startPopup(name);
  return name;
}

void Achievements::startPopup(const std::string& achieve, rt::Ref<rt::Function> endFunc) {
  // Runs over a copy, so a change to _popups during a pushDown cannot break the loop. It comes
  // before the new pop-up is made, which is therefore not pushed itself; entries that are no Popup
  // are skipped.
  for (const rt::Value& popup : std::vector<rt::Value>(_popups->items))
    if (auto* shown = dynamic_cast<Popup*>(popup.asObject())) shown->pushDown(150);
  if (!popupMaker) return;
  rt::Value popup = popupMaker(achieve, endFunc);
  // A maker may decline by returning null; nothing is then listed, and showingPopups does not
  // count it.
  if (!popup.isNull()) _popups->push(popup);
}

// Writes "ID" and "mod" into the given record itself, over any values a file supplied under those
// names. An existing achievement of the same name is replaced, and the replacement still takes a
// new ID.
void Achievements::createAchievement(const std::string& name, const rt::Value& data, std::optional<std::string> mod) {
  if (!data.isRecord()) throw rt::Exception("The data of achievement " + name + " is no record");
  data.asRecord()->set("ID", rt::Value(_sortID));
  data.asRecord()->set("mod", mod ? rt::Value(*mod) : rt::Value());
  achievements->set(name, data);
  ++_sortID;
}

void Achievements::playUnlockSound() {
  if (!PxG::sound) return;
  // A sound that cannot be found leaves the unlock silent and does not stop it.
  if (rt::Ref<prism::Sound> sound = Paths::sound("confirmMenu")) PxG::sound->play(rt::Value(sound), 0.5);
}

// Drops the definitions tagged with a mod, then reads the shared file and those of the enabled
// mods in list order. Scores and unlocked ids are not touched, so a mod that is enabled again
// finds its progress.
void Achievements::reloadList() {
  if (_originalLength < 0) init();
  // Right after init this compares 16 with 17 and skips the search; one mod achievement makes it
  // 17 and lets it run. The built-ins have a null "mod" and stay.
  if (_sortID >= _originalLength)
    for (const std::string& id : achievements->keys())
      if (!achievements->get(id).get("mod").isNull()) achievements->remove(id);
  // Back to 16 with the 16 built-ins, the ID that follows theirs.
  _sortID = _originalLength - 1;

  // loadAchievementJson takes the tag for new entries from this shared setting. It is empty for
  // the shared file, then names each mod in turn, and the caller's value is put back at the end.
  std::string saved = Mods::currentModDirectory;
  Mods::currentModDirectory.clear();
  loadAchievementJson("mods/data/achievements.json");
  rt::Value enabled = Mods::parseList()->get("enabled");
  if (enabled.isArray())
    for (const rt::Value& folder : std::vector<rt::Value>(enabled.asArray()->items)) {
      std::string name = folder.toString();
      // The name becomes part of a path, so an entry that is no plain folder name is passed over.
      if (!Mods::isPlainFolderName(name)) continue;
      Mods::currentModDirectory = name;
      loadAchievementJson("mods/" + name + "/data/achievements.json");
    }
  Mods::currentModDirectory = saved;
}

// Gives the parsed file, or null when it is absent, a folder, blank or unparsable. With addMods
// false nothing is registered and only the parsed value is returned.
rt::Value Achievements::loadAchievementJson(const std::string& path, bool addMods) {
  if (!Paths::present(path) || rt::FileSystem::isDirectory(path)) return rt::Value();
  const std::string mod = Mods::currentModDirectory;
  const std::string modTitle = "Mod name: " + (mod.empty() ? std::string("None") : mod);
  rt::Value parsed;
  // A file of thousands of broken entries would hold the game behind as
  // many boxes.
  int32_t problems = 0;
  // Counts each problem and traces it, but asks for an alert only up to kAlertsAFile. If that were
  // 3, five broken entries would give three alerts, five trace lines and a closing report of 2
  // more.
  const auto problem = [&](const std::string& message, const std::string& title) {
    report(message, title, ++problems <= kAlertsAFile);
  };
  try {
    std::string text = rt::StringTools::trim(Paths::readLocation(path));
    // A blank file counts as having no achievements, not as an error.
    if (text.empty()) return rt::Value();
    parsed = laxjson::LaxJSON::parse(text, path);
    if (addMods && parsed.isArray()) {
      const std::vector<rt::Value> entries = parsed.asArray()->items;
      for (size_t i = 0; i < entries.size(); ++i) {
        const rt::Value& entry = entries[i];
        if (entry.isNull()) {
          problem("Achievement #" + std::to_string(i + 1) + " is invalid.", modTitle);
          continue;
        }
        rt::Value save = entry.get("save");
        // Null is caught before the conversion to text, and a name of blanks trims to nothing;
        // both end up as a missing id.
        std::string id = save.isNull() ? std::string() : rt::StringTools::trim(save.toString());
        if (id.empty()) {
          rt::Value name = entry.get("name");
          problem("Missing valid \"save\" value.",
                  "Error on Achievement: " + (name.isNull() ? save : name).toString());
          continue;
        }
        // The first definition of an id wins without a message: a mod cannot replace a built-in,
        // nor an achievement of a mod earlier in the list.
        if (exists(id)) continue;
        createAchievement(id, entry, mod.empty() ? std::nullopt : std::optional<std::string>(mod));
      }
    }
  } catch (const std::exception& e) {
    // One handler covers reading, parsing and registering. An exception at the fifth entry keeps
    // the first four and skips the rest, while the parsed value is still returned.
    problem(std::string("Error loading achievements.json: ") + e.what(), modTitle);
  }
  if (problems > kAlertsAFile)
    report(std::to_string(problems - kAlertsAFile) + " more achievements of " + path +
               " are invalid; the trace log names each.",
           modTitle);
  return parsed;
}

// A set alertHook takes the place of the window's alert box; without a hook, application or window
// there is no box. The trace line is written in each case.
void Achievements::report(const std::string& message, const std::string& title, bool alert) {
  if (alert && alertHook) alertHook(message, title);
  else if (alert)
    if (keel::Application* app = keel::Application::current())
      if (keel::Window* w = app->window()) w->alert(message, title);
  RT_TRACE(title + " - " + message);
}

// The functions that take a score or unlock check the id first, so a script's wrong name gives -1
// or null and not the exception unlock would throw.
std::vector<std::pair<std::string, rt::Ref<rt::Function>>> Achievements::luaFunctions() {
  // The message a script sees, only while its debug switch is on, for an id nothing defines.
  auto missing = [](const char* function, const std::string& id) {
    if (!exists(id)) {
      if (luaTraceHook) luaTraceHook(std::string(function) + ": Couldnt find achievement: " + id, int32_t(0xFFFF0000));
      return true;
    }
    return false;
  };
  auto idOf = [](rt::Args a) { return arg(a, 0).toString(); };
  return {
      // lua getAchievementScore: Gives the score of an achievement (by its save name) toward its maxScore; -1 when
      //   there is none.
      // lua setAchievementScore: Sets an achievement's score (false third: written to the save only when it unlocks);
      //   reaching its maxScore unlocks it.
      // lua addAchievementScore: Adds to an achievement's score (1), as setAchievementScore does.
      // lua unlockAchievement: Unlocks an achievement, with its pop-up; gives its name, nil when it was unlocked
      //   already.
      // lua isAchievementUnlocked: Tells whether an achievement is unlocked.
      // lua achievementExists: Tells whether an achievement of that save name is defined.
      {"getAchievementScore", rt::fn([=](rt::Args a) -> rt::Value {
         std::string id = idOf(a);
         if (missing("getAchievementScore", id)) return rt::Value(-1);
         return rt::Value(getScore(id));
       })},
      {"setAchievementScore", rt::fn([=](rt::Args a) -> rt::Value {
         std::string id = idOf(a);
         if (missing("setAchievementScore", id)) return rt::Value(-1);
         // Left-out arguments count as a score of 1 and as true, so the change is flushed unless
         // the script passes false.
         return rt::Value(setScore(id, arg(a, 1, rt::Value(1)).toFloat(), arg(a, 2, rt::Value(true)).toBool()));
       })},
      {"addAchievementScore", rt::fn([=](rt::Args a) -> rt::Value {
         std::string id = idOf(a);
         if (missing("addAchievementScore", id)) return rt::Value(-1);
         return rt::Value(addScore(id, arg(a, 1, rt::Value(1)).toFloat(), arg(a, 2, rt::Value(true)).toBool()));
       })},
      {"unlockAchievement", rt::fn([=](rt::Args a) -> rt::Value {
         std::string id = idOf(a);
         if (missing("unlockAchievement", id)) return rt::Value();
         std::optional<std::string> r = unlock(id);
         return r ? rt::Value(*r) : rt::Value();
       })},
      {"isAchievementUnlocked", rt::fn([=](rt::Args a) -> rt::Value {
         std::string id = idOf(a);
         // An undefined id gives null rather than false, even when it is in the unlocked list.
         if (missing("isAchievementUnlocked", id)) return rt::Value();
         return rt::Value(isUnlocked(id));
       })},
      {"achievementExists", rt::fn([=](rt::Args a) -> rt::Value { return rt::Value(exists(idOf(a))); })},
  };
}

void Achievements::addLuaCallbacks(const rt::Value& lua) {
  if (!luaRegisterHook) return;
  for (auto& [name, f] : luaFunctions()) luaRegisterHook(lua, name, f);
}

}  // namespace game

using game::Achievements;

// The values in braces stand for the trailing parameters a script leaves out: setScore fills in
// only its last one, while addScore also adds 1 by default.
RT_STATIC_REFLECT(Achievements, "backend.Achievements") {
  c.staticField("achievements", &Achievements::achievements)
      .staticField("variables", &Achievements::variables)
      .staticField("achievementsUnlocked", &Achievements::achievementsUnlocked)
      .staticField("_firstLoad", &Achievements::_firstLoad)
      .staticField("_lastUnlock", &Achievements::_lastUnlock)
      .staticField("_popups", &Achievements::_popups)
      .staticField("_sortID", &Achievements::_sortID)
      .staticField("_originalLength", &Achievements::_originalLength)
      .staticProperty("showingPopups", &Achievements::get_showingPopups, nullptr)
      .staticMethod("init", &Achievements::init)
      .staticMethod("load", &Achievements::load)
      .staticMethod("save", &Achievements::save)
      .staticMethod("exists", &Achievements::exists)
      .staticMethod("get", &Achievements::get)
      .staticMethod("isUnlocked", &Achievements::isUnlocked)
      .staticMethod("getScore", &Achievements::getScore)
      .staticMethod("setScore", &Achievements::setScore, {rt::Value(true)})
      .staticMethod("addScore", &Achievements::addScore, {rt::Value(1), rt::Value(true)})
      .staticMethod("_scoreFunc", &Achievements::_scoreFunc, {rt::Value(0), rt::Value(1), rt::Value(true)})
      .staticMethod("unlock", &Achievements::unlock, {rt::Value(true)})
      .staticMethod("startPopup", &Achievements::startPopup, {rt::Value()})
      .staticMethod("createAchievement", &Achievements::createAchievement, {rt::Value()})
      .staticMethod("reloadList", &Achievements::reloadList)
      .staticMethod("loadAchievementJson",
                    [](const std::string& path, bool addMods) {
                      // A path from a script has to pass PathGate, and a refused one gives null
                      // just as an absent file does. reloadList calls the C++ method directly,
                      // without this step.
                      std::optional<rt::GatedPath> g = rt::PathGate::pass(path);
                      return g ? Achievements::loadAchievementJson(g->path(), addMods) : rt::Value();
                    },
                    {rt::Value(true)})
      .staticMethod("addLuaCallbacks", &Achievements::addLuaCallbacks);
  // The unlock, score and popup routines read these without a check: a script may hand over another map or list, never none.
  rt::refuseNullWrites<rt::Ref<rt::Record>>(c.info(), {"achievements", "variables"}, true);
  rt::refuseNullWrites<rt::Ref<rt::Array>>(c.info(), {"achievementsUnlocked", "_popups"}, true);
}
