// Preferences and key bindings through the save store: first run, the frame
// rate, bindings, resets, gameplay settings, volume keys, damaged saves, a
// round trip through a new process and a process killed while it saves.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DataFixture.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/Reflect.h"
#include "runtime/fs/File.h"
#include "runtime/json/Json.h"
#include "source/backend/Controls.h"

using game::ClientPrefs;
using pixie::PxG;
using rt::Value;

namespace {

std::vector<int32_t> ints(const Value& list) {
  std::vector<int32_t> out;
  for (const Value& v : list.asArray()->items) out.push_back(v.toInt());
  return out;
}

std::vector<int32_t> keysOf(const char* action) { return ints(ClientPrefs::keyBinds->get(action)); }
std::vector<int32_t> padsOf(const char* action) { return ints(ClientPrefs::gamepadBinds->get(action)); }

// Every preference of a record as text, field by field.
std::string prefsText(const game::SaveVariables& prefs) {
  std::string out;
  Value self(const_cast<game::SaveVariables*>(&prefs));
  for (const std::string& name : rt::reflect::fields(self))
    out += name + "=" + rt::Json::stringify(self.get(name)) + "\n";
  return out;
}

void setFramerates(int32_t update, int32_t draw) {
  PxG::set_updateFramerate(std::max(update, draw));
  PxG::set_drawFramerate(draw);
  PxG::set_updateFramerate(update);
}

bool warned() { return PxG::log->contains("framerate shouldn't be smaller"); }

class ClientPrefsTest : public datatest::DataTest {};

}  // namespace

TEST_F(ClientPrefsTest, FirstRunKeepsEveryDefault) {
  setFramerates(30, 30);
  ClientPrefs::loadPrefs();
  EXPECT_EQ(prefsText(*ClientPrefs::data), prefsText(*ClientPrefs::defaultData));
  // Without a display to ask, the refresh rate counts as the lowest, 60.
  EXPECT_EQ(ClientPrefs::data->framerate, 60);
  EXPECT_EQ(PxG::get_updateFramerate(), 60);
  EXPECT_EQ(PxG::get_drawFramerate(), 60);
  EXPECT_EQ(rt::Json::stringify(Value(ClientPrefs::keyBinds)), rt::Json::stringify(Value(ClientPrefs::defaultKeyBinds())));
  EXPECT_EQ(rt::Json::stringify(Value(ClientPrefs::gamepadBinds)),
            rt::Json::stringify(Value(ClientPrefs::defaultGamepadBinds())));
  EXPECT_TRUE(PxG::autoPause);
}

TEST_F(ClientPrefsTest, SavedFramerateIsAppliedWithoutTheRatesCrossing) {
  struct Case {
    int32_t before, saved;
  };
  for (const Case c : {Case{60, 30}, Case{144, 60}, Case{60, 144}, Case{60, 240}}) {
    SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.saved));
    setFramerates(c.before, c.before);
    PxG::log->clear();
    mainData().set("framerate", Value(c.saved));
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::data->framerate, c.saved);
    EXPECT_EQ(PxG::get_updateFramerate(), c.saved);
    EXPECT_EQ(PxG::get_drawFramerate(), c.saved);
    EXPECT_FALSE(warned());
  }
}

// The program shell's own images (tray, watermark) hear the GPU caching
// setting from every load, the saved one or the default.
TEST_F(ClientPrefsTest, EveryLoadTellsTheShellTheGpuCachingSetting) {
  std::vector<bool> told;
  ClientPrefs::cacheOnGPUHook = [&told](bool onGpu) { told.push_back(onGpu); };
  ClientPrefs::loadPrefs();
  mainData().set("cacheOnGPU", Value(true));
  ClientPrefs::loadPrefs();
  mainData().set("cacheOnGPU", Value(false));
  ClientPrefs::loadPrefs();
  ClientPrefs::cacheOnGPUHook = nullptr;
  EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
}

