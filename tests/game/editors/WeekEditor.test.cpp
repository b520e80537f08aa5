// The week editor and its free-play page on the real screens: edits reach the
// record and the preview at once, the shared dialog loads and saves through a
// stub zenity, and the two pages hand one record back and forth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"
#include "keel/Clipboard.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/display/BitmapData.h"
#include "runtime/json/Json.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/MenuCharacter.h"
#include "source/objects/MenuItem.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/backend/ClientPrefs.h"
#include "source/states/editors/WeekEditorFreeplayState.h"
#include "source/states/editors/WeekEditorState.h"
#include "source/states/editors/WeekSongList.h"
#include "source/substates/Prompt.h"

namespace {

using editortest::EditorTest;
using game::WeekEditorFreeplayState;
using game::WeekEditorState;
using pixie::PxKey;
namespace fs = std::filesystem;

std::string textOf(const rt::Ref<rt::Record>& week, const char* key) {
  const rt::Value v = week->get(key);
  return v.isString() ? v.asString() : std::string();
}

class WeekEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    if (IsSkipped()) return;
    WeekEditorState::loadedWeek = nullptr;
  }
  void TearDown() override {
    WeekEditorState::fileDialog()->forget();
    WeekEditorState::loadedWeek = nullptr;
    EditorTest::TearDown();
  }
  // From now on a dialog answers only once the file returned is there.
  fs::path holdDialogs() {
    const fs::path go = stub / "go";
    rt::File::saveContent((stub / "zenity").string(),
                          "#!/bin/sh\n"
                          "i=0; while [ ! -f '" + go.string() + "' ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done\n"
                          "[ -f '" + (stub / "answer").string() + "' ] || exit 1\n"
                          "cat '" + (stub / "answer").string() + "'\n");
    fs::permissions(stub / "zenity", fs::perms::owner_all);
    return go;
  }
  WeekEditorState* openWeek() {
    start([] { return rt::Ref<pixie::PxState>(rt::make<WeekEditorState>()); });
    run(1.2);
    return stateAs<WeekEditorState>();
  }
};

