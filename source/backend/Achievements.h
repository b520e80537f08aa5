// Achievements: the defined achievements (the built-ins and those enabled mods
// declare in "data/achievements.json"), the list of unlocked ones and a score
// per achievement, kept in the engine's shared save. Class-level state only.
//
// An achievement is a loosely typed record read by name: "name",
// "description", optional "hidden", "maxScore" (the score that unlocks it by
// itself; below 1 means misconfigured) and "maxDecimals", and the "ID" and
// "mod" stamped on it when it is created.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API Achievements {
  RT_STATIC_CLASS(Achievements)

 public:
  Achievements() = delete;

  static rt::Ref<rt::Record> achievements;
  static rt::Ref<rt::Record> variables;
  static rt::Ref<rt::Array> achievementsUnlocked;
  static bool _firstLoad;
  static int32_t _lastUnlock;
  static rt::Ref<rt::Array> _popups;
  static int32_t _sortID;
  static int32_t _originalLength;

  static bool get_showingPopups();

  static void init();
  // Reads the unlock state once, the first time the save store is bound.
  static void load();
  // Writes the unlock state into the save store without flushing it.
  static void save();
  static bool exists(const std::string& name);
  static rt::Value get(const std::string& name);
  static bool isUnlocked(const std::string& name);
  static double getScore(const std::string& name);
  static double setScore(const std::string& name, double value, bool saveIfNotUnlocked = true);
  static double addScore(const std::string& name, double value = 1, bool saveIfNotUnlocked = true);
  // mode 0 get, 1 set, 2 add. -1 for an undefined id; throws for a maxScore below 1.
  static double _scoreFunc(const std::string& name, int32_t mode = 0, double addOrSet = 1,
                           bool saveIfNotUnlocked = true);
  // The id, or nothing when it was already unlocked; throws for an undefined id.
  static std::optional<std::string> unlock(const std::string& name, bool autoStartPopup = true);
  static void startPopup(const std::string& achieve, rt::Ref<rt::Function> endFunc = nullptr);
  static void createAchievement(const std::string& name, const rt::Value& data,
                                std::optional<std::string> mod = std::nullopt);
  static void reloadList();
  // The parsed list of one file (null when there is none), its valid entries created.
  static rt::Value loadAchievementJson(const std::string& path, bool addMods = true);
  static void addLuaCallbacks(const rt::Value& lua);

  // The six script functions by name, as addLuaCallbacks hands them out.
  static std::vector<std::pair<std::string, rt::Ref<rt::Function>>> luaFunctions();

  // A popup on screen as the service moves it: down by `by` pixels when a
  // newer one comes.
  struct Popup {
    virtual void pushDown(double by) = 0;

   protected:
    ~Popup() = default;
  };

  // Hand-over points to the pieces built on top of this class: the popup of
  // the menus (given the id and the finish callback, it returns the popup, a
  // `Popup`), the script host's registration of
  // a function on a Lua state and its on-screen script message. Unset, popups
  // are not shown, nothing is registered and messages go nowhere.
  static std::function<rt::Value(const std::string&, rt::Ref<rt::Function>)> popupMaker;
  static std::function<void(const rt::Value&, const std::string&, rt::Ref<rt::Function>)> luaRegisterHook;
  static std::function<void(const std::string&, int32_t)> luaTraceHook;
  // Shows a problem of an achievements file to the player; unset, the game
  // window's alert. Each alert is a box to click away: a file's first
  // kAlertsAFile problems get one each, the rest one box between them (the
  // trace log names every one).
  static std::function<void(const std::string& message, const std::string& title)> alertHook;
  static constexpr int32_t kAlertsAFile = 3;

 private:
  static void flushSave();
  static void playUnlockSound();
  static void report(const std::string& message, const std::string& title, bool alert = true);
};

}  // namespace game
