// The dialogue editor: the lines and their keys, the typed preview, the
// portrait field, and its file through the shared dialog (a stub zenity).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EditorFixture.h"
#include "Layout.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "runtime/json/Json.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/TypedAlphabet.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/DialogueEditorState.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorStatusLine.h"

namespace {

using editortest::EditorTest;
using game::DialogueEditorState;
using pixie::PxKey;
namespace fs = std::filesystem;

class DialogueEditorTest : public EditorTest {
 protected:
  // Lets the game run 1.2 s before handing the editor out. The pointer is null if another state is
  // showing, which is why each test asserts it first.
  DialogueEditorState* open() {
    start([] { return rt::Ref<pixie::PxState>(rt::make<DialogueEditorState>()); });
    run(1.2);
    return stateAs<DialogueEditorState>();
  }
  // Keeps the text up to the first ")", so "Line: (2 / 3) - Press A or D to scroll" becomes "Line:
  // (2 / 3)" and the tests do not depend on the hint behind it.
  static std::string lineText(DialogueEditorState* e) {
    return e->selectedText->text.substr(0, e->selectedText->text.find(')') + 1);
  }
  static rt::Value line(DialogueEditorState* e, size_t i) { return e->dialogueFile->get("dialogue").at(int32_t(i)); }
  static size_t count(DialogueEditorState* e) { return e->dialogueFile->get("dialogue").asArray()->items.size(); }
  // The file and the stub's answer must be there before loadDialogue opens the dialog; settle then
  // waits for the dialog's result to be taken in.
  void load(DialogueEditorState* e, const std::string& name, const std::string& text) {
    put(name, text);
    answer(name);
    e->loadDialogue();
    settle(*e->fileDialog);
  }
};

TEST_F(DialogueEditorTest, StartsWithOneDefaultLineOverTheDefaultPortrait) {
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->selectedText->text, "Line: (1 / 1) - Press A or D to scroll");
  EXPECT_EQ(e->animText->text, "Animation: talk (1 / 2) - Press W or S to scroll");
  // Compared as text, so the order of the keys is checked along with their values.
  EXPECT_EQ(rt::Json::stringify(e->dialogueFile),
            R"({"dialogue":[{"portrait":"bf","expression":"talk","text":"coolswag","boxState":"normal",)"
            R"("speed":0.05,"sound":""}]})");
  EXPECT_EQ(e->characterInputText->get_text(), "bf");
  EXPECT_EQ(e->lineInputText->get_text(), "coolswag");
  EXPECT_DOUBLE_EQ(e->speedStepper->get_value(), 0.05);
  // bf stands right: the bubble plays unflipped.
  EXPECT_EQ(e->box->animation->get_name(), std::optional<std::string>("normal"));
  EXPECT_FALSE(e->box->flipX);
  // The help and the two lines under it stand left of the panel, one below the other.
  pixie::PxText* help = nullptr;
  // The help has no field of its own to reach it by, so it is looked up among the state's members
  // by how its text begins.
  for (auto& m : e->members)
    if (auto* t = m ? m->as<pixie::PxText>() : nullptr; t && t->text.rfind("Press O", 0) == 0) help = t;
  ASSERT_TRUE(help);
  using layouttest::boxOf;
  const layouttest::Box panel = boxOf(*e->UI_box);
  pixie::PxText* column[] = {help, e->selectedText.get(), e->animText.get()};
  // Each text must keep clear of the panel and start no higher than the one above it ends; the
  // last one must also end above the bubble.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(layouttest::apart(boxOf(*column[i]), panel)) << column[i]->text << ": " << boxOf(*column[i]);
    if (i > 0) {
      EXPECT_GE(column[i]->y, boxOf(*column[i - 1]).bottom) << column[i]->text;
    }
  }
  EXPECT_LE(boxOf(*e->animText).bottom, e->box->y);
}

