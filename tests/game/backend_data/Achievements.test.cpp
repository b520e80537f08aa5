// Achievements: the built-ins, scores and unlocking, the save state and the
// script functions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"

using game::Achievements;
using pixie::PxG;
using rt::Value;

namespace {

// A popup as the service sees one: it only moves down.
class StackedPopup : public rt::Object, public Achievements::Popup {
  // The popup list holds Values, so the fake is an rt::Object to fit in one and comes back out
  // through objectAs<StackedPopup>().
  RT_CLASS(StackedPopup, rt::Object)
 public:
  // Sum of the pushes received so far; 0 means no later popup has moved this one.
  double intendedY = 0;
  void pushDown(double by) override { intendedY += by; }
};

// Every test starts with the service loaded against the main save. A test that needs other saved
// state calls datatest::freshAchievements(), sets up the save and then loads again, because a load
// that has read a bound save reads nothing later.
class AchievementsTest : public datatest::DataTest {
 protected:
  void SetUp() override {
    datatest::DataTest::SetUp();
    // Must follow the base set-up: a load that finds PxG::save unbound takes no saved state.
    Achievements::load();
  }
  // Whether the file of the main save holds the unlock of an id.
  static bool savedOnDisk(const std::string& id) {
    // The path comes from the main save's own name, which is dereferenced here, so that save has
    // to be bound before this helper is called.
    std::string file = pixie::PxSharedObject::getPath(game::ClientPrefs::saveFolder(), *PxG::save->get_name());
    std::string text = savetest::readFile(file);
    // Empty text counts as not saved, so the helper can be asked before anything has been written.
    if (text.empty()) return false;
    Value v = pixie::PxSharedObject::codec.read(text);
    // The type test comes first because asArray() is only meaningful on a list; a save without the
    // field answers false.
    return v.get("achievementsUnlocked").isArray() && v.get("achievementsUnlocked").asArray()->contains(Value(id));
  }
};

}  // namespace

RT_REFLECT(StackedPopup, "achievementstest.StackedPopup") {}

TEST_F(AchievementsTest, BuiltInsInOrder) {
  ASSERT_EQ(Achievements::achievements->size(), 16u);
  // One above the 16 entries, so this number is not interchangeable with achievements->size().
  EXPECT_EQ(Achievements::_originalLength, 17);
  std::vector<std::string> ids = Achievements::achievements->keys();
  EXPECT_EQ(ids.front(), "bravioland_play");
  EXPECT_EQ(ids.back(), "debugger");
  Value road = Achievements::get("roadkill_enthusiast");
  EXPECT_EQ(road.get("ID").toInt(), 10);
  EXPECT_EQ(road.get("maxScore").toInt(), 50);
  EXPECT_EQ(road.get("maxDecimals").toInt(), 0);
  EXPECT_TRUE(road.get("mod").isNull());
  EXPECT_EQ(road.get("name").toString(), "Roadkill Enthusiast");
  EXPECT_TRUE(Achievements::get("debugger").get("hidden").toBool());
  // The field is absent here rather than false, so code reading it has to accept a missing value.
  EXPECT_FALSE(Achievements::get("hype").asRecord()->has("hidden"));
  EXPECT_EQ(Achievements::get("week6_nomiss").get("name").toString(), "Highscore!!");
}

TEST_F(AchievementsTest, ScoresCountUpToTheirMaximumAndUnlock) {
  // An undefined id answers -1 and still gets a score entry, which the next save stores.
  EXPECT_EQ(Achievements::getScore("nothing"), -1);
  EXPECT_EQ(Achievements::variables->get("nothing"), Value(0));

  // Runs 1 to 49, one short of the maximum of 50, with each call returning the new total. The last
  // argument is the flush flag, off here so that the disk check below sees no write.
  for (int i = 1; i < 50; ++i) EXPECT_EQ(Achievements::addScore("roadkill_enthusiast", 1, false), i);
  EXPECT_FALSE(Achievements::isUnlocked("roadkill_enthusiast"));
  EXPECT_FALSE(savedOnDisk("roadkill_enthusiast"));
  // The 50th unlocks and flushes, although the flush flag is off.
  EXPECT_EQ(Achievements::addScore("roadkill_enthusiast", 1, false), 50);
  EXPECT_TRUE(Achievements::isUnlocked("roadkill_enthusiast"));
  EXPECT_TRUE(savedOnDisk("roadkill_enthusiast"));
  // Once unlocked, the answer is the maximum whatever the mode: the 3 neither replaces the 50 nor
  // raises it to 53.
  for (int mode : {0, 1, 2}) EXPECT_EQ(Achievements::_scoreFunc("roadkill_enthusiast", mode, 3), 50);
}

