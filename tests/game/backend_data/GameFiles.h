// Game-data tests over files: a game folder of the test's own (see the asset
// path tests) with the main save bound and the game-data statics fresh.
#pragma once

#include "DataFixture.h"
#include "game/backend_paths/GameFolder.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/PlaySession.h"
#include "source/backend/StageData.h"
#include "source/backend/WeekData.h"

class FilesTest : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    savetest::dataHome();
    datatest::freshPrefs();
    datatest::freshAchievements();
    using namespace game;
    WeekData::weeksLoaded = rt::make<rt::Record>();
    WeekData::weeksList = rt::make<rt::Array>();
    WeekData::storyMode = nullptr;
    WeekData::storyWeek = nullptr;
    PlaySession::storyDifficulty = 1;
    Difficulty::resetList();
    StageData::forceNextDirectory.reset();
    NoteTypesConfig::clearNoteTypesData();
    Highscore::weekScores = rt::make<rt::Record>();
    Highscore::songScores = rt::make<rt::Record>();
    Highscore::songRating = rt::make<rt::Record>();
    static int n = 0;
    pixie::PxG::save = rt::make<pixie::PxSave>();
    ASSERT_TRUE(pixie::PxG::save->bind("files" + std::to_string(++n), ClientPrefs::saveFolder()));
  }
  static rt::Record& mainData() { return *pixie::PxG::save->data; }
  // Enables mod folders by writing the mod list.
  static void modList(const std::string& text) {
    put("modsList.txt", text);
    game::Mods::updatedOnState = false;
  }
};