TEST_F(WeekEditorTest, EditsReachTheRecordAndThePreviewAtOnce) {
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  // The start: a new default week named week1 with its three characters shown.
  EXPECT_EQ(week->weekFileInputText->get_text(), "week1");
  EXPECT_EQ(week->songsInputText->get_text(), "Sunlit Steps, Market Bells, Night Drive");
  for (size_t i = 0; i < 3; ++i) {
    auto* c = dynamic_cast<game::MenuCharacter*>(week->grpWeekCharacters->members[i].get());
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->visible) << i;
  }
  EXPECT_FALSE(WeekEditorState::unsaved()->dirty);
  // Its background "stage" is one the game has.
  EXPECT_EQ(week->weekFile->get("weekBackground").toString(), "stage");
  EXPECT_TRUE(week->bgSprite->visible);

  type(*week->songsInputText, "Alpha, Beta ,Gamma");
  EXPECT_EQ(week->txtTracklist->text, "ALPHA\nBETA\nGAMMA\n");
  EXPECT_EQ(rt::Json::stringify(week->weekFile->get("songs")),
            R"([["Alpha","dad",[146,113,253]],["Beta","dad",[146,113,253]],["Gamma","dad",[146,113,253]]])");
  EXPECT_TRUE(WeekEditorState::unsaved()->dirty);

  type(*week->weekFileInputText, "nosuchweek");
  EXPECT_EQ(WeekEditorState::weekFileName, "nosuchweek");
  EXPECT_FALSE(week->weekThing->visible);
  EXPECT_TRUE(week->missingFileText->visible);
  EXPECT_EQ(week->missingFileText->text, "MISSING FILE: images/storymenu/nosuchweek.png");
  frame();
  EXPECT_DOUBLE_EQ(week->missingFileText->y, week->weekThing->y + 36);
  // A typed name cannot lead out of the asset folders.
  type(*week->weekFileInputText, "../../etc/passwd");
  EXPECT_EQ(week->missingFileText->text, "MISSING FILE: images/storymenu/etc/passwd.png");
  type(*week->weekFileInputText, "week1");
  EXPECT_TRUE(week->weekThing->visible);

  type(*week->backgroundInputText, "");
  EXPECT_FALSE(week->bgSprite->visible);
  type(*week->backgroundInputText, "lanternrow");
  EXPECT_TRUE(week->bgSprite->visible);

  type(*week->opponentInputText, "");
  EXPECT_FALSE(dynamic_cast<game::MenuCharacter*>(week->grpWeekCharacters->members[0].get())->visible);
  EXPECT_EQ(rt::Json::stringify(week->weekFile->get("weekCharacters")), R"(["","bf","gf"])");
  // The three fields write the first three slots of the list the week has:
  // what else a file's list holds stays, a short list grows, a missing one is made.
  const struct {
    const char* had;
    const char* then;
  } lists[] = {{R"(["a","b","c","extra"])", R"(["","bf","gf","extra"])"},
               {R"(["x"])", R"(["","bf","gf"])"},
               {R"("none")", R"(["","bf","gf"])"}};
  for (const auto& c : lists) {
    const rt::Value had = rt::Json::parse(c.had);
    week->weekFile->set("weekCharacters", had);
    type(*week->daruverodInputText, "bf");
    EXPECT_EQ(rt::Json::stringify(week->weekFile->get("weekCharacters")), c.then) << c.had;
    if (had.isArray()) {
      EXPECT_EQ(week->weekFile->get("weekCharacters").asArray(), had.asArray()) << c.had;
    }
  }

  type(*week->displayNameInputText, "  Night Out ");
  EXPECT_EQ(week->weekFile->get("storyName").toString(), "Night Out");
  EXPECT_EQ(week->txtWeekTitle->text, "NIGHT OUT");

  EXPECT_FALSE(week->lock->visible);
  week->UI_box->set_selected_tab_id("Other");
  frame();
  week->lockedCheckbox->toggle();
  EXPECT_TRUE(week->lock->visible);
  EXPECT_EQ(week->weekFile->get("startUnlocked"), rt::Value(false));
  EXPECT_DOUBLE_EQ(week->hiddenUntilUnlockCheckbox->alpha, 1);
  week->lockedCheckbox->toggle();
  EXPECT_FALSE(week->lock->visible);
  EXPECT_DOUBLE_EQ(week->hiddenUntilUnlockCheckbox->alpha, 0.4);
}

TEST_F(WeekEditorTest, EscapeWaitsForTheFieldAndAsksAboutUnsavedEdits) {
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  // Escape in a focused field stays; Enter only ends the typing.
  week->weekNameInputText->set_hasFocus(true);
  tap(PxKey::ESCAPE);
  EXPECT_EQ(stateAs<WeekEditorState>(), week);
  EXPECT_TRUE(week->weekNameInputText->get_hasFocus());
  tap(PxKey::ENTER);
  EXPECT_FALSE(week->weekNameInputText->get_hasFocus());

  type(*week->weekNameInputText, "Edited");
  tap(PxKey::ESCAPE);
  auto* prompt = dynamic_cast<game::Prompt*>(week->subState.get());
  ASSERT_TRUE(prompt);
  prompt->buttonNo->onUpHandler();
  run(0.5);
  EXPECT_EQ(stateAs<WeekEditorState>(), week);
  EXPECT_FALSE(week->subState);
  tap(PxKey::ESCAPE);
  prompt = dynamic_cast<game::Prompt*>(week->subState.get());
  ASSERT_TRUE(prompt);
  prompt->buttonAccept->onUpHandler();
  EXPECT_TRUE(runUntil<game::MasterEditorMenu>());
}