TEST_F(DialogueEditorTest, KeysStepAddAndRemoveLinesWrappingAtBothEnds) {
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  tap(PxKey::P);
  EXPECT_EQ(lineText(e), "Line: (2 / 2)");
  tap(PxKey::P);
  EXPECT_EQ(lineText(e), "Line: (3 / 3)");
  // D on the last line goes round to the first, and A on the first goes back round to the last.
  tap(PxKey::D);
  EXPECT_EQ(lineText(e), "Line: (1 / 3)");
  tap(PxKey::A);
  EXPECT_EQ(lineText(e), "Line: (3 / 3)");
  tap(PxKey::A);  // line 2 of three: P inserts line 3 of four and shows it
  type(*e->lineInputText, "second");
  tap(PxKey::P);
  EXPECT_EQ(lineText(e), "Line: (3 / 4)");
  EXPECT_EQ(line(e, 1).get("text").toString(), "second");
  EXPECT_EQ(line(e, 2).get("text").toString(), "coolswag");
  // Removing the last line shows line 1, not the one before it.
  tap(PxKey::D);
  tap(PxKey::O);
  EXPECT_EQ(lineText(e), "Line: (1 / 3)");
  // Removing every line leaves one default line.
  for (int i = 0; i < 3; ++i) tap(PxKey::O);
  EXPECT_EQ(lineText(e), "Line: (1 / 1)");
  // Compared with a fresh default line, so no text from a removed line may remain.
  EXPECT_EQ(rt::Json::stringify(line(e, 0)), rt::Json::stringify(rt::Value(e->copyDefaultLine())));
  // The flag records that edits were made, not whether the result differs: the conversation is
  // back to one default line and still counts as unsaved.
  EXPECT_TRUE(e->unsaved->dirty);
}

TEST_F(DialogueEditorTest, TypesLetterByLetterAndShiftEnterInTheTextFieldIsALineBreak) {
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  tap(PxKey::SPACE);
  EXPECT_FALSE(e->daText->finishedText);
  // Remembered so that the next check shows letters being added over time, and not only that some
  // are there.
  const int32_t early = e->daText->_curLetter;
  run(0.2);
  EXPECT_GT(e->daText->_curLetter, early);
  run(1.5);
  EXPECT_TRUE(e->daText->finishedText);

  e->lineInputText->set_hasFocus(true);
  tap(PxKey::P);  // the field's key, not the editor's
  // While a field has the focus, P is a letter to type and must not insert a line.
  EXPECT_EQ(count(e), 1u);
  e->lineInputText->set_text("one");
  e->lineInputText->set_caretIndex(3);
  // Shift+Enter: a line break where the caret is, and the field keeps the keys.
  hold(PxKey::SHIFT, true);
  e->lineInputText->keyDown(13, false);  // Enter, as the field gets it
  // The same press as the editor polls it. Field and editor both get the key, yet only one line
  // break may come out of it.
  tap(PxKey::ENTER);
  hold(PxKey::SHIFT, false);
  frame();
  EXPECT_TRUE(e->lineInputText->get_hasFocus());
  // The break is kept as two characters, a backslash and an n, which is why the caret moves from 3
  // to 5.
  EXPECT_EQ(e->lineInputText->get_text(), "one\\n");
  EXPECT_EQ(e->lineInputText->get_caretIndex(), 5);
  EXPECT_EQ(line(e, 0).get("text").toString(), "one\\n");
  e->lineInputText->typed("two");
  frame();
  EXPECT_EQ(line(e, 0).get("text").toString(), "one\\ntwo");
  // The preview reads those two characters as a real break and sets the text in two rows.
  EXPECT_EQ(e->daText->rows, 2);
  // Enter alone ends the typing and leaves the text as it is.
  e->lineInputText->keyDown(13, false);
  tap(PxKey::ENTER);
  EXPECT_FALSE(e->lineInputText->get_hasFocus());
  EXPECT_EQ(line(e, 0).get("text").toString(), "one\\ntwo");
  // Enter in the other fields drops the focus too.
  e->lineInputText->set_hasFocus(false);
  e->soundInputText->set_hasFocus(true);
  tap(PxKey::ENTER);
  EXPECT_FALSE(e->soundInputText->get_hasFocus());
}

TEST_F(DialogueEditorTest, ThePortraitFieldShowsTheTypedPortraitOrTheDefaultAndKeepsTheName) {
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  type(*e->characterInputText, "morrow");
  // The image named in the loaded portrait's data tells which portrait is really shown, whatever
  // the field says.
  EXPECT_EQ(e->character->jsonFile.get("image").toString(), "morrow");
  EXPECT_TRUE(e->box->flipX);  // morrow stands left
  // A name without a portrait, a path that climbs out of the folder, an absolute path and an empty
  // name all show bf, while the line keeps what was typed. A half-typed name is therefore not
  // overwritten.
  for (const char* name : {"nobody", "../../../etc/passwd", "/etc/hostname", ""}) {
    type(*e->characterInputText, name);
    EXPECT_EQ(e->character->jsonFile.get("image").toString(), "bf") << name;
    EXPECT_EQ(line(e, 0).get("portrait").toString(), name);
  }
  // Expressions: S steps on and wraps, and the line takes the expression.
  tap(PxKey::S);
  EXPECT_EQ(e->animText->text, "Animation: cheer (2 / 2) - Press W or S to scroll");
  EXPECT_EQ(line(e, 0).get("expression").toString(), "cheer");
  tap(PxKey::S);
  EXPECT_EQ(line(e, 0).get("expression").toString(), "talk");
  // From the first expression W wraps back to the last, here the second of two.
  tap(PxKey::W);
  EXPECT_EQ(line(e, 0).get("expression").toString(), "cheer");
}

