// The portrait editor: the preview and its keys, the two panels, the
// animation list down to empty, and its file through the shared dialog (a
// stub zenity).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EditorFixture.h"
#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/json/Json.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/TypedAlphabet.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/substates/Prompt.h"

namespace {

using editortest::EditorTest;
using game::DialogueCharacter;
using game::DialogueCharacterEditorState;
using pixie::PxKey;

// Fixture for the portrait editor tests. The helpers act on the running editor through a plain
// pointer that owns nothing, so it is good only while that state is the current one; several tests
// compare stateAs<S>() with it to show that the editor survived.
class PortraitEditorTest : public EditorTest {
 protected:
  using S = DialogueCharacterEditorState;
  S* open() {
    start([] { return rt::Ref<pixie::PxState>(rt::make<S>()); });
    // The sample text must still be typing when this returns: the first test expects the talking
    // animation right after open() and the resting one 2.5 seconds later.
    run(1.2);
    return stateAs<S>();
  }
  // An animation without a name gives "" and no current animation gives "(none)", so a failed
  // check tells the two apart. The character must already have its animation controller.
  static std::string playing(const DialogueCharacter& c) {
    auto cur = c.animation->get_curAnim();
    return cur ? cur->name.value_or("") : "(none)";
  }
  // Looked up through the character's record on each call, so the result shows the record as it
  // stands after the latest edit or load.
  static rt::Value entry(S* e, size_t i) { return e->character->jsonFile.get("animations").at(i); }
  static size_t entries(S* e) { return e->character->jsonFile.get("animations").length(); }
  void tab(S* e, const char* name) {
    // The std::string makes this compare the text and not two pointers. Every name other than
    // "Animations" selects tab 1, so a misspelt name opens the Character tab without complaint.
    e->UI_mainbox->clickTab(name == std::string("Animations") ? 0 : 1);
    frame();
  }
  // The file and the stub's answer must be in place before loadCharacter() opens the dialog, and
  // settle() must come before any check, because the outcome arrives in later frames.
  void load(S* e, const std::string& name, const std::string& text) {
    put(name, text);
    answer(name);
    e->loadCharacter();
    settle(*e->fileDialog);
  }
  // Types the name into the animation field and presses Remove.
  void remove(S* e, const std::string& name) {
    type(*e->animationInputText, name);
    e->panels.removeAnimation(*e);
    frame();
  }
};

TEST_F(PortraitEditorTest, OpensOnTheDefaultPortraitWithItsFirstAnimationAndTheSampleText) {
  S* e = open();
  ASSERT_TRUE(e);
  // Pinning the lengths catches a lost or added character in the help texts, line breaks included.
  EXPECT_EQ(S::TIP_TEXT_MAIN.size(), 140u);
  EXPECT_EQ(S::TIP_TEXT_OFFSET.size(), 257u);
  EXPECT_EQ(e->animText->text, "Animation: talk (1 / 2) - Press W or S to scroll");
  EXPECT_EQ(e->tipText->text, S::TIP_TEXT_MAIN);
  EXPECT_EQ(e->daText->text, S::DEFAULT_TEXT);
  EXPECT_DOUBLE_EQ(e->daText->delay, 0.05);
  EXPECT_EQ(e->curSelectedAnim, std::optional<std::string>("talk"));
  // The caption is already filled from the first animation while it is hidden, so opening the
  // Animations tab has only to show it.
  EXPECT_EQ(e->offsetLoopText->text, "Loop: [0,0]");
  EXPECT_FALSE(e->offsetLoopText->visible);
  // bf stands right: the box unmirrored, "Right" the one side checked.
  EXPECT_TRUE(e->rightCheckbox->get_checked());
  EXPECT_FALSE(e->leftCheckbox->get_checked() || e->centerCheckbox->get_checked());
  EXPECT_FALSE(e->box->flipX);
  // A right-hand portrait keeps 100 pixels between its right edge and the screen's: in a game 1280
  // wide, a portrait 400 wide stands at 1280 - 400 - 100 = 780.
  EXPECT_DOUBLE_EQ(e->character->x, pixie::PxG::width - e->character->width - 100);
  EXPECT_DOUBLE_EQ(e->character->y, 60);
  // These compare the record handles and not their text: both ghosts share the one record the
  // portrait holds, so an offset edited there belongs to all three.
  EXPECT_EQ(e->ghostLoop->jsonFile.asRecord(), e->character->jsonFile.asRecord());
  EXPECT_EQ(e->ghostIdle->jsonFile.asRecord(), e->character->jsonFile.asRecord());
  EXPECT_EQ(e->ghostLoop->alpha, 0);
  EXPECT_EQ(e->imageInputText->get_text(), "bf");
  EXPECT_EQ(e->animationArray, (std::vector<std::string>{"talk", "cheer"}));
  // The portrait talks while the text types and rests once it is done.
  EXPECT_EQ(playing(*e->character), "talk");
  // One entry of the list gives two animations, the talking one under its own name and the resting
  // one with "-IDLE" added. The end of the text switches between them, and Space starts the text
  // and the talking again.
  run(2.5);
  EXPECT_TRUE(e->daText->finishedText);
  EXPECT_EQ(playing(*e->character), "talk-IDLE");
  tap(PxKey::SPACE);
  EXPECT_FALSE(e->daText->finishedText);
  EXPECT_EQ(playing(*e->character), "talk");
}

TEST_F(PortraitEditorTest, OffsetKeysAndGhostModesInTheAnimationsTab) {
  S* e = open();
  ASSERT_TRUE(e);
  tab(e, "Animations");
  EXPECT_EQ(e->tipText->text, S::TIP_TEXT_OFFSET);
  EXPECT_TRUE(e->offsetLoopText->visible);
  EXPECT_FALSE(e->animText->visible);
  EXPECT_EQ(e->mainGroup->alpha, 0);
  EXPECT_DOUBLE_EQ(e->ghostLoop->alpha, 0.6);
  // Each press of A adds one to the loop offset's x, so three presses give 3, and the caption, the
  // record and the ghost must all agree on it.
  for (int i = 0; i < 3; ++i) tap(PxKey::A);
  EXPECT_EQ(e->offsetLoopText->text, "Loop: [3,0]");
  EXPECT_EQ(rt::Json::stringify(entry(e, 0).get("loop_offsets")), "[3,0]");
  EXPECT_DOUBLE_EQ(e->ghostLoop->offset->x, 3);
  // Shift makes a step ten. W takes the loop offset from [3,0] to [3,10] and Right takes the idle
  // one from [0,0] to [-10,0]; Down, pressed after Shift is released, takes off one more, giving
  // [-10,-1].
  hold(PxKey::SHIFT, true);
  tap(PxKey::W);
  tap(PxKey::RIGHT);
  hold(PxKey::SHIFT, false);
  tap(PxKey::DOWN);
  EXPECT_EQ(e->offsetLoopText->text, "Loop: [3,10]");
  EXPECT_EQ(e->offsetIdleText->text, "Idle: [-10,-1]");
  EXPECT_DOUBLE_EQ(e->ghostIdle->offset->y, -1);
  // W/S are offsets here, not animation steps.
  EXPECT_EQ(e->curAnim, 0);
  EXPECT_TRUE(e->unsaved->dirty);

  // H: only blue opaque, only red opaque, both at 0.6.
  struct Mode {
    bool loopVisible, idleVisible;
    double loopAlpha, idleAlpha;
  };
  // Three presses go once round the cycle and end with both ghosts at 0.6, as they began. The
  // hidden ghost's alpha is checked too: it stays at 0.6 while visible is false.
  for (const Mode& m : {Mode{false, true, 0.6, 1}, Mode{true, false, 1, 0.6}, Mode{true, true, 0.6, 0.6}}) {
    tap(PxKey::H);
    EXPECT_EQ(e->ghostLoop->visible, m.loopVisible);
    EXPECT_EQ(e->ghostIdle->visible, m.idleVisible);
    EXPECT_DOUBLE_EQ(e->ghostLoop->alpha, m.loopAlpha);
    EXPECT_DOUBLE_EQ(e->ghostIdle->alpha, m.idleAlpha);
  }
  // Choosing the second animation in the list moves the keys onto it.
  e->animationDropDown->choose(1);
  frame();
  EXPECT_EQ(e->curSelectedAnim, std::optional<std::string>("cheer"));
  EXPECT_EQ(e->offsetLoopText->text, "Loop: [0,-6]");
  EXPECT_EQ(e->loopInputText->get_text(), "bf cheer talk");
  // The keys now write to entry 1. Only x moves, so the offset the file gave, [0,-6], becomes
  // [1,-6].
  tap(PxKey::A);
  EXPECT_EQ(rt::Json::stringify(entry(e, 1).get("loop_offsets")), "[1,-6]");

  // Going back undoes what the other tab did: the ghosts and the portrait group trade places by
  // alpha, the captions by their visible flag. A check on the wrong one of the two would prove
  // nothing.
  tab(e, "Character");
  EXPECT_EQ(e->ghostLoop->alpha, 0);
  EXPECT_EQ(e->mainGroup->alpha, 1);
  EXPECT_TRUE(e->animText->visible);
  EXPECT_FALSE(e->offsetLoopText->visible);
  // In the Character tab H hides and shows the bubble and text.
  tap(PxKey::H);
  EXPECT_FALSE(e->hudGroup->visible);
  tap(PxKey::H);
  EXPECT_TRUE(e->hudGroup->visible);
}

TEST_F(PortraitEditorTest, CameraZoomAndAnimationStepsByKey) {
  S* e = open();
  ASSERT_TRUE(e);
  // Members of the group hold screen positions of their own, so their starting places are kept
  // here to measure how far the group carried them.
  const double x0 = e->character->x, boxX = e->box->x;
  hold(PxKey::J, true);
  frames(60);
  hold(PxKey::J, false);
  frame();
  // J moves the group 300 pixels a second: 60 frames of 0.016 seconds make 288 pixels. The
  // portrait, the bubble and the ghosts must travel the same distance, or the offsets would be
  // judged against a shifted picture.
  EXPECT_NEAR(e->mainGroup->x, 60 * 0.016 * 300, 0.5);
  EXPECT_NEAR(e->character->x - x0, e->mainGroup->x, 1e-9);
  EXPECT_NEAR(e->box->x - boxX, e->mainGroup->x, 1e-9);
  EXPECT_NEAR(e->ghostLoop->x, e->character->x, 1e-9);
  // Zoom is held between 0.1 and 1. E cannot pass 1, and 400 frames of Q run well into the lower
  // end; the exact comparison holds because the value is set to the limit itself and not merely
  // near it.
  hold(PxKey::E, true);
  frames(30);
  hold(PxKey::E, false);
  EXPECT_EQ(e->camGame->zoom, 1);
  hold(PxKey::Q, true);
  frames(400);
  hold(PxKey::Q, false);
  EXPECT_EQ(e->camGame->zoom, 0.1);
  // R resets the zoom and the group's position together, and the portrait returns to where it
  // started.
  tap(PxKey::R);
  EXPECT_EQ(e->camGame->zoom, 1);
  EXPECT_EQ(e->mainGroup->x, 0);
  EXPECT_NEAR(e->character->x, x0, 1e-9);

  // The text has typed out by now: W plays the idle variant.
  ASSERT_TRUE(e->daText->finishedText);
  // W steps from index 0 to 1, while the caption counts from one and so reads 2 / 2.
  tap(PxKey::W);
  EXPECT_EQ(e->animText->text, "Animation: cheer (2 / 2) - Press W or S to scroll");
  EXPECT_EQ(playing(*e->character), "cheer-IDLE");
  tap(PxKey::S);
  EXPECT_EQ(e->animText->text, "Animation: talk (1 / 2) - Press W or S to scroll");

  // A focused field swallows the keys; Enter only drops the focus, Escape stays.
  e->imageInputText->set_hasFocus(true);
  hold(PxKey::J, true);
  frames(10);
  hold(PxKey::J, false);
  EXPECT_EQ(e->mainGroup->x, 0);
  tap(PxKey::ESCAPE);
  // Leaving goes through a transition, so a wrong exit would not show in the frame of the key
  // press; the extra half second gives it time to appear.
  run(0.5);
  EXPECT_EQ(stateAs<S>(), e);
  tap(PxKey::ENTER);
  EXPECT_FALSE(e->imageInputText->get_hasFocus());
  EXPECT_EQ(e->curAnim, 0);

  // Nothing unsaved: Escape leaves for the hub and the keys do nothing more.
  tap(PxKey::ESCAPE);
  // The flag rises with the key press, while the editor is still the current state, and from then
  // on J is ignored. These checks on e must come before runUntil(), which waits for the state to
  // be replaced.
  EXPECT_TRUE(e->transitioning);
  tap(PxKey::J);
  EXPECT_EQ(e->mainGroup->x, 0);
  EXPECT_TRUE(runUntil<game::MasterEditorMenu>(5));
}

TEST_F(PortraitEditorTest, AddUpdateAndRemoveAnimationsDownToAnEmptyList) {
  S* e = open();
  ASSERT_TRUE(e);
  tab(e, "Animations");
  type(*e->animationInputText, "wave");
  type(*e->loopInputText, "bf cheer talk");
  type(*e->idleInputText, "bf still");
  e->panels.addOrUpdateAnimation(*e);
  ASSERT_EQ(entries(e), 3u);
  // The text pins the order of the keys as well as their values. Both offsets of a new entry start
  // at zero.
  EXPECT_EQ(rt::Json::stringify(entry(e, 2)),
            R"({"anim":"wave","loop_name":"bf cheer talk","loop_offsets":[0,0],"idle_name":"bf still","idle_offsets":[0,0]})");
  EXPECT_EQ(e->animationArray.back(), "wave");
  // The portrait's own table of animations by name must follow the record, or the new entry could
  // not be played.
  EXPECT_TRUE(e->character->dialogueAnimations->has("wave"));
  // The same name with spaces around it updates the entry; only the loop name changed.
  type(*e->animationInputText, "  wave ");
  type(*e->loopInputText, "bf talk");
  e->panels.addOrUpdateAnimation(*e);
  ASSERT_EQ(entries(e), 3u);
  EXPECT_EQ(entry(e, 2).get("loop_name").toString(), "bf talk");
  EXPECT_EQ(entry(e, 2).get("idle_name").toString(), "bf still");

  // Removing the animation shown in the list: both ghosts show the first one left.
  e->animationDropDown->choose(1);
  frame();
  remove(e, "cheer");
  EXPECT_EQ(e->animationArray, (std::vector<std::string>{"talk", "wave"}));
  EXPECT_EQ(playing(*e->ghostLoop), "talk");
  EXPECT_EQ(playing(*e->ghostIdle), "talk-IDLE");
  EXPECT_EQ(e->animationInputText->get_text(), "");
  // A name that is not in the list removes nothing: the two entries stay.
  remove(e, "no such");
  EXPECT_EQ(entries(e), 2u);
  // The keys have nothing to edit while the removed one is still the selected name.
  tap(PxKey::A);
  // Entry 0 is the one the ghosts now show, yet its offset stays [0,0]: the keys find their entry
  // by the selected name, not by what is on screen.
  EXPECT_EQ(rt::Json::stringify(entry(e, 0).get("loop_offsets")), "[0,0]");

  // Down to none: a working screen whose captions say so; keys and ghosts do nothing.
  remove(e, "talk");
  remove(e, "wave");
  EXPECT_EQ(entries(e), 0u);
  // With no entries left the name list still holds one empty string, which gives the drop-down an
  // item to show. Its size therefore does not count the animations; the record's list does.
  EXPECT_EQ(e->animationArray, std::vector<std::string>{""});
  EXPECT_EQ(e->offsetLoopText->text, DialogueCharacter::NO_ANIMATIONS);
  EXPECT_EQ(e->ghostLoop->alpha, 0);
  // H is among these keys because it would otherwise step the ghost mode and bring a ghost back;
  // the mode must stay 0 and the ghosts invisible.
  for (int32_t key : {PxKey::A, PxKey::W, PxKey::LEFT, PxKey::H}) tap(key);
  EXPECT_EQ(e->currentGhosts, 0);
  EXPECT_EQ(e->ghostIdle->alpha, 0);
  e->animationDropDown->choose(0);  // the one empty item
  tab(e, "Character");
  EXPECT_EQ(e->animText->text, DialogueCharacter::NO_ANIMATIONS);
  // Stepping through an empty list must leave the index at 0 and the caption as it is, although
  // there is no entry 0 to show.
  for (int32_t key : {PxKey::W, PxKey::S, PxKey::SPACE}) tap(key);
  EXPECT_EQ(e->curAnim, 0);
  EXPECT_EQ(e->animText->text, DialogueCharacter::NO_ANIMATIONS);
  // Rebuilding the portrait and the side placement must also cope with an empty list; the half
  // second after it lets the screen update in that condition.
  e->reloadCharacter();
  e->updateCharTypeBox();
  run(0.5);
  EXPECT_EQ(stateAs<S>(), e);

  // A first animation again: the list and the captions come back.
  tab(e, "Animations");
  type(*e->animationInputText, "talk");
  type(*e->loopInputText, "bf talk");
  type(*e->idleInputText, "bf still");
  e->panels.addOrUpdateAnimation(*e);
  // The new entry has to be chosen before the keys can edit it, because they work on the selected
  // name.
  e->animationDropDown->choose(0);
  frame();
  EXPECT_EQ(e->offsetLoopText->text, "Loop: [0,0]");
  EXPECT_DOUBLE_EQ(e->ghostLoop->alpha, 0.6);
  tap(PxKey::A);
  EXPECT_EQ(e->offsetLoopText->text, "Loop: [1,0]");
}

TEST_F(PortraitEditorTest, SideScaleImageAndSmoothingFromThePanels) {
  S* e = open();
  ASSERT_TRUE(e);
  const double width = e->character->width;
  e->centerCheckbox->toggle();
  frame();
  EXPECT_EQ(e->character->jsonFile.get("dialogue_pos").toString(), "center");
  EXPECT_TRUE(e->centerCheckbox->get_checked());
  EXPECT_FALSE(e->rightCheckbox->get_checked());
  // The centre placement puts the middle of the portrait on the middle of the screen: 1280 wide
  // with a portrait of 400 gives 640 - 200 = 440.
  EXPECT_DOUBLE_EQ(e->character->x, pixie::PxG::width * 0.5 - width * 0.5);
  EXPECT_EQ(e->box->animation->get_name(), std::optional<std::string>("center"));
  // Clicking the checked side keeps it checked.
  e->centerCheckbox->toggle();
  frame();
  EXPECT_TRUE(e->centerCheckbox->get_checked());
  e->leftCheckbox->toggle();
  frame();
  EXPECT_TRUE(e->box->flipX);
  EXPECT_EQ(e->box->animation->get_name(), std::optional<std::string>("normal"));
  EXPECT_DOUBLE_EQ(e->character->x, -60);

  // The record's position is added to the side's base place, and one click is a step of 10: x goes
  // from -60 to -50 and y from 60 to 50.
  e->xStepper->clickPlus();
  e->yStepper->clickMinus();
  frame();
  EXPECT_EQ(rt::Json::stringify(e->character->jsonFile.get("position")), "[10,-10]");
  EXPECT_DOUBLE_EQ(e->character->x, -50);
  EXPECT_DOUBLE_EQ(e->character->y, 50);
  // One click widens the portrait by about five percent, with a tolerance for rounding to pixels.
  // The left placement does not use the width, so x stays at -50, and the animation plays on.
  e->scaleStepper->clickPlus();
  frame();
  EXPECT_NEAR(e->character->width / width, 1.05, 0.01);
  EXPECT_DOUBLE_EQ(e->character->x, -50);
  EXPECT_EQ(playing(*e->character), "talk");

  // The image field writes the name; the preview follows on Reload Image.
  type(*e->imageInputText, "morrow");
  EXPECT_EQ(e->character->jsonFile.get("image").toString(), "morrow");
  e->reloadCharacter();  // "Reload Image"
  // Reloading must give the ghosts the new image's frames as well, or they would go on showing the
  // old portrait.
  EXPECT_EQ(e->ghostIdle->frames, e->character->frames);
  // The record stores the negative of what the sprite holds: the first pass sets no_antialiasing
  // to true and the sprite's antialiasing to false, the second pass turns both round.
  for (int i = 0; i < 2; ++i) {
    e->panels.toggleNoAntialiasing(*e, i == 0);
    EXPECT_EQ(e->character->jsonFile.get("no_antialiasing").toBool(), i == 0);
    EXPECT_EQ(e->character->antialiasing, i != 0);
  }
  EXPECT_TRUE(e->unsaved->dirty);
}

// An image no folder has shows the stand-in box; the line names what was
// looked for and where, after Reload Image and after a load alike.
TEST_F(PortraitEditorTest, AMissingImageIsNamedOnTheStatusLine) {
  S* e = open();
  ASSERT_TRUE(e);
  // The expected message comes from the function that words it, so this test fixes which path is
  // reported and not the wording.
  const std::string said = game::Paths::notFoundText("images/dialogue/nowhere.png");
  type(*e->imageInputText, "nowhere");
  e->reloadCharacter();  // "Reload Image"
  EXPECT_EQ(e->statusLine->message, said);
  EXPECT_TRUE(e->statusLine->isError);
  // Blanking the line first means the check after the load cannot pass on the message left by the
  // reload.
  e->statusLine->show("");
  e->unsaved->clear();
  load(e, "lost.json", R"({"dialogue_pos": "left", "image": "nowhere", "animations": []})");
  // The load itself succeeds and the record is taken; the missing image only replaces the "Loaded"
  // message with the error.
  EXPECT_EQ(e->character->jsonFile.get("image").toString(), "nowhere");
  EXPECT_EQ(e->statusLine->message, said);
  EXPECT_TRUE(e->statusLine->isError);
  // A file whose image is there loads quietly.
  load(e, "found.json", R"({"dialogue_pos": "left", "image": "bf", "animations": []})");
  EXPECT_EQ(e->statusLine->message, "Loaded found.json");
}

TEST_F(PortraitEditorTest, EscapeWithUnsavedEditsAsksFirst) {
  S* e = open();
  ASSERT_TRUE(e);
  e->xStepper->clickPlus();
  frame();
  ASSERT_TRUE(e->unsaved->dirty);
  tap(PxKey::ESCAPE);
  run(0.5);
  // The question opens as a substate over the editor. The cast gives null both for no substate and
  // for one of another kind, so this asks for the prompt itself.
  EXPECT_TRUE(dynamic_cast<game::Prompt*>(e->subState.get()));
  EXPECT_FALSE(e->transitioning);
  EXPECT_EQ(stateAs<S>(), e);
}

TEST_F(PortraitEditorTest, SaveProposesANameFromTheImageAndALoadThenASaveGivesTheGolden) {
  S* e = open();
  ASSERT_TRUE(e);
  // The proposed name is the piece before the first underscore, in lower case and without spaces:
  // "A_B_C" gives "a.json" and " bf portrait " gives "bfportrait.json". An empty image leaves just
  // the extension.
  for (auto [image, name] : {std::pair{"Dad_Dialogue", "dad.json"}, std::pair{" bf portrait ", "bfportrait.json"},
                             std::pair{"", ".json"}, std::pair{"A_B_C", "a.json"}})
    EXPECT_EQ(S::defaultFileName(image), name) << image;
  type(*e->imageInputText, "Dad_Dialogue");
  // A cancelled save is enough here, since the proposed name already reaches the stub among its
  // arguments.
  cancelNext();
  e->saveCharacter();
  settle(*e->fileDialog);
  EXPECT_NE(stubArgs().find("dad.json"), std::string::npos) << stubArgs();

  load(e, "portrait.json", golden("portrait.json"));
  EXPECT_EQ(e->character->jsonFile.get("image").toString(), "morrow");
  EXPECT_EQ(e->imageInputText->get_text(), "morrow");
  EXPECT_TRUE(e->leftCheckbox->get_checked());
  EXPECT_DOUBLE_EQ(e->scaleStepper->get_value(), 1.2);
  EXPECT_DOUBLE_EQ(e->xStepper->get_value(), 20);
  EXPECT_EQ(e->animationArray, (std::vector<std::string>{"talk", "cheer"}));
  EXPECT_EQ(e->animText->text, "Animation: talk (1 / 2) - Press W or S to scroll");
  // A load fills the fields and steppers from the file, and that must not count as an edit by the
  // user.
  EXPECT_FALSE(e->unsaved->dirty);
  answer("saved.json");
  e->saveCharacter();
  settle(*e->fileDialog);
  // The loaded file is saved with no edit between, so the bytes must match the golden file: key
  // order, number forms and indentation all survive the round trip.
  EXPECT_EQ(rt::File::getContent(file("saved.json")), golden("portrait.json"));
}

TEST_F(PortraitEditorTest, RefusedAndBrokenFilesKeepTheRecordAndMissingFieldsReadAsDefaults) {
  S* e = open();
  ASSERT_TRUE(e);
  // The whole record is kept as text, so a refused file that had changed even one field before
  // being turned down would show.
  const std::string before = rt::Json::stringify(e->character->jsonFile);
  // A dialogue file (no side), not JSON, no object: nothing changes, the reason shows.
  for (auto [name, text] : {std::pair{"talk.json", R"({"dialogue": [{"text": "hi"}]})"},
                            std::pair{"null-side.json", R"({"dialogue_pos": null, "image": "x"})"},
                            std::pair{"broken.json", "{nope"}, std::pair{"list.json", "[1, 2]"}}) {
    load(e, name, text);
    EXPECT_EQ(rt::Json::stringify(e->character->jsonFile), before) << name;
    EXPECT_TRUE(e->statusLine->isError) << name;
  }
  // A side alone, or nulls where the rest should be: defaults, a working screen.
  for (const char* text : {R"({"dialogue_pos": "center"})",
                           R"({"dialogue_pos": "right", "image": null, "scale": null, "position": null,
                               "animations": [null, 3, {"anim": "talk", "loop_name": "bf talk",
                                                        "idle_name": "bf still"}, null]})"}) {
    load(e, "odd.json", text);
    const rt::Value r = e->character->jsonFile;
    EXPECT_EQ(r.get("image").toString(), "");
    EXPECT_EQ(rt::Json::stringify(r.get("position")), "[0,0]");
    EXPECT_EQ(r.get("scale").toFloat(), 1);
    EXPECT_TRUE(r.get("animations").isArray());
    // Items that are not records are dropped on loading: of null, 3, the "talk" entry and null,
    // only "talk" remains.
    for (const rt::Value& a : r.get("animations").asArray()->items) EXPECT_TRUE(a.isRecord());
    tab(e, "Animations");
    // With the first file there is no animation and the keys must do nothing. With the second, A
    // and Up have to create the offsets that the "talk" entry lacks.
    for (int32_t key : {PxKey::A, PxKey::UP, PxKey::H}) tap(key);
    tab(e, "Character");
    for (int32_t key : {PxKey::W, PxKey::S, PxKey::SPACE}) tap(key);
    run(0.3);
    EXPECT_EQ(stateAs<S>(), e) << text;
  }
  EXPECT_EQ(e->animationArray, std::vector<std::string>{"talk"});
  // The entry without offsets got them from the keys.
  const rt::Value talk = entry(e, 0);
  EXPECT_EQ(rt::Json::stringify(talk.get("loop_offsets")), "[1,0]");
  EXPECT_EQ(rt::Json::stringify(talk.get("idle_offsets")), "[0,1]");
}

TEST_F(PortraitEditorTest, ClipboardAddAndOffsetCaptions) {
  // One trailing v or V is dropped from the field's text, then the clipboard is added without its
  // line breaks: "abcv" with "x\ny" becomes "abc" and "xy". The letter goes even when the
  // clipboard is empty, as "ABCV" shows.
  for (auto [prefix, clip, out] : {std::tuple{"abcv", "x\ny", "abcxy"}, std::tuple{"abc", "x\ny", "abcxy"},
                                   std::tuple{"ABCV", "", "ABC"}, std::tuple{"", "\n\n", ""}, std::tuple{"v", "1", "1"}})
    EXPECT_EQ(S::joinClipboard(prefix, clip), out) << prefix;
  // The caption shows the list as it is: one number stays one number, null reads as an empty list,
  // and 3.0 is written as 3.
  for (auto [json, text] : {std::pair{"[0,0]", "[0,0]"}, std::pair{"[1.5,-2]", "[1.5,-2]"}, std::pair{"[3]", "[3]"},
                            std::pair{"null", "[]"}, std::pair{"[3.0,4]", "[3,4]"}})
    EXPECT_EQ(S::offsetsLine(rt::Json::parse(json)), text) << json;
}

}  // namespace