TEST_F(WeekEditorTest, SavesTheDefaultWeekByteForByteAndLoadsOnlyAProperWeek) {
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  // A new week is written in the key order of a new week file.
  answer("default.json");
  click("Save Week");
  settle(*WeekEditorState::fileDialog());
  EXPECT_NE(stubArgs().find("--filename=" + (fs::canonical(root) / "mods/weeks/week1.json").string() + "\n"),
            std::string::npos)
      << stubArgs();
  EXPECT_EQ(rt::File::getContent(file("default.json")), golden("week1.json"));
  EXPECT_FALSE(WeekEditorState::unsaved()->dirty);
  EXPECT_EQ(week->statusLine->message, "Saved default.json (the game reads these from mods/weeks/)");

  // A file without weekName and a file that is no JSON change nothing and say why.
  const std::string before = rt::Json::stringify(rt::Value(week->weekFile));
  put("nameless.json", R"({"weekCharacters": ["a", "b", "c"], "storyName": "Nope"})");
  put("broken.json", "not json at all");
  for (const char* name : {"nameless.json", "broken.json"}) {
    answer(name);
    click("Load Week");
    settle(*WeekEditorState::fileDialog());
    frame();
    EXPECT_EQ(rt::Json::stringify(rt::Value(week->weekFile)), before) << name;
    EXPECT_TRUE(WeekEditorState::loadError);
    EXPECT_TRUE(week->statusLine->isError);
  }
  EXPECT_EQ(week->statusLine->message.rfind("Load failed: broken.json: not valid JSON", 0), 0u);

  // A proper week: its fields shown, the missing or mistyped ones as defaults.
  put("later.json", R"({"weekName": "Later", "weekCharacters": ["bf", 4], "storyName": 12, "songs": [["X", "gf"]],
                        "mystery": {"kept": true}})");
  answer("later.json");
  click("Load Week");
  settle(*WeekEditorState::fileDialog());
  frame();
  EXPECT_FALSE(WeekEditorState::loadError);
  EXPECT_EQ(WeekEditorState::weekFileName, "later");
  EXPECT_EQ(week->weekFileInputText->get_text(), "later");
  EXPECT_EQ(week->weekNameInputText->get_text(), "Later");
  EXPECT_EQ(week->displayNameInputText->get_text(), "");
  EXPECT_EQ(week->daruverodInputText->get_text(), "");
  EXPECT_EQ(week->partnerInputText->get_text(), "");
  EXPECT_EQ(week->songsInputText->get_text(), "X");
  // Saved again, it keeps the key it does not know.
  answer("later-again.json");
  click("Save Week");
  settle(*WeekEditorState::fileDialog());
  EXPECT_NE(rt::File::getContent(file("later-again.json")).find("\"mystery\": {\n\t\t\"kept\": true\n\t}"),
            std::string::npos);
}

// The editor runs on while the system dialog is open: what is edited then is
// not in the file the dialog writes, so it stays unsaved and leaving asks.
TEST_F(WeekEditorTest, EditsMadeWhileTheSaveDialogIsOpenStayUnsaved) {
  const fs::path go = holdDialogs();
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  game::EditorFileDialog& dialog = *WeekEditorState::fileDialog();
  type(*week->weekNameInputText, "Before");
  answer("held.json");
  click("Save Week");
  ASSERT_TRUE(dialog.isOpen());
  type(*week->displayNameInputText, "After");
  EXPECT_TRUE(dialog.isOpen());
  rt::File::saveContent(go.string(), "");
  settle(dialog);
  const std::string written = rt::File::getContent(file("held.json"));
  EXPECT_NE(written.find("\"weekName\": \"Before\""), std::string::npos) << written;
  EXPECT_EQ(written.find("After"), std::string::npos) << written;
  EXPECT_TRUE(WeekEditorState::unsaved()->dirty);
  EXPECT_EQ(week->statusLine->message.rfind("Saved held.json", 0), 0u) << week->statusLine->message;
  EXPECT_NE(week->statusLine->message.find("the edits made since are not in it and stay unsaved"), std::string::npos)
      << week->statusLine->message;
  tap(PxKey::ESCAPE);
  auto* prompt = dynamic_cast<game::Prompt*>(week->subState.get());
  ASSERT_TRUE(prompt) << "left without asking about the edits the file lacks";
  prompt->buttonNo->onUpHandler();
  run(0.5);
  // Saved again with nothing edited meanwhile, it is all in the file.
  click("Save Week");
  settle(dialog);
  EXPECT_NE(rt::File::getContent(file("held.json")).find("\"storyName\": \"After\""), std::string::npos);
  EXPECT_FALSE(WeekEditorState::unsaved()->dirty);
  EXPECT_EQ(week->statusLine->message.find("not in it"), std::string::npos) << week->statusLine->message;
}