TEST_F(DialogueEditorTest, PortraitsWithoutUsableAnimationsLeaveAWorkingScreen) {
  const fs::path dir = root / "mods/images/dialogue";
  fs::create_directories(dir);
  // A valid portrait with nothing to play; its position still picks the "center" bubble.
  rt::File::saveContent((dir / "blank.json").string(), R"({"image": "bf", "dialogue_pos": "center", "animations": []})");
  // Each value has a wrong type, and of the three animations one is usable, with a loop but no
  // idle name.
  rt::File::saveContent((dir / "holes.json").string(),
                        R"({"image": "bf", "scale": "big", "position": null,
                            "animations": [null, 3, {"anim": "cheer", "loop_name": "bf cheer talk"}]})");
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  type(*e->characterInputText, "blank");
  EXPECT_EQ(e->animText->text, DialogueEditorState::NO_ANIMATIONS);
  EXPECT_EQ(e->box->animation->get_name(), std::optional<std::string>("center"));
  // With no animation to step to, both keys must leave the label and the line's expression alone.
  tap(PxKey::S);
  tap(PxKey::W);
  EXPECT_EQ(e->animText->text, DialogueEditorState::NO_ANIMATIONS);
  EXPECT_EQ(line(e, 0).get("expression").toString(), "talk");
  type(*e->characterInputText, "holes");
  EXPECT_GT(e->character->width, 0);  // a scale that is no number reads as 1
  // More presses than there are usable expressions: stepping has to come back to cheer and not
  // stop on one of the holes.
  for (int i = 0; i < 3; ++i) tap(PxKey::S);
  EXPECT_EQ(line(e, 0).get("expression").toString(), "cheer");
  // Further frames play the portrait, and the editor must still be the state that is running.
  run(0.5);
  EXPECT_EQ(stateAs<DialogueEditorState>(), e);
}

// A portrait of a huge scale is drawn that large in both dialogue editors
// (its width in whole pixels overflowed an int, and the portrait stayed at
// the size it had before).
TEST_F(DialogueEditorTest, AHugePortraitScaleIsDrawnAtThatScaleInBothEditors) {
  const fs::path dir = root / "mods/images/dialogue";
  fs::create_directories(dir);
  rt::File::saveContent((dir / "giant.json").string(),
                        R"({"image": "bf", "scale": 1e7, "dialogue_pos": "left", "animations": []})");
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  type(*e->characterInputText, "giant");
  // The portrait's own scale is multiplied by 0.7, so 1e7 becomes 7,000,000; the tolerance of 1 is
  // tiny beside that and leaves room for rounding.
  EXPECT_NEAR(e->character->scale->x, 0.7e7, 1);
  auto portrait = rt::make<game::DialogueCharacterEditorState>();
  switchTo(portrait);
  ASSERT_EQ(stateAs<game::DialogueCharacterEditorState>(), portrait.get());
  // This editor gets the data set directly instead of from a file; the new scale takes effect with
  // reloadCharacter.
  portrait->character->jsonFile = rt::Value(rt::record({{"image", rt::Value("bf")}, {"scale", rt::Value(1e7)},
                                                        {"dialogue_pos", rt::Value("left")}}));
  portrait->reloadCharacter();
  EXPECT_NEAR(portrait->character->scale->x, 0.7e7, 1);
}

TEST_F(DialogueEditorTest, EscapeAsksFirstWhenTheConversationHasUnsavedEdits) {
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  // Adding a line is the unsaved edit.
  tap(PxKey::P);
  tap(PxKey::ESCAPE);
  run(0.5);
  // Escape must open the question on top of the editor and start no change of state before it is
  // answered.
  EXPECT_EQ(stateAs<DialogueEditorState>(), e);
  EXPECT_TRUE(e->subState);
  EXPECT_FALSE(e->transitioning);
}

