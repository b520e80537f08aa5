// Where the editors propose to save: the folder the game reads each kind of
// file from, under the mod chosen in the editors' menu (made when missing),
// with the file's own name; what they refuse to save, and what they warn of.
#include <gtest/gtest.h>

#include <string>

#include "EditorFixture.h"
#include "pixie/ui/PxUIInputText.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "source/backend/Mods.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/editors/DialogueEditorState.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/WeekEditorState.h"

namespace {

using editortest::EditorTest;
using game::EditorFileDialog;
using game::WeekEditorState;
namespace fs = std::filesystem;

class SavePlacesTest : public EditorTest {
 protected:
  void TearDown() override {
    WeekEditorState::fileDialog()->forget();
    game::PlayStateLink::SONG = rt::Value();
    EditorTest::TearDown();
  }
  WeekEditorState* openWeek() {
    start([] { return rt::Ref<pixie::PxState>(rt::make<WeekEditorState>()); });
    run(1.2);
    return stateAs<WeekEditorState>();
  }
  // The absolute place the dialog is told to start at, for a path under the game folder.
  std::string proposed(const std::string& underGame) const { return (fs::canonical(root) / underGame).string(); }
};

TEST_F(SavePlacesTest, TheGameFolderOfEachKindUnderTheChosenModAndWhatIsRefused) {
  game::Mods::currentModDirectory = "murk";
  EXPECT_EQ(EditorFileDialog::gamePlace("weeks/murk-waltz.json"), "mods/murk/weeks/murk-waltz.json");
  game::Mods::currentModDirectory = "";
  EXPECT_EQ(EditorFileDialog::gamePlace("characters/lamp.json"), "mods/characters/lamp.json");

  struct Case {
    const char* folder;
    const char* name;
    const char* said;  // the start of the refusal, empty when it is saved
  } const cases[] = {
      {"weeks", "murk-waltz.json", ""},
      {"weeks", ".json", "Not saved: the file has no name"},
      {"weeks", "   .json", "Not saved: the file has no name"},
      {"weeks", "a/b.json", "Not saved: \"a/b.json\" is not a plain file name"},
      {"weeks", "a\\b.json", "Not saved: \"a\\b.json\" is not a plain file name"},
      {"weeks", ".hidden.json", "Not saved: \".hidden.json\" would be a hidden file"},
      {"data/../..", "x.json", "Not saved: \"data/../..\" is not a folder of a mod"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.name);
    EXPECT_EQ(EditorFileDialog::saveRefusal(c.folder, c.name).rfind(c.said, 0), 0u)
        << EditorFileDialog::saveRefusal(c.folder, c.name);
    if (!*c.said) {
      EXPECT_EQ(EditorFileDialog::saveRefusal(c.folder, c.name), "");
    }
  }
  EXPECT_TRUE(EditorFileDialog::baseGameHas("characters/bf.json"));
  EXPECT_TRUE(EditorFileDialog::baseGameHas("weeks/week1.json"));
  EXPECT_FALSE(EditorFileDialog::baseGameHas("characters/nobody-at-all.json"));

  // A dialogue goes into the data folder of the chart last opened, or the data folder.
  EXPECT_EQ(game::DialogueEditorState::saveFolder(), "data");
  auto chart = rt::make<rt::Record>();
  chart->set("song", rt::Value("Murk Waltz"));
  game::PlayStateLink::SONG = rt::Value(chart);
  EXPECT_EQ(game::DialogueEditorState::saveFolder(), "data/murk-waltz");
}

TEST_F(SavePlacesTest, TheWeekEditorSavesIntoTheModsWeeksFolderItMakesAndRefusesANamelessWeek) {
  fs::create_directories(root / "mods/murk");
  game::Mods::currentModDirectory = "murk";
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  type(*week->weekFileInputText, "murk-waltz");
  const std::string place = proposed("mods/murk/weeks/murk-waltz.json");
  answer(place);
  click("Save Week");
  settle(*WeekEditorState::fileDialog());
  EXPECT_NE(stubArgs().find("--filename=" + place + "\n"), std::string::npos) << stubArgs();
  EXPECT_TRUE(fs::exists(place));
  EXPECT_EQ(week->statusLine->message, "Saved murk-waltz.json");

  // Saved elsewhere, the line says where the game reads weeks from.
  answer("elsewhere.json");
  click("Save Week");
  settle(*WeekEditorState::fileDialog());
  EXPECT_EQ(week->statusLine->message, "Saved elsewhere.json (the game reads these from mods/murk/weeks/)");

  // No name: nothing opens, nothing is written.
  const std::string before = stubArgs();
  type(*week->weekFileInputText, "");
  click("Save Week");
  EXPECT_FALSE(WeekEditorState::fileDialog()->isOpen());
  EXPECT_EQ(week->statusLine->message, "Not saved: the file has no name (it would be \".json\")");
  EXPECT_TRUE(week->statusLine->isError);
  EXPECT_EQ(stubArgs(), before);
  EXPECT_FALSE(fs::exists(root / "mods/murk/weeks/.json"));
}

TEST_F(SavePlacesTest, ABaseGameWeekIsWarnedOfWhileTheDialogIsOpenAndWhenItIsSavedOverIt) {
  WeekEditorState* week = openWeek();  // the new week is "week1", which the base game has
  ASSERT_TRUE(week);
  const std::string place = proposed("mods/weeks/week1.json");
  answer(place);
  click("Save Week");
  ASSERT_TRUE(WeekEditorState::fileDialog()->isOpen());
  EXPECT_EQ(week->statusLine->message,
            "Careful: the base game has weeks/week1.json; a mod's file there replaces it while the mod is on");
  EXPECT_TRUE(week->statusLine->isError);
  settle(*WeekEditorState::fileDialog());
  EXPECT_TRUE(fs::exists(place));
  EXPECT_EQ(week->statusLine->message, "Saved week1.json (it replaces the base game's weeks/week1.json while the mod is on)");
}

}  // namespace