TEST_F(ClientPrefsTest, SavedBindingsReplaceKnownActionsOnly) {
  pixie::PxSave controls;
  ASSERT_TRUE(controls.bind("controls_v3", ClientPrefs::saveFolder()));
  controls.data->set("keyboard", rt::record({{"note_up", rt::list({Value(73), Value(74.9)})},
                                             {"dance", rt::list({Value(1)})}}));
  // The pad map has no full-screen entry of its own, but the binding screen
  // offers one in both modes: a button bound to it comes back too.
  controls.data->set("gamepad", rt::record({{"note_up", rt::list({Value(4)})},
                                            {"fullscreen", rt::list({Value(5)})},
                                            {"dance", rt::list({Value(1)})}}));
  ClientPrefs::loadPrefs();
  EXPECT_EQ(keysOf("note_up"), (std::vector<int32_t>{73, 74}));
  EXPECT_FALSE(ClientPrefs::keyBinds->has("dance"));
  EXPECT_EQ(padsOf("note_up"), (std::vector<int32_t>{4}));
  ASSERT_TRUE(ClientPrefs::gamepadBinds->has("fullscreen"));
  EXPECT_EQ(padsOf("fullscreen"), (std::vector<int32_t>{5}));
  EXPECT_FALSE(ClientPrefs::gamepadBinds->has("dance"));
  EXPECT_EQ(keysOf("note_down"), (std::vector<int32_t>{83, 40}));
}

// A saved list may mark an empty slot as the binding screen does in memory;
// bound as it stands, the action would count as pressed in every frame in
// which no key is down, and the title screen would start a song by itself.
TEST_F(ClientPrefsTest, ASavedEmptySlotBindsNothing) {
  pixie::PxSave controls;
  ASSERT_TRUE(controls.bind("controls_v3", ClientPrefs::saveFolder()));
  controls.data->set("keyboard", rt::record({{"accept", rt::list({Value(-1), Value(13)})},
                                             {"back", rt::list({Value(-1), Value(-1)})}}));
  controls.data->set("gamepad", rt::record({{"accept", rt::list({Value(0), Value(-1)})}}));
  ClientPrefs::loadPrefs();
  EXPECT_EQ(keysOf("accept"), (std::vector<int32_t>{13}));
  EXPECT_EQ(keysOf("back"), (std::vector<int32_t>{}));
  EXPECT_EQ(padsOf("accept"), (std::vector<int32_t>{0}));
  EXPECT_FALSE(ClientPrefs::unreadableReport());  // an empty slot is no damage
  auto controlsNow = rt::make<game::Controls>();
  PxG::keys->update();
  EXPECT_FALSE(controlsNow->get_ACCEPT());
  EXPECT_FALSE(controlsNow->pressed("accept"));
}

TEST_F(ClientPrefsTest, ResetRestoresTheChosenKind) {
  struct Case {
    std::optional<bool> forGamepad;
    bool keysReset, padsReset;
  };
  for (const Case c : {Case{std::nullopt, true, true}, Case{true, false, true}, Case{false, true, false}}) {
    // Lists edited in place, as the binding screen does.
    ClientPrefs::keyBinds->get("note_left").asArray()->set(0, Value(74));
    ClientPrefs::gamepadBinds->get("note_left").asArray()->set(0, Value(5));
    ClientPrefs::resetKeys(c.forGamepad);
    EXPECT_EQ(keysOf("note_left")[0], c.keysReset ? 65 : 74);
    EXPECT_EQ(padsOf("note_left")[0], c.padsReset ? 13 : 5);
    ClientPrefs::resetKeys();
  }
  // The lists put back are copies: editing them leaves the defaults as they were.
  ClientPrefs::keyBinds->get("accept").asArray()->set(1, Value(70));
  EXPECT_EQ(ints(ClientPrefs::defaultKeys->get("accept")), (std::vector<int32_t>{32, 13}));
  // Nor does reset find an action without a default.
  ClientPrefs::keyBinds->set("taunt", rt::list({Value(84)}));
  ClientPrefs::resetKeys();
  EXPECT_EQ(keysOf("taunt"), (std::vector<int32_t>{84}));
}

TEST_F(ClientPrefsTest, EmptySlotsAreCleared) {
  ClientPrefs::keyBinds->set("note_left", rt::list({Value(-1), Value(37)}));
  ClientPrefs::gamepadBinds->set("note_left", rt::list({Value(-1), Value(-1)}));
  ClientPrefs::clearInvalidKeys("note_left");
  EXPECT_EQ(keysOf("note_left"), (std::vector<int32_t>{37}));
  EXPECT_EQ(padsOf("note_left"), std::vector<int32_t>{});
  ClientPrefs::clearInvalidKeys("debug_1");  // no gamepad list: nothing happens
  ClientPrefs::clearInvalidKeys("nothing");
  EXPECT_EQ(keysOf("debug_1"), (std::vector<int32_t>{55}));
}