TEST_F(DialogueEditorTest, SpeedAndTheSoundField) {
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  // One click is 0.005, so ten clicks take 0.05 down to 0 and the last two must stop there instead
  // of going negative.
  for (int i = 0; i < 12; ++i) e->speedStepper->clickMinus();
  frame();
  // Compared as text, so a rounding remainder such as 1e-18 would not pass for 0.
  EXPECT_EQ(rt::Json::stringify(line(e, 0).get("speed")), "0");
  EXPECT_TRUE(e->daText->finishedText);  // a speed of 0 shows the text at once
  e->speedStepper->clickPlus();
  EXPECT_NEAR(line(e, 0).get("speed").toFloat(), 0.005, 1e-12);
  // Typing passes the empty name straight to the preview, while showing the line anew replaces it
  // with the default.
  type(*e->soundInputText, "");
  EXPECT_EQ(e->daText->sound, "");
  tap(PxKey::D);  // the one line shown again: the default sound
  EXPECT_EQ(e->daText->sound, "dialogue");

  // The rate falls evenly from 28.8 by 96 for each unit of speed: 28.8 - 96 * 0.05 = 24 and 28.8 -
  // 96 * 0.175 = 12. Below 12 it stops, so 0.5 gives 12 and not a negative rate.
  const std::pair<double, double> rates[] = {{0, 28.8}, {0.05, 24}, {0.175, 12}, {0.5, 12}};
  for (auto [speed, rate] : rates) EXPECT_NEAR(DialogueEditorState::animRate(speed), rate, 1e-9) << speed;
  // Letters are counted, not bytes.
  const std::pair<const char*, const char*> states[] = {
      {"", "(Empty)"}, {"hi", "hi   "}, {"hey", "hey"}, {"né", "né   "}, {"été", "été"}};
  // Text of one or two letters gets three spaces behind it. "né" is three bytes in UTF-8 but two
  // letters, so it is padded, while "été" has three letters and stays.
  for (auto [text, state] : states) EXPECT_EQ(DialogueEditorState::presenceState(text), state) << text;
}

TEST_F(DialogueEditorTest, LoadsOnlyAConversationWithLinesAndSavesByteForByte) {
  DialogueEditorState* e = open();
  ASSERT_TRUE(e);
  tap(PxKey::P);
  tap(PxKey::P);
  // The whole conversation as text, to show that a refused file changes none of it.
  const std::string before = rt::Json::stringify(e->dialogueFile);
  const std::pair<const char*, const char*> refused[] = {
      {"empty.json", R"({"dialogue": []})"},
      {"none.json", R"({"lines": [1]})"},
      {"bad.json", R"({"dialogue": [)"},
  };
  // After each refusal the shown line stays the third and the status line reports an error with
  // the file's name in it.
  for (auto [name, text] : refused) {
    load(e, name, text);
    EXPECT_EQ(rt::Json::stringify(e->dialogueFile), before) << name;
    EXPECT_EQ(lineText(e), "Line: (3 / 3)") << name;
    EXPECT_TRUE(e->statusLine->isError) << name;
    EXPECT_NE(e->statusLine->message.find(name), std::string::npos) << e->statusLine->message;
  }
  EXPECT_EQ(e->statusLine->message.rfind("Load failed: bad.json", 0), 0u) << e->statusLine->message;
  // The stub picks a file that was not written, so the reading itself fails; the conversation must
  // survive that too.
  answer("missing.json");
  e->loadDialogue();
  settle(*e->fileDialog);
  EXPECT_EQ(rt::Json::stringify(e->dialogueFile), before);

  // Line 3 is shown and the file has two: line 1. Wrong types read as
  // defaults, the keys the editor does not know stay.
  load(e, "two.json",
       R"({"dialogue": [{"portrait": "morrow", "expression": "cheer", "text": "hello", "boxState": "angry",
                         "speed": 0.1, "mood": "glad"},
                        {"portrait": 7, "text": null, "speed": "fast"}], "song": "x"})");
  EXPECT_EQ(lineText(e), "Line: (1 / 2)");
  EXPECT_EQ(e->lineInputText->get_text(), "hello");
  EXPECT_TRUE(e->angryCheckbox->get_checked());
  EXPECT_EQ(e->animText->text, "Animation: cheer (2 / 2) - Press W or S to scroll");
  EXPECT_EQ(e->statusLine->message, "Loaded two.json");
  // The second line has a number as portrait, null as text and a word as speed: the fields show
  // empty, empty and 0, and the preview gets a single space in place of empty text.
  tap(PxKey::D);
  EXPECT_EQ(e->characterInputText->get_text(), "");
  EXPECT_EQ(e->lineInputText->get_text(), "");
  EXPECT_EQ(e->daText->text, " ");
  EXPECT_DOUBLE_EQ(e->speedStepper->get_value(), 0);
  EXPECT_FALSE(e->angryCheckbox->get_checked());

  answer("dialogue.json");
  e->saveDialogue();
  settle(*e->fileDialog);
  // The dialog has to be offered a name inside the mods' data folder.
  EXPECT_NE(stubArgs().find("/mods/data/dialogue.json\n"), std::string::npos) << stubArgs();
  EXPECT_EQ(rt::File::getContent(file("dialogue.json")), golden("dialogue.json"));
  // Cleared once the save has gone through, so leaving the editor has nothing left to ask about.
  EXPECT_FALSE(e->unsaved->dirty);
}

}  // namespace