TEST_F(AchievementsTest, SetScoreAndScoresWithoutAMaximum) {
  Achievements::createAchievement("lanterns", rt::record({{"name", Value("Lanterns")}, {"maxScore", Value(10)}}));
  // Creation hands out the current _sortID and then advances it, so the newest entry holds _sortID
  // - 1.
  EXPECT_EQ(Achievements::get("lanterns").get("ID"), Value(Achievements::_sortID - 1));
  // Data that is no record cannot take its sort place: an error, and no achievement.
  EXPECT_THROW(Achievements::createAchievement("odd", Value(3)), rt::Exception);
  EXPECT_FALSE(Achievements::exists("odd"));
  EXPECT_EQ(Achievements::setScore("lanterns", -4), -4);  // no lower bound
  EXPECT_EQ(Achievements::getScore("lanterns"), -4);
  // A score above the maximum is cut to it, 25 to 10, and reaching the maximum this way unlocks
  // too.
  EXPECT_EQ(Achievements::setScore("lanterns", 25), 10);
  EXPECT_TRUE(Achievements::isUnlocked("lanterns"));
  // Without a maximum any score is kept and nothing unlocks.
  EXPECT_EQ(Achievements::setScore("hype", 1e6), 1e6);
  EXPECT_FALSE(Achievements::isUnlocked("hype"));
  // A maximum below 1 is a configuration error on every score call.
  Achievements::createAchievement("broken", rt::record({{"maxScore", Value(0.5)}}));
  // Creating the entry went through; the maximum is checked only when a score is asked for, in
  // each of the three modes.
  for (int mode : {0, 1, 2}) {
    try {
      Achievements::_scoreFunc("broken", mode);
      // Without this line a call that throws nothing would skip the catch block and the test would
      // pass unnoticed.
      ADD_FAILURE() << "no error for mode " << mode;
    } catch (const rt::Exception& e) {
      EXPECT_STREQ(e.what(), "Achievement has score disabled or is incorrectly configured: broken");
    }
  }
}

TEST_F(AchievementsTest, UnlockOnceWithOneSoundAndStackedPopups) {
  std::vector<std::string> shown;
  // The lambda holds shown by reference, so it may only be called while this test's locals exist.
  // The object it returns must be an Achievements::Popup for the stacking below to reach it.
  Achievements::popupMaker = [&](const std::string& id, rt::Ref<rt::Function>) {
    shown.push_back(id);
    return Value(rt::make<StackedPopup>());
  };
  EXPECT_EQ(Achievements::unlock("ur_good"), "ur_good");
  int32_t sounded = Achievements::_lastUnlock;
  EXPECT_NE(sounded, -999);
  EXPECT_TRUE(savedOnDisk("ur_good"));
  // A second unlock within 100 ms plays no sound but shows its popup below the first.
  EXPECT_EQ(Achievements::unlock("ur_bad"), "ur_bad");
  // An unchanged stamp is the sign that no second sound was played. This relies on both unlocks
  // running within 100 ms, so slow work must not be put between them.
  EXPECT_EQ(Achievements::_lastUnlock, sounded);
  EXPECT_EQ(shown, (std::vector<std::string>{"ur_good", "ur_bad"}));
  ASSERT_EQ(Achievements::_popups->size(), 2u);
  // The second unlock pushed the popup already on show by 150, while the new one stays at 0.
  EXPECT_EQ(Achievements::_popups->get(0).objectAs<StackedPopup>()->intendedY, 150);
  EXPECT_EQ(Achievements::_popups->get(1).objectAs<StackedPopup>()->intendedY, 0);
  EXPECT_TRUE(Achievements::get_showingPopups());

  // Already unlocked: nothing happens at all.
  mainData().remove("achievementsUnlocked");
  EXPECT_EQ(Achievements::unlock("ur_good"), std::nullopt);
  EXPECT_EQ(shown.size(), 2u);
  // The key was removed just before the repeated unlock, so a second save would have put it back.
  EXPECT_FALSE(mainData().has("achievementsUnlocked"));

  try {
    Achievements::unlock("nowhere");
    ADD_FAILURE() << "no error";
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "Achievement \"nowhere\" does not exists!");
  }
  // The engine log has it as an error.
  ASSERT_TRUE(PxG::log && !PxG::log->entries.empty());
  EXPECT_EQ(PxG::log->entries.back().style, pixie::LogStyle::ERROR);
  EXPECT_NE(PxG::log->entries.back().text.find("does not exists!"), std::string::npos);
}

