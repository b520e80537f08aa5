// ModSettingsSubState: the options page of one mod's own settings, declared
// by the mod in "data/settings.json" (an array of {save, name, description,
// type, options, value, format, min, max, step, scroll, decimals, keyboard,
// gamepad}). The rows read and write the mod's map in the save data,
// "modSettings" → folder → key → value, which the mod's scripts read back
// through getModSetting; a key row stores {keyboard, gamepad} names.
//
// Leaving the page stores the map under the folder and flushes the save (a
// failed write is said in an alert).
// A settings entry the page cannot build (null, no "save") alerts, marks the
// page crashed and closes it at its first update, keeping what was gathered.
#pragma once

#include <string>

#include "runtime/Array.h"
#include "runtime/ds/Map.h"
#include "source/options/BaseOptionsMenu.h"

namespace game {

class PX_GAME_API ModSettingsSubState : public BaseOptionsMenu {
  RT_CLASS(ModSettingsSubState, BaseOptionsMenu)

 public:
  ModSettingsSubState(rt::Ref<rt::Array> options = nullptr, const std::string& folder = "",
                      const std::string& name = "");

  rt::Ref<rt::StringMap> save;
  std::string folder;
  bool _crashed = false;

  void update(double elapsed) override;
  void close() override;

  // The most settings of a mod's file that become rows. Each row is a label
  // and a value text of their own, built when the page opens and moved at
  // every frame: a file of twenty thousand settings held the game for
  // seconds before the page showed, and slowed every frame of it.
  static constexpr size_t kMostSettings = 1000;
  // The message of a leave whose values could not be written to the save.
  static constexpr const char* SAVE_FAILED = "The settings could not be saved: they stay for this run only.";

 private:
  void addSetting(const rt::Value& entry);
};

}  // namespace game