TEST_F(ClientPrefsTest, GameplaySettingsAndTheirFallbacks) {
  EXPECT_EQ(ClientPrefs::getGameplaySetting("scrollspeed"), Value(1.0));
  EXPECT_EQ(ClientPrefs::getGameplaySetting("unheard", Value(5), true), Value(5));
  // The default record's value (none) replaces a fallback that is not asked for.
  EXPECT_TRUE(ClientPrefs::getGameplaySetting("unheard", Value(5)).isNull());
  ClientPrefs::data->gameplaySettings->set("songspeed", Value());
  EXPECT_TRUE(ClientPrefs::getGameplaySetting("songspeed", Value(2), true).isNull());

  // Saved maps merge into the live one key by key.
  mainData().set("gameplaySettings", rt::record({{"healthgain", Value(2.5)}, {"modded", Value("x")}}));
  ClientPrefs::loadPrefs();
  EXPECT_EQ(ClientPrefs::getGameplaySetting("healthgain"), Value(2.5));
  EXPECT_EQ(ClientPrefs::getGameplaySetting("modded").toString(), "x");
  EXPECT_EQ(ClientPrefs::getGameplaySetting("scrolltype").toString(), "multiplicative");
}

TEST_F(ClientPrefsTest, VolumeKeysTurnOffAndBackOn) {
  ClientPrefs::keyBinds->set("volume_up", rt::list({Value(38)}));
  ClientPrefs::reloadVolumeKeys();
  EXPECT_EQ(PxG::sound->muteKeys, (std::vector<int32_t>{48}));
  EXPECT_EQ(PxG::sound->volumeDownKeys, (std::vector<int32_t>{109, 189}));
  EXPECT_EQ(PxG::sound->volumeUpKeys, (std::vector<int32_t>{38}));
  ClientPrefs::toggleVolumeKeys(false);
  EXPECT_TRUE(PxG::sound->muteKeys.empty() && PxG::sound->volumeDownKeys.empty() && PxG::sound->volumeUpKeys.empty());
  ClientPrefs::toggleVolumeKeys();
  EXPECT_EQ(PxG::sound->volumeUpKeys, (std::vector<int32_t>{38}));
}

TEST_F(ClientPrefsTest, VolumeMuteAndAutoPauseFromTheSave) {
  mainData().set("volume", Value(0.3));
  mainData().set("mute", Value(1));
  mainData().set("autoPause", Value(false));
  ClientPrefs::loadPrefs();
  EXPECT_DOUBLE_EQ(PxG::sound->get_volume(), 0.3);
  EXPECT_TRUE(PxG::sound->muted);
  EXPECT_FALSE(PxG::autoPause);
  PxG::autoPause = true;
}

TEST_F(ClientPrefsTest, SaveAndLoadGiveBackEveryField) {
  auto& d = *ClientPrefs::data;
  d.downScroll = true;
  d.noteSkin = "Chunky";
  d.splashAlpha = 0.25;
  d.framerate = 144;
  d.arrowRGB->get(1).asArray()->set(0, Value(0xFF102030u));
  d.comboOffset->set(3, Value(-12));
  d.gameplaySettings->set("songspeed", Value(1.5));
  d.ui = "Kelvo";
  std::string before = prefsText(d);
  ClientPrefs::saveSettings();
  EXPECT_TRUE(PxG::log->contains("Settings saved!"));
  // The save holds the lists by reference: later changes go out with the next flush.
  EXPECT_EQ(mainData().get("comboOffset").asObject(), d.comboOffset.get());

  ClientPrefs::data = rt::make<game::SaveVariables>();
  ClientPrefs::loadPrefs();
  EXPECT_EQ(prefsText(*ClientPrefs::data), before);
}