TEST_F(AchievementsTest, LoadWaitsForTheBoundSaveAndReadsItOnce) {
  // SetUp has already used up the one load that reads the save, so the service is put back to its
  // state before loading.
  datatest::freshAchievements();
  std::string name = unique("ach");
  {
    pixie::PxSave earlier;
    ASSERT_TRUE(earlier.bind(name, game::ClientPrefs::saveFolder()));
    earlier.data->set("achievementsUnlocked", rt::list({Value("toastie")}));
    earlier.data->set("achievementsVariables", rt::record({{"roadkill_enthusiast", Value(7)}, {"x", Value()}}));
    // Flushed to disk under the same name, which is where bindMain finds the data further down.
    ASSERT_TRUE(earlier.flush());
  }
  PxG::save = rt::make<pixie::PxSave>();  // not bound yet
  Achievements::load();
  EXPECT_EQ(Achievements::achievements->size(), 16u);
  EXPECT_FALSE(Achievements::isUnlocked("toastie"));
  // Still true after a load without a bound save, which lets the next load try again; the
  // built-ins are there regardless.
  EXPECT_TRUE(Achievements::_firstLoad);

  bindMain(name);
  Achievements::load();
  EXPECT_TRUE(Achievements::isUnlocked("toastie"));
  EXPECT_EQ(Achievements::getScore("roadkill_enthusiast"), 7);
  // The saved null for x is read as a score of 0.
  EXPECT_EQ(Achievements::variables->get("x").toFloat(), 0);
  // Emptying the saved list makes another read visible: toastie would be lost if the third load
  // took it.
  mainData().set("achievementsUnlocked", rt::list({}));
  Achievements::load();  // a third load reads nothing
  EXPECT_TRUE(Achievements::isUnlocked("toastie"));
}

TEST_F(AchievementsTest, DamagedSaveStateIsIgnored) {
  datatest::freshAchievements();
  // Both fields get the wrong kind of value: text where a list belongs, and a list where a record
  // belongs.
  mainData().set("achievementsUnlocked", Value("toastie"));
  mainData().set("achievementsVariables", rt::list({Value(1)}));
  EXPECT_NO_THROW(Achievements::load());
  EXPECT_FALSE(Achievements::isUnlocked("toastie"));
  EXPECT_EQ(Achievements::achievementsUnlocked->size(), 0u);
  // A saved score that is no number starts again from 0, where it never reached its maximum.
  for (Value damaged : {Value(std::nan("")), Value(HUGE_VAL), Value("many")}) {
    SCOPED_TRACE(damaged.toString());
    datatest::freshAchievements();
    // The unlock at the end of the previous round was saved, so the list is emptied or the next
    // load would begin with the achievement already unlocked.
    mainData().set("achievementsUnlocked", rt::list({}));
    mainData().set("achievementsVariables", rt::record({{"roadkill_enthusiast", damaged}}));
    Achievements::load();
    // A NaN kept as it was would stay NaN after adding 50 and never compare as reaching the
    // maximum; from 0, adding 50 gives exactly 50.
    EXPECT_DOUBLE_EQ(Achievements::getScore("roadkill_enthusiast"), 0);
    Achievements::addScore("roadkill_enthusiast", 50);
    EXPECT_TRUE(Achievements::isUnlocked("roadkill_enthusiast"));
  }
}

