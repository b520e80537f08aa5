// Game-data tests: a private save folder (see the engine's save tests), the
// class-level state of the preferences, bindings, scores and achievements put
// back to a fresh start, and children of the test program started by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pixie/PxG.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/SaveFixture.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/SaveVariables.h"

namespace datatest {

inline void freshAchievements() {
  using game::Achievements;
  Achievements::achievements = rt::make<rt::Record>();
  Achievements::variables = rt::make<rt::Record>();
  Achievements::achievementsUnlocked = rt::make<rt::Array>();
  Achievements::_popups = rt::make<rt::Array>();
  Achievements::_firstLoad = true;
  Achievements::_lastUnlock = -999;
  Achievements::_sortID = 0;
  Achievements::_originalLength = -1;
  Achievements::popupMaker = nullptr;
  Achievements::luaRegisterHook = nullptr;
  Achievements::luaTraceHook = nullptr;
}

inline void freshPrefs() {
  using game::ClientPrefs;
  ClientPrefs::data = rt::make<game::SaveVariables>();
  ClientPrefs::defaultData = rt::make<game::SaveVariables>();
  ClientPrefs::keyBinds = ClientPrefs::defaultKeyBinds();
  ClientPrefs::gamepadBinds = ClientPrefs::defaultGamepadBinds();
  ClientPrefs::loadDefaultKeys();
}

inline std::string childArg() {
  const char* a = std::getenv("PX_DATA_CHILD_ARG");
  return a ? a : "";
}

// The main save bound under a name of its own, an empty binding save, fresh
// sound and keyboard front ends and fresh class-level state.
class DataTest : public savetest::SaveTest {
 protected:
  void SetUp() override {
    savetest::SaveTest::SetUp();
    freshPrefs();
    freshAchievements();
    pixie::PxG::sound = rt::make<pixie::SoundFrontEnd>();
    pixie::PxG::keys = rt::make<pixie::PxKeyboard>();
    bindMain(unique("bravio"));
    // A child started by a test reads what its parent saved.
    if (!childArg().empty()) return;
    pixie::PxSave controls;
    ASSERT_TRUE(controls.bind("controls_v3", game::ClientPrefs::saveFolder()));
    controls.erase();
    controls.flush();
  }
  static void bindMain(const std::string& name) {
    pixie::PxG::save = rt::make<pixie::PxSave>();
    ASSERT_TRUE(pixie::PxG::save->bind(name, game::ClientPrefs::saveFolder()));
  }
  static rt::Record& mainData() { return *pixie::PxG::save->data; }
};

// Runs the disabled test Suite.DISABLED_<test> of this program in a new process
// with `arg` in PX_DATA_CHILD_ARG; its exit status (0 when it passed).
inline int runChild(const std::string& suiteAndTest, const std::string& arg) {
  return savetest::runInChild(suiteAndTest, "PX_DATA_CHILD_ARG", arg);
}

}  // namespace datatest
