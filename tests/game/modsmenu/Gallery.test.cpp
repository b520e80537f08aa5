// The achievements gallery and its reset prompt: what locked, unlocked,
// hidden and progress achievements show, moving in the grid, and a reset
// written to the save that a new start reads back.
#include "ModsMenuFixture.h"

#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxSharedObject.h"
#include "source/backend/Achievements.h"
#include "source/objects/Bar.h"
#include "source/states/AchievementsMenuState.h"

using game::Achievements;
using game::AchievementsMenuState;
using game::ResetAchievementSubstate;
using modstest::ModsMenuTest;
using pixie::PxKey;

namespace {

// Achievements keeps its data in statics, so this fixture clears them before and after a test and
// fills them from a save named after the test. A test calls begin() first, sets its achievements,
// then opens the gallery and moves through it by save name.
class Gallery : public ModsMenuTest {
 protected:
  // Besides the teardown, the restart test uses this to forget all that is in memory, so that the
  // next load has just the save file to read from.
  static void freshAchievements() {
    Achievements::achievements = rt::make<rt::Record>();
    Achievements::variables = rt::make<rt::Record>();
    Achievements::achievementsUnlocked = rt::make<rt::Array>();
    Achievements::_popups = rt::make<rt::Array>();
    Achievements::_firstLoad = true;
    Achievements::_sortID = 0;
    Achievements::_originalLength = -1;
    Achievements::popupMaker = nullptr;
  }
  void TearDown() override {
    // The statics outlive the fixture, so without this the next test would start with this one's
    // achievements and popups.
    freshAchievements();
    ModsMenuTest::TearDown();
  }
  // The game on a plain screen with the achievements of the base game and
  // the demo mod read from a save of the test's own.
  void begin() {
    // The order matters: the mod and the list file must be in place before reloadList() looks for
    // mods, and the save must be bound and emptied before load() reads it.
    copyDemoMod();
    put("modsList.txt", "lanternlab|1");
    freshAchievements();
    start([] { return rt::make<pixie::PxState>(); });
    pixie::PxG::save = rt::make<pixie::PxSave>();
    pixie::PxG::save->bind("gallery_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                           game::ClientPrefs::saveFolder());
    // The name is the same at each run, so an earlier run's file could have "hype" unlocked
    // already.
    pixie::PxG::save->erase();
    Achievements::load();
    Achievements::reloadList();
  }
  // The pointer is borrowed from the running game: after another switch of state a test must take
  // the new one, as the restart test does.
  AchievementsMenuState* openGallery() {
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    pixie::PxG::switchState(pixie::NextState::fromState(rt::make<AchievementsMenuState>()));
    return runUntil<AchievementsMenuState>();
  }
  // "hype" unlocked, "roadkill_enthusiast" at 7 of 50.
  AchievementsMenuState* openWithOneUnlockedAndOneInProgress() {
    // Both are set before the gallery opens, so it opens with them already in place.
    Achievements::unlock("hype", false);
    Achievements::setScore("roadkill_enthusiast", 7, false);
    return openGallery();
  }
  // Gives -1 for an entry that is not listed, which the tests also use to check that hidden ones
  // are left out.
  static int32_t indexOf(AchievementsMenuState* g, const std::string& id) {
    for (size_t i = 0; i < g->options->items.size(); ++i)
      if (g->options->items[i].get("name").toString() == id) return int32_t(i);
    return -1;
  }
  void select(AchievementsMenuState* g, const std::string& id) {
    g->curSelected = indexOf(g, id);
    // A failed ASSERT returns from this helper alone, which is why it returns void; an index of -1
    // never gets to _changeSelection().
    ASSERT_GE(g->curSelected, 0) << id;
    g->_changeSelection();
  }
};

}  // namespace

TEST_F(Gallery, LockedUnlockedHiddenAndProgressEntriesAndMovingInTheGrid) {
  begin();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  AchievementsMenuState* g = openWithOneUnlockedAndOneInProgress();
  ASSERT_TRUE(g);
  EXPECT_EQ(indexOf(g, "debugger"), -1);        // hidden and locked: not listed
  EXPECT_EQ(indexOf(g, "bravioland_play"), -1);
  EXPECT_GE(indexOf(g, "lab_spark"), 0);        // the enabled mod's own
  const size_t n = g->options->items.size();
  // One grid member for each option, so an index into one fits the other.
  EXPECT_EQ(g->grpOptions->get_members().size(), n);

  select(g, "hype");
  EXPECT_EQ(g->nameText->text, "Hyperactive");
  EXPECT_FALSE(g->progressBar->visible);
  // A locked entry hides its name but still tells how to earn it.
  select(g, "week1_nomiss");
  EXPECT_EQ(g->nameText->text, "???");
  EXPECT_EQ(g->descText->text, "Beat Week 1 on Hard with no Misses.");
  select(g, "roadkill_enthusiast");
  EXPECT_TRUE(g->progressBar->visible);
  EXPECT_EQ(g->progressTxt->text, "7 / 50");
  // The text changes at once but the bar glides to its value: 7 of 50 is 14 percent.
  run(0.6);
  EXPECT_NEAR(g->progressBar->percent, 14, 0.01);

  // Left and right wrap within a row; up from the top row lands in the last.
  g->curSelected = 3;
  g->_changeSelection();
  tap(PxKey::RIGHT);
  EXPECT_EQ(g->curSelected, 0);
  tap(PxKey::LEFT);
  EXPECT_EQ(g->curSelected, 3);
  tap(PxKey::UP);
  // The whole-number division finds the start of the last row: with 10 entries 9 / 4 * 4 is 8.
  const int32_t lastRowStart = int32_t((n - 1) / 4 * 4);
  // A short last row may lack the fourth column, and the selection then lands one row higher: with
  // 10 entries 11 is out of range, so 7 is expected; with 12 entries it is 11.
  EXPECT_EQ(g->curSelected, int32_t(lastRowStart + 3 < int32_t(n) ? lastRowStart + 3 : lastRowStart - 1));
  tap(PxKey::DOWN);
  EXPECT_EQ(g->curSelected, 3);
}

TEST_F(Gallery, AResetLocksTheAchievementAndSurvivesARestart) {
  begin();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  AchievementsMenuState* g = openWithOneUnlockedAndOneInProgress();
  ASSERT_TRUE(g);

  // A locked entry without progress has nothing to reset.
  select(g, "week1_nomiss");
  tap(PxKey::R);
  EXPECT_FALSE(g->subState);

  // "No" first: nothing changes.
  select(g, "hype");
  tap(PxKey::R);
  ASSERT_TRUE(dynamic_cast<ResetAchievementSubstate*>(g->subState.get()));
  tap(PxKey::ENTER);
  // Gives the prompt time to close before subState is checked.
  frames(2);
  EXPECT_FALSE(g->subState);
  EXPECT_TRUE(Achievements::isUnlocked("hype"));

  tap(PxKey::R);
  auto* prompt = dynamic_cast<ResetAchievementSubstate*>(g->subState.get());
  ASSERT_TRUE(prompt);
  tap(PxKey::LEFT);
  EXPECT_TRUE(prompt->onYes);
  tap(PxKey::ENTER);
  frames(2);
  EXPECT_FALSE(g->subState);
  // The panel shows the lock with no new selection made.
  EXPECT_EQ(g->nameText->text, "???");
  EXPECT_FALSE(Achievements::isUnlocked("hype"));

  select(g, "roadkill_enthusiast");
  tap(PxKey::R);
  // The prompt opens on "No" again, and RIGHT reaches "Yes" just as LEFT did above.
  tap(PxKey::RIGHT);
  tap(PxKey::ENTER);
  frames(2);
  EXPECT_EQ(g->progressTxt->text, "0 / 50");
  // The bar needs time to glide down from 14 percent.
  run(0.6);
  EXPECT_NEAR(g->progressBar->percent, 0, 0.01);

  // A new start reads the save written by the prompt.
  const std::string name = *pixie::PxG::save->get_name();
  // Without this the checks could be answered from memory and prove nothing about the file.
  freshAchievements();
  pixie::PxG::save = rt::make<pixie::PxSave>();
  pixie::PxG::save->bind(name, game::ClientPrefs::saveFolder());
  Achievements::load();
  EXPECT_FALSE(Achievements::isUnlocked("hype"));
  // Zero and a negative score both count as no progress here.
  EXPECT_LE(Achievements::getScore("roadkill_enthusiast"), 0);
  g = openGallery();
  ASSERT_TRUE(g);
  select(g, "hype");
  EXPECT_EQ(g->nameText->text, "???");
}

TEST_F(Gallery, AModsAchievementWithAScoreBelowOneIsListedWithoutProgress) {
  begin();
  put("mods/oddawards/pack.json", "{\"name\": \"Odd awards\"}");
  put("mods/oddawards/data/achievements.json",
      "[{\"save\": \"odd_half\", \"name\": \"Half\", \"description\": \"Half a point\", \"maxScore\": 0.5}]");
  put("modsList.txt", "lanternlab|1\noddawards|1");
  // begin() has already read the list with the demo mod alone, so the new mod needs a second read.
  Achievements::reloadList();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  AchievementsMenuState* g = openGallery();
  ASSERT_TRUE(g);
  select(g, "odd_half");
  EXPECT_EQ(g->descText->text, "Half a point");
  EXPECT_FALSE(g->progressBar->visible);
}

TEST_F(Gallery, AnUnlockedModsAchievementWithoutANameIsCalledAsItsPopupCallsIt) {
  begin();
  put("mods/oddawards/pack.json", "{\"name\": \"Odd awards\"}");
  put("mods/oddawards/data/achievements.json", "[{\"save\": \"odd_nameless\", \"description\": \"No name\"}]");
  put("modsList.txt", "lanternlab|1\noddawards|1");
  Achievements::reloadList();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  Achievements::unlock("odd_nameless", false);
  AchievementsMenuState* g = openGallery();
  ASSERT_TRUE(g);
  select(g, "odd_nameless");
  EXPECT_EQ(g->nameText->text, "Unknown");
  EXPECT_EQ(g->descText->text, "No name");
}

// The name and description are laid out whole at each selection: a mod's
// texts of megabytes held the gallery for seconds. What no panel shows is
// left off.
TEST_F(Gallery, AModsLongNameAndDescriptionAreCutToWhatThePanelShows) {
  begin();
  put("mods/oddawards/pack.json", "{\"name\": \"Odd awards\"}");
  put("mods/oddawards/data/achievements.json",
      "[{\"save\": \"odd_long\", \"name\": \"" + std::string(20000, 'N') + "\", \"description\": \"" +
          std::string(200000, 'W') + "\"}]");
  put("modsList.txt", "lanternlab|1\noddawards|1");
  Achievements::reloadList();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  // The cut name can be seen only once the entry is unlocked.
  Achievements::unlock("odd_long", false);
  AchievementsMenuState* g = openGallery();
  ASSERT_TRUE(g);
  select(g, "odd_long");
  EXPECT_EQ(g->nameText->text, std::string(AchievementsMenuState::kLongestName, 'N'));
  EXPECT_EQ(g->descText->text, std::string(AchievementsMenuState::kLongestDescription, 'W'));
}

TEST_F(Gallery, AResetTheSaveCannotBeWrittenForIsSaid) {
  begin();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  AchievementsMenuState* g = openWithOneUnlockedAndOneInProgress();
  ASSERT_TRUE(g);
  // The save file cannot be replaced: a folder stands in its place.
  const std::string file = pixie::PxSharedObject::getPath(
      game::ClientPrefs::saveFolder(),
      "gallery_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(file);
  // The inner folder keeps the one in the file's place from being empty, so a plain remove or
  // rename cannot clear it away.
  std::filesystem::create_directories(file + "/blocked");
  select(g, "hype");
  tap(PxKey::R);
  tap(PxKey::LEFT);
  // Started just before the confirming key, so the line found comes from this reset.
  menutest::TraceLines traces;
  tap(PxKey::ENTER);
  // The achievement is locked in memory even though the write failed.
  EXPECT_FALSE(Achievements::isUnlocked("hype"));
  EXPECT_TRUE(traces.has(std::string("Reset Achievement - ") + ResetAchievementSubstate::SAVE_FAILED));
  // The name is fixed, so a folder left here would block the save of the next run.
  std::filesystem::remove_all(file);
}