TEST_F(ClientPrefsTest, DamagedSavesKeepTheCurrentValues) {
  struct Case {
    const char* field;
    Value saved;
  };
  const Case cases[] = {
      {"downScroll", Value("yes")},
      {"noteSkin", rt::list({Value(1)})},
      {"framerate", Value(0)},
      {"framerate", rt::record({})},
      {"framerate", Value(1e300)},
      {"framerate", Value(-3e9)},
      {"safeFrames", Value(std::nan(""))},
      {"sickWindow", Value(HUGE_VAL)},
      {"splashAlpha", Value(-HUGE_VAL)},
      {"arrowRGB", rt::list({rt::list({Value(std::nan("")), Value(1), Value(2)}), rt::list({Value(1), Value(1), Value(2)}),
                             rt::list({Value(1), Value(1), Value(2)}), rt::list({Value(1), Value(1), Value(2)})})},
      {"arrowRGB", rt::list({Value(1), Value(2)})},
      {"arrowRGB", rt::list({rt::list({Value(1)}), rt::list({}), rt::list({}), rt::list({})})},
      {"arrowRGBPixel", Value("red")},
      {"comboOffset", rt::list({Value("a"), Value(0), Value(0), Value(0)})},
      {"gameplaySettings", Value(5)},
      {"gameplaySettings", rt::record({{"scrollspeed", Value(std::nan(""))}, {"healthgain", Value(HUGE_VAL)}})},
      {"volume", Value("loud")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    datatest::freshPrefs();
    bindMain(unique("damaged"));
    mainData().set(c.field, c.saved);
    EXPECT_NO_THROW(ClientPrefs::loadPrefs());
    EXPECT_EQ(prefsText(*ClientPrefs::data), prefsText(*ClientPrefs::defaultData));
    // The player is told which value was not read.
    const std::optional<std::string> report = ClientPrefs::unreadableReport();
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(std::string("\"") + c.field + "\""), std::string::npos) << *report;
  }
  // Bindings of the wrong kind are skipped the same way.
  pixie::PxSave controls;
  ASSERT_TRUE(controls.bind("controls_v3", ClientPrefs::saveFolder()));
  controls.data->set("keyboard", rt::record({{"note_up", Value("W")},
                                             {"note_down", rt::list({Value("x"), Value(9)})},
                                             {"accept", rt::list({Value(-2), Value(13)})}}));
  controls.data->set("gamepad", rt::record({{"back", rt::list({Value(-2)})}}));
  EXPECT_NO_THROW(ClientPrefs::loadPrefs());
  EXPECT_EQ(keysOf("note_up"), (std::vector<int32_t>{87, 38}));
  EXPECT_EQ(keysOf("note_down"), (std::vector<int32_t>{9}));
  // The code of "any key" is no binding: it would make every press an accept.
  EXPECT_EQ(keysOf("accept"), (std::vector<int32_t>{13}));
  EXPECT_EQ(padsOf("back"), (std::vector<int32_t>{}));
  ASSERT_TRUE(ClientPrefs::unreadableReport());
  EXPECT_NE(ClientPrefs::unreadableReport()->find("\"accept\""), std::string::npos);
  // A pad field that is no map at all is skipped as well.
  controls.data->set("gamepad", Value(3));
  EXPECT_NO_THROW(ClientPrefs::loadPrefs());
  EXPECT_EQ(keysOf("accept"), (std::vector<int32_t>{13}));
}

// A settings file cut short or holding no save at all is not read: the
// defaults stay, the report names the file and where it is kept, and the
// next save sets the file aside before writing the new one.
TEST_F(ClientPrefsTest, AnUnreadableSettingsFileIsReportedAndKept) {
  for (const char* text : {"oy10:downScrollty9:frameratei", "not a save", "i42"}) {
    SCOPED_TRACE(text);
    datatest::freshPrefs();
    const std::string name = unique("cut");
    const std::string file = pixie::PxSharedObject::getPath(ClientPrefs::saveFolder(), name);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    rt::File::saveContent(file, text);
    bindMain(name);
    ClientPrefs::loadPrefs();
    EXPECT_EQ(prefsText(*ClientPrefs::data), prefsText(*ClientPrefs::defaultData));
    const std::optional<std::string> report = ClientPrefs::unreadableReport();
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(file + ".bad"), std::string::npos) << *report;
    ClientPrefs::saveSettings();
    EXPECT_EQ(rt::File::getContent(file + ".bad"), text);
    // Read well again, nothing more to tell.
    ClientPrefs::loadPrefs();
    EXPECT_FALSE(ClientPrefs::unreadableReport());
  }
}