// A load replaces the week whole: edits made while its dialog was open are
// asked about before they go, and kept on cancel.
TEST_F(WeekEditorTest, ALoadAsksAgainAboutEditsMadeWhileItsDialogWasOpen) {
  const fs::path go = holdDialogs();
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  game::EditorFileDialog& dialog = *WeekEditorState::fileDialog();
  put("other.json", R"({"weekName": "Other", "weekCharacters": ["dad", "bf", "gf"]})");
  answer("other.json");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "OK" : "cancel");
    fs::remove(go);
    click("Load Week");
    // The edits kept before are asked about as the load starts.
    if (auto* before = dynamic_cast<game::Prompt*>(week->subState.get())) {
      run(0.5);
      before->buttonAccept->onUpHandler();
      run(0.3);
    }
    ASSERT_TRUE(dialog.isOpen());
    type(*week->weekNameInputText, "Mine");
    rt::File::saveContent(go.string(), "");
    settle(dialog);
    auto* prompt = dynamic_cast<game::Prompt*>(week->subState.get());
    ASSERT_TRUE(prompt) << "the edit was replaced without a question";
    EXPECT_EQ(prompt->theText, game::EditorDirtyFlag::PROMPT_TEXT);
    EXPECT_EQ(textOf(week->weekFile, "weekName"), "Mine");
    run(0.5);
    (yes ? prompt->buttonAccept : prompt->buttonNo)->onUpHandler();
    run(0.3);
    EXPECT_FALSE(week->subState);
    EXPECT_EQ(textOf(week->weekFile, "weekName"), yes ? "Other" : "Mine");
    EXPECT_EQ(week->weekNameInputText->get_text(), yes ? "Other" : "Mine");
    EXPECT_EQ(WeekEditorState::unsaved()->dirty, !yes);
    EXPECT_EQ(week->statusLine->message, yes ? "Loaded other.json" : "Not loaded other.json: the edits stay");
  }
  // Nothing edited while it was open: the load takes the file without asking.
  click("Load Week");
  settle(dialog);
  frame();
  EXPECT_FALSE(week->subState);
  EXPECT_EQ(week->statusLine->message, "Loaded other.json");
}

TEST_F(WeekEditorTest, AWeekWithoutItsTitleImageShowsItsNameInTheStoryMenu) {
  ASSERT_TRUE(openWeek());
  auto titled = rt::make<game::MenuItem>(0, 0, "week1");
  auto named = rt::make<game::MenuItem>(0, 0, "murk-waltz");
  for (game::MenuItem* item : {titled.get(), named.get()}) {
    ASSERT_TRUE(item->graphic);
    EXPECT_NE(item->graphic->key.value_or(""), pixie::PxSprite::PLACEHOLDER_KEY);
    EXPECT_GT(item->get_width(), 200);
    EXPECT_GT(item->get_height(), 40);
  }
  EXPECT_NE(titled->graphic.get(), named->graphic.get());

  // The name shown is the week's title when it has one, else its file name.
  auto drawn = [](const std::string& file, const std::string& title) {
    auto item = rt::make<game::MenuItem>(0, 0, file, title);
    return item->graphic ? item->graphic->bitmap->pixels() : std::vector<uint32_t>{};
  };
  const std::vector<uint32_t> asTitle = drawn("Ember Week", ""), asFile = drawn("emberweek", "");
  ASSERT_FALSE(asTitle.empty());
  ASSERT_NE(asTitle, asFile);
  struct Case {
    const char* title;
    const std::vector<uint32_t>& shows;
  } cases[] = {{"Ember Week", asTitle}, {"ember week", asTitle}, {"", asFile}, {"   ", asFile}};
  for (const Case& c : cases) EXPECT_TRUE(drawn("emberweek", c.title) == c.shows) << '"' << c.title << '"';
  EXPECT_NE(drawn("week1", "Ember Week"), asTitle) << "a title image goes first";
}

