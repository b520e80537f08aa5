// Where the editors propose to save: the folder the game reads each kind of
// file from, under the mod chosen in the editors' menu (made for the dialog,
// gone again when nothing is written), with a name of the mod's own; what
// they refuse to save, what they ask before they write, and where loads start.
#include <gtest/gtest.h>

#include <string>

#include "EditorFixture.h"
#include "pixie/ui/PxUIInputText.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "source/backend/Mods.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/editors/DialogueEditorState.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/WeekEditorState.h"
#include "pixie/ui/PxButton.h"
#include "source/substates/Prompt.h"
#include "tests/support/CopiedAssetFolder.h"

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

TEST_F(SavePlacesTest, ABaseGameFileIsAskedAboutBeforeAnythingIsWrittenAndCancelWritesNothing) {
  WeekEditorState* week = openWeek();  // no mod: the new week is "week1", which the base game has
  ASSERT_TRUE(week);
  EXPECT_EQ(WeekEditorState::weekFileName, "week1");
  const std::string place = proposed("mods/weeks/week1.json");
  game::EditorFileDialog& dialog = *WeekEditorState::fileDialog();
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "OK" : "cancel");
    answer(place);
    click("Save Week");
    ASSERT_TRUE(dialog.isOpen());
    EXPECT_EQ(week->statusLine->message,
              "Careful: the base game has weeks/week1.json; a mod's file there replaces it while the mod is on");
    settle(dialog);
    // Chosen, not written: the question is over the editor.
    auto* prompt = dynamic_cast<game::Prompt*>(week->subState.get());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->theText, EditorFileDialog::replaceQuestion("weeks/week1.json"));
    EXPECT_TRUE(dialog.asking());
    EXPECT_FALSE(fs::exists(place));
    run(0.5);
    (yes ? prompt->buttonAccept : prompt->buttonNo)->onUpHandler();
    run(0.3);
    EXPECT_FALSE(week->subState);
    EXPECT_FALSE(dialog.asking());
    if (yes) {
      EXPECT_TRUE(fs::exists(place));
      EXPECT_EQ(week->statusLine->message,
                "Saved week1.json (it replaces the base game's weeks/week1.json while the mod is on)");
    } else {
      EXPECT_FALSE(fs::exists(place));
      EXPECT_FALSE(fs::exists(root / "mods/weeks")) << "the folder made for the dialog stayed behind";
      EXPECT_EQ(week->statusLine->message, "Save cancelled");
    }
  }
  // The mod's own file now: saved over again without a question.
  answer(place);
  click("Save Week");
  settle(dialog);
  EXPECT_FALSE(dialog.asking());
  EXPECT_FALSE(week->subState);
}

TEST_F(SavePlacesTest, NamesAreTheModsOwnAndLoadsStartInTheModsFolderOfThatKind) {
  fs::create_directories(root / "mods/murk");
  game::Mods::currentModDirectory = "murk";
  struct Case {
    const char *folder, *stem, *alternative, *proposed;
  } const cases[] = {
      {"characters", "bf", "", "murk-bf.json"},        // the base game's name gets the mod's before it
      {"characters", "bf", "moth", "moth.json"},       // or the thing's own other name
      {"characters", "bf", "gf", "murk-bf.json"},      // unless that is the base game's too
      {"characters", "lamp", "", "lamp.json"},         // a name of the mod's own stays
      {"weeks", "week1", "", "murk-week1.json"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditorFileDialog::ownFileName(c.folder, c.stem, c.alternative), c.proposed) << c.stem << " " << c.alternative;
  // A file the mod has already is its own.
  fs::create_directories(root / "mods/murk/characters");
  rt::File::saveContent((root / "mods/murk/characters/bf.json").string(), "{}");
  EXPECT_EQ(EditorFileDialog::ownFileName("characters", "bf"), "bf.json");
  game::Mods::currentModDirectory = "";
  EXPECT_EQ(EditorFileDialog::ownFileName("characters", "bf"), "bf.json");
  game::Mods::currentModDirectory = "murk";

  // A new week is named after the mod; its load dialog starts in the mod's
  // weeks folder, or the mod's folder while it has none.
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  EXPECT_EQ(WeekEditorState::weekFileName, "murk-week1");
  EXPECT_EQ(week->weekFileInputText->get_text(), "murk-week1");
  cancelNext();
  click("Load Week");
  settle(*WeekEditorState::fileDialog());
  EXPECT_NE(stubArgs().find("--filename=" + proposed("mods/murk") + "/\n"), std::string::npos) << stubArgs();
  fs::create_directories(root / "mods/murk/weeks");
  cancelNext();
  click("Load Week");
  settle(*WeekEditorState::fileDialog());
  EXPECT_NE(stubArgs().find("--filename=" + proposed("mods/murk/weeks") + "/\n"), std::string::npos) << stubArgs();
}

// A place the modder picks in the dialog inside the base game's own assets
// (here a copy of its weeks) is refused: the game's file stays as shipped,
// nothing new appears there, the line says why and the edits stay unsaved.
TEST_F(SavePlacesTest, APlaceChosenInTheBaseGamesOwnFilesWritesNothing) {
  pxtest::copyAssetFolder(fs::path(PX_GAME_DIR) / "assets", root / "assets", {"shared", "weeks"});
  const fs::path weeks = root / "assets/shared/weeks";
  const std::string shipped = rt::File::getContent((weeks / "week1.json").string());
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  game::EditorFileDialog& dialog = *WeekEditorState::fileDialog();
  WeekEditorState::unsaved()->mark();
  for (const fs::path& chosen : {weeks / "week1.json", weeks / "brand-new.json", root / "assets/../assets/shared/weeks/x.json"}) {
    SCOPED_TRACE(chosen.string());
    answer(chosen.string());
    click("Save Week");
    settle(dialog);
    EXPECT_FALSE(week->subState) << "nothing to ask: it is not written";
    EXPECT_EQ(week->statusLine->message, "Save failed: " + chosen.string() + " is in the base game's files; save it into the mod");
    EXPECT_TRUE(week->statusLine->isError);
    EXPECT_TRUE(WeekEditorState::unsaved()->dirty);
  }
  EXPECT_EQ(rt::File::getContent((weeks / "week1.json").string()), shipped);
  EXPECT_FALSE(fs::exists(weeks / "brand-new.json"));
  EXPECT_FALSE(fs::exists(weeks / "x.json"));
  // The mod's folder still takes it.
  const std::string place = proposed("mods/weeks/week1.json");
  answer(place);
  click("Save Week");
  settle(dialog);
  if (auto* prompt = dynamic_cast<game::Prompt*>(week->subState.get())) {
    prompt->buttonAccept->onUpHandler();
    frame();
  }
  EXPECT_TRUE(fs::exists(place));
  EXPECT_FALSE(WeekEditorState::unsaved()->dirty);
  WeekEditorState::unsaved()->clear();
}

}  // namespace