// The unlock, score and popup routines read the service's maps and lists: a
// script may put others there, never none, which took the game down.
TEST_F(AchievementsTest, AScriptCannotTakeTheListsAway) {
  // Static fields are set through the class value, the way reflection reaches them from a script.
  const Value cls(&Achievements::staticClass());
  for (const char* field : {"achievements", "variables", "achievementsUnlocked", "_popups"}) {
    SCOPED_TRACE(field);
    EXPECT_ANY_THROW(rt::reflect::setProperty(cls, field, Value()));
  }
  // Scoring and unlocking after the four refused writes shows that the old maps and lists are
  // still in place.
  Achievements::addScore("roadkill_enthusiast", 50);
  EXPECT_TRUE(Achievements::isUnlocked("roadkill_enthusiast"));
}

TEST_F(AchievementsTest, ScriptFunctions) {
  std::vector<std::string> registered, messages;
  std::vector<std::pair<std::string, rt::Ref<rt::Function>>> functions;
  // Stands in for a script engine by keeping each function with its name, so the test can call it
  // directly; the script handle is ignored.
  Achievements::luaRegisterHook = [&](const Value&, const std::string& n, rt::Ref<rt::Function> f) {
    registered.push_back(n);
    functions.emplace_back(n, f);
  };
  Achievements::luaTraceHook = [&](const std::string& text, int32_t colour) {
    // The colour arrives as a signed 32-bit number, so 0xFFFF0000 is compared as -65536.
    EXPECT_EQ(colour, int32_t(0xFFFF0000));
    messages.push_back(text);
  };
  Achievements::addLuaCallbacks(Value());
  EXPECT_EQ(registered, (std::vector<std::string>{"getAchievementScore", "setAchievementScore", "addAchievementScore",
                                                  "unlockAchievement", "isAchievementUnlocked", "achievementExists"}));
  auto call = [&](const char* name, std::vector<Value> args) {
    for (auto& [n, f] : functions)
      if (n == name) return f->call(args);
    // A name that was never registered gives this text, which matches none of the expected
    // results.
    return Value("missing");
  };
  // With only the id given, the amount defaults to 1.
  EXPECT_EQ(call("addAchievementScore", {Value("roadkill_enthusiast")}), Value(1.0));
  EXPECT_EQ(call("setAchievementScore", {Value("roadkill_enthusiast"), Value(20), Value(false)}), Value(20.0));
  EXPECT_EQ(call("getAchievementScore", {Value("roadkill_enthusiast")}), Value(20.0));
  EXPECT_EQ(call("unlockAchievement", {Value("hype")}), Value("hype"));
  // The empty optional of a repeated unlock reaches the script as null.
  EXPECT_TRUE(call("unlockAchievement", {Value("hype")}).isNull());
  EXPECT_EQ(call("isAchievementUnlocked", {Value("hype")}), Value(true));
  EXPECT_EQ(call("achievementExists", {Value("hype")}), Value(true));
  EXPECT_TRUE(messages.empty());

  EXPECT_EQ(call("getAchievementScore", {Value("gone")}), Value(-1));
  EXPECT_TRUE(call("isAchievementUnlocked", {Value("gone")}).isNull());
  EXPECT_EQ(call("achievementExists", {Value("gone")}), Value(false));
  // Two messages for three calls: achievementExists answers false for an unknown id without
  // reporting it.
  EXPECT_EQ(messages, (std::vector<std::string>{"getAchievementScore: Couldnt find achievement: gone",
                                                "isAchievementUnlocked: Couldnt find achievement: gone"}));
}