// The second half of the round trip, in a process of its own.
TEST_F(ClientPrefsTest, DISABLED_ReadBackInANewProcess) {
  bindMain(datatest::childArg());
  ClientPrefs::loadPrefs();
  auto& d = *ClientPrefs::data;
  EXPECT_TRUE(d.middleScroll);
  EXPECT_EQ(d.pauseMusic, "Daybreak");
  EXPECT_EQ(d.framerate, 120);
  EXPECT_EQ(PxG::get_drawFramerate(), 120);
  EXPECT_DOUBLE_EQ(d.hitsoundVolume, 0.75);
  EXPECT_EQ(d.arrowRGBPixel->get(2).at(1).toInt(), int32_t(0xFFABCDEF));
  EXPECT_EQ(ClientPrefs::getGameplaySetting("scrolltype").toString(), "constant");
  EXPECT_EQ(keysOf("pause"), (std::vector<int32_t>{80}));
  EXPECT_EQ(padsOf("accept"), (std::vector<int32_t>{2}));
  EXPECT_TRUE(game::Achievements::isUnlocked("hype"));
  EXPECT_DOUBLE_EQ(PxG::sound->get_volume(), 0.4);
}

TEST_F(ClientPrefsTest, PreferencesRoundTripThroughANewProcess) {
  std::string name = unique("roundtrip");
  bindMain(name);
  game::Achievements::load();
  game::Achievements::unlock("hype", false);
  auto& d = *ClientPrefs::data;
  d.middleScroll = true;
  d.pauseMusic = "Daybreak";
  d.framerate = 120;
  d.hitsoundVolume = 0.75;
  d.arrowRGBPixel->get(2).asArray()->set(1, Value(0xFFABCDEFu));
  d.gameplaySettings->set("scrolltype", Value("constant"));
  ClientPrefs::keyBinds->set("pause", rt::list({Value(80)}));
  ClientPrefs::gamepadBinds->get("accept").asArray()->items = {Value(2)};
  mainData().set("volume", Value(0.4));  // as the volume tray writes it
  ClientPrefs::saveSettings();
  EXPECT_EQ(datatest::runChild("ClientPrefsTest.DISABLED_ReadBackInANewProcess", name), 0);
}

namespace {

constexpr size_t BLOB = 128 << 10;

// One generation of every save: the same number in several places, so a save
// read back shows whether it is whole.
void writeGeneration(int gen) {
  auto& d = *ClientPrefs::data;
  d.noteOffset = gen;
  d.ratingOffset = gen;
  d.comboOffset->set(0, Value(gen));
  d.timeBarType = std::string(BLOB, char('a' + gen % 26));
  ClientPrefs::keyBinds->set("reset", rt::list({Value(gen), Value(gen)}));
  ClientPrefs::saveSettings();
}

bool wholeMain(const Value& v, int& gen) {
  if (!v.isRecord()) return false;
  gen = v.get("noteOffset").toInt();
  return v.get("ratingOffset").toInt() == gen && v.get("comboOffset").at(0).toInt() == gen &&
         v.get("timeBarType").toString() == std::string(BLOB, char('a' + gen % 26));
}

}  // namespace

TEST_F(ClientPrefsTest, KillDuringSaveLeavesTheOldOrTheNewData) {
  std::string name = unique("killed");
  bindMain(name);
  writeGeneration(0);
  std::string mainFile = pixie::PxSharedObject::getPath(ClientPrefs::saveFolder(), name);
  std::string controlsFile = pixie::PxSharedObject::getPath(ClientPrefs::saveFolder(), "controls_v3");
  std::mt19937 rng(2024);
  int lastGen = 0;
  for (int round = 0; round < 20; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int gen = lastGen + 1;; ++gen) writeGeneration(gen);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 60000)(rng)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    int gen = -1;
    Value main, controls;
    ASSERT_NO_THROW(main = pixie::PxSharedObject::codec.read(savetest::readFile(mainFile))) << "round " << round;
    ASSERT_TRUE(wholeMain(main, gen)) << "round " << round;
    ASSERT_GE(gen, lastGen);
    lastGen = gen;
    ASSERT_NO_THROW(controls = pixie::PxSharedObject::codec.read(savetest::readFile(controlsFile)));
    Value reset = controls.get("keyboard").get("reset");
    ASSERT_TRUE(reset.isArray()) << "round " << round;
    ASSERT_EQ(reset.at(0).toInt(), reset.at(1).toInt());
  }
}