TEST(WeekFreeplayPaste, TakesTheFirstThreeWholeNumbers) {
  struct Case {
    const char* text;
    std::optional<std::vector<int32_t>> color;
  };
  const Case cases[] = {
      {"300,-40,7", std::vector<int32_t>{255, 40, 7}},
      {"1,2", std::nullopt},
      {"10,x,20,30", std::vector<int32_t>{10, 20, 30}},
      {"  146,113,253\n", std::vector<int32_t>{146, 113, 253}},
      {"-999, 0, 12px", std::vector<int32_t>{255, 0, 12}},
      {"", std::nullopt},
      {"a,b,c,d", std::nullopt},
      // Read as the platform reads a whole number: hexadecimal too, wrapped to 32 bits.
      {"0x10,0X1f,0xFF", std::vector<int32_t>{16, 31, 255}},
      {"4294967306,-2147483648,+3", std::vector<int32_t>{10, 255, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(WeekEditorFreeplayState::pastedColor(c.text), c.color) << c.text;
}

TEST_F(WeekEditorTest, FreeplayPageEditsIconsAndColoursOfTheSameRecord) {
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  rt::Ref<rt::Record> record = week->weekFile;
  rt::Value songs = rt::Json::parse(R"([["One", "bf", [300, -5, 12.6]], ["Two", "gf", [1, 2, 3]], ["Three", "dad", [4, 5, 6]]])");
  record->set("songs", songs);
  click("Freeplay");
  auto* page = runUntil<WeekEditorFreeplayState>();
  ASSERT_TRUE(page);
  run(1.2);
  EXPECT_EQ(page->weekFile, record);
  ASSERT_EQ(page->grpSongs->members.size(), 3u);
  // Opening rewrites the first song's colour as whole numbers in range.
  EXPECT_EQ(rt::Json::stringify(songs.asArray()->items[0]), R"(["One","bf",[255,0,13]])");
  EXPECT_EQ(page->bg->color, int32_t(0xFFFF000D));

  // Copy on song 1, paste on song 2.
  page->UI_box->set_selected_tab_id("Freeplay");
  keel::Clipboard::set_text("");
  page->copyColor();
  const std::string copied = keel::Clipboard::get_text();
  if (hasWindow()) {
    EXPECT_EQ(copied, "255,0,13");
    tap(PxKey::DOWN);
    EXPECT_EQ(page->curSelected, 1);
    page->pasteColor();
    EXPECT_EQ(rt::Json::stringify(songs.asArray()->items[1]), R"(["Two","gf",[255,0,13]])");
  }
  // The icon field names the selected song's icon.
  page->curSelected = 0;
  page->changeSelection(2);
  EXPECT_EQ(page->iconInputText->get_text(), "dad");
  type(*page->iconInputText, "bf");
  EXPECT_EQ(rt::Json::stringify(songs.asArray()->items[2]), R"(["Three","bf",[4,5,6]])");
  page->hideFreeplayCheckbox->toggle();
  EXPECT_EQ(record->get("hideFreeplay"), rt::Value(true));
  // While the icon field has the focus the arrows and Escape are the field's.
  page->iconInputText->set_hasFocus(true);
  tap(PxKey::DOWN);
  tap(PxKey::ESCAPE);
  EXPECT_EQ(page->curSelected, 2);
  EXPECT_EQ(stateAs<WeekEditorFreeplayState>(), page);
  EXPECT_FALSE(page->subState);
  tap(PxKey::ENTER);
  EXPECT_FALSE(page->iconInputText->get_hasFocus());
  // So are they while a colour stepper's field has it, and its digits are no
  // volume keys: "150" leaves the sound unmuted. Outside a field "0" mutes.
  if (hasWindow()) {
    ASSERT_TRUE(pixie::PxG::sound);
    game::ClientPrefs::reloadVolumeKeys();
    pixie::PxG::sound->muted = false;
    page->bgColorStepperR->text_field->set_hasFocus(true);
    frame();
    for (int32_t key : {PxKey::ONE, PxKey::FIVE, PxKey::ZERO, PxKey::DOWN, PxKey::ESCAPE}) tap(key);
    EXPECT_FALSE(pixie::PxG::sound->muted) << "a typed 0 muted the sound";
    EXPECT_EQ(page->curSelected, 2);
    EXPECT_FALSE(page->subState);
    tap(PxKey::ENTER);
    EXPECT_FALSE(page->bgColorStepperR->text_field->get_hasFocus());
    tap(PxKey::ZERO);
    EXPECT_TRUE(pixie::PxG::sound->muted);
    pixie::PxG::sound->toggleMuted();
  }

  // Back on the week page, removing the first song keeps the others' icons and colours.
  click("Story Mode");
  week = runUntil<WeekEditorState>();
  ASSERT_TRUE(week);
  EXPECT_EQ(week->weekFile, record);
  type(*week->songsInputText, "Two, Three");
  EXPECT_EQ(rt::Json::stringify(record->get("songs")).find("\"One\""), std::string::npos);
  EXPECT_NE(rt::Json::stringify(record->get("songs")).find(R"(["Three","bf",[4,5,6]])"), std::string::npos);
}

TEST_F(WeekEditorTest, FreeplayPageWithoutSongsShowsNoRowsAndItsWidgetsChangeNothing) {
  WeekEditorState* week = openWeek();
  ASSERT_TRUE(week);
  type(*week->songsInputText, "");
  EXPECT_EQ(game::WeekSongList::songs(*week->weekFile)->size(), 0u);
  click("Freeplay");
  auto* page = runUntil<WeekEditorFreeplayState>();
  ASSERT_TRUE(page);
  run(1.2);
  EXPECT_TRUE(page->grpSongs->members.empty());
  EXPECT_TRUE(page->iconArray.empty());
  tap(PxKey::DOWN);
  keel::Clipboard::set_text("1,2,3");
  page->pasteColor();
  page->bgColorStepperR->clickPlus();
  type(*page->iconInputText, "bf");
  EXPECT_EQ(rt::Json::stringify(page->weekFile->get("songs")), "[]");
}

TEST_F(WeekEditorTest, AWeekLoadedOnTheFreeplayPageReplacesIt) {
  openWeek();
  click("Freeplay");
  auto* page = runUntil<WeekEditorFreeplayState>();
  ASSERT_TRUE(page);
  run(1.2);
  put("other.json", R"({"weekName": "O", "weekCharacters": ["dad", "bf", "gf"], "songs": [["Solo", "gf", [1, 2, 3]]]})");
  answer("other.json");
  click("Load Week");
  settle(*WeekEditorState::fileDialog());
  frames(3);
  auto* fresh = stateAs<WeekEditorFreeplayState>();
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, page);
  EXPECT_EQ(fresh->grpSongs->members.size(), 1u);
  EXPECT_EQ(fresh->UI_box->get_selected_tab_id(), "Freeplay");
  EXPECT_FALSE(WeekEditorState::loadedWeek);
}

}  // namespace
