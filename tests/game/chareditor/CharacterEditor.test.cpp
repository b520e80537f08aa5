// The character editor as a player uses it: opening, the keys that move
// offsets, animations, zoom and help, loading characters, the template and
// the save through the dialog, the ghost, and files the editor must survive.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "EditorFixture.h"
#include "pixie/PxSubState.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "source/objects/Bar.h"
#include "pixie/ui/PxUISlider.h"
#include "prism/display/Stage.h"
#include "prism/media/Sound.h"
#include "source/states/MenuPlaceholderState.h"
#include "source/states/editors/CharacterFile.h"
#include "source/substates/Prompt.h"

namespace chared {

namespace {

// Colours compared without their alpha byte, which texts keep or drop as they were set.
constexpr int32_t kLime = 0x00FF00, kWhite = 0xFFFFFF, kRed = 0xFF0000;
// A full ARGB value such as 0xFF00FF00 becomes 0x00FF00, so it compares equal to kLime whether or
// not the text kept its alpha.
int32_t rgb(int32_t colour) { return colour & 0xFFFFFF; }

// Gives the first index holding the name, or list.size() when it is absent. Callers must compare
// the result with the size before using it as an index; the test of the vanished file uses that
// same value to prove that a name has left the list.
size_t indexOfName(const std::vector<std::string>& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return i;
  return list.size();
}

}  // namespace

// Checks the state right after opening, before any key. The first animation is the highlighted
// one, so its line is lime and the next one white, and nothing counts as edited yet.
TEST_F(CharacterEditorTest, OpensTheHubsCharacterOnThePlayersSideWithTheFirstLineGreen) {
  start("bf", false);
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(ch().isPlayer);
  EXPECT_EQ(ch().x, editor()->bfPosition->x + 0) << "the stage spot plus the file's position";
  ASSERT_NE(line(0), nullptr);
  EXPECT_EQ(line(0)->text, "idle: [0,0]");
  EXPECT_EQ(rgb(line(0)->color), kLime);
  EXPECT_EQ(rgb(line(1)->color), kWhite);
  EXPECT_FALSE(editor()->helpBg->visible);
  EXPECT_EQ(editor()->helpTexts->get_length(), 35);
  EXPECT_EQ(editor()->cameraZoomText->text, "Zoom: 1x");
  EXPECT_EQ(editor()->tabs.charDropDown->get_selectedLabel(), "bf");
  EXPECT_FALSE(editor()->dirty->dirty);
}

// The steps form one chain: each expected line is the result of the steps before it, so they can't
// be reordered or run alone. LEFT adds 1 to x and SHIFT makes that 10, hence 0, 1, 11; DOWN takes
// 1 from y. The copy is made at [11,-1] and must outlast the reset, the undo and the move to
// [10,-1], since the paste brings [11,-1] back. The last undo takes back the paste alone and ends
// at [10,-1].
TEST_F(CharacterEditorTest, KeysMoveCopyPasteResetAndUndoTheOffset) {
  start();
  struct Step {
    std::function<void(CharacterEditorTest&)> keys;
    const char* line;
  } steps[] = {
      {[](CharacterEditorTest& e) { e.tap(PxKey::LEFT); }, "idle: [1,0]"},
      {[](CharacterEditorTest& e) { e.chord(PxKey::SHIFT, PxKey::LEFT); }, "idle: [11,0]"},
      {[](CharacterEditorTest& e) { e.tap(PxKey::DOWN); }, "idle: [11,-1]"},
      {[](CharacterEditorTest& e) { e.chord(PxKey::CONTROL, PxKey::C); }, "idle: [11,-1]"},
      {[](CharacterEditorTest& e) { e.chord(PxKey::CONTROL, PxKey::R); }, "idle: [0,0]"},
      {[](CharacterEditorTest& e) { e.chord(PxKey::CONTROL, PxKey::Z); }, "idle: [11,-1]"},
      {[](CharacterEditorTest& e) { e.tap(PxKey::RIGHT); }, "idle: [10,-1]"},
      {[](CharacterEditorTest& e) { e.chord(PxKey::CONTROL, PxKey::V); }, "idle: [11,-1]"},
      {[](CharacterEditorTest& e) { e.chord(PxKey::CONTROL, PxKey::Z); }, "idle: [10,-1]"},
  };
  int n = 0;
  for (const Step& s : steps) {
    s.keys(*this);
    EXPECT_EQ(line(0)->text, s.line) << "step " << n;
    ++n;
  }
  // The offset lives in three places that must agree: the text line checked above, the offset the
  // character is drawn with, and the record in anims that goes into the saved file.
  EXPECT_DOUBLE_EQ(ch().offset->x, 10);
  const rt::Value offsets = editor()->anims->items[0].get("offsets");
  EXPECT_EQ(offsets.at(0).toInt(), 10);
  EXPECT_TRUE(editor()->dirty->dirty);
  // R alone resets the zoom, not the offset.
  tap(PxKey::R);
  EXPECT_EQ(line(0)->text, "idle: [10,-1]");
}

// A frame of the test's clock is 16 ms, so 30 frames make 0.48 s and 60 make 0.96 s. The first
// check falls before the repeats begin; the second comes after roughly a third of a second of
// them.
TEST_F(CharacterEditorTest, HoldingAnArrowRepeatsAfterADelay) {
  start();
  keyDown(PxKey::UP);
  frames(30);  // 0.48 s: only the first press
  EXPECT_EQ(line(0)->text, "idle: [0,1]");
  frames(30);  // past 0.6 s the repeats come
  keyUp(PxKey::UP);
  frame();
  // The bounds are loose on purpose of the check: more than 5 proves that the key repeated, less
  // than 40 that it did not add a step for each frame and more. The exact count depends on how the
  // delay falls between frames.
  const int32_t y = editor()->anims->items[0].get("offsets").at(1).toInt();
  EXPECT_GT(y, 5);
  EXPECT_LT(y, 40);
}

TEST_F(CharacterEditorTest, WAndSMoveTheHighlightAndPlayTheChoice) {
  start();
  const size_t n = editor()->anims->size();
  // With more than two animations the last one is neither the first nor the one S chooses, so the
  // wrap further down can't be confused with either.
  ASSERT_GT(n, 2u);
  tap(PxKey::S);
  EXPECT_EQ(editor()->curAnim, 1);
  EXPECT_EQ(rgb(line(1)->color), kLime);
  EXPECT_EQ(rgb(line(0)->color), kWhite);
  EXPECT_EQ(ch().getAnimationName(), editor()->anims->items[1].get("anim").asString());
  // The first W goes from 1 back to 0, the second wraps from 0 to n - 1.
  tap(PxKey::W);
  tap(PxKey::W);
  EXPECT_EQ(editor()->curAnim, int32_t(n - 1)) << "W from the first wraps to the last";
  EXPECT_EQ(rgb(line(n - 1)->color), kLime);
}

// The zoom changes for as long as the key is held, so the amount follows from the frames run: E is
// held for 20 frames (0.32 s) and Q for 400 (6.4 s).
TEST_F(CharacterEditorTest, EQAndRChangeTheZoomReadout) {
  start();
  keyDown(PxKey::E);
  frames(20);
  keyUp(PxKey::E);
  frame();
  const double in = pixie::PxG::camera->zoom;
  EXPECT_GT(in, 1.2);
  // rfind with start 0 finds the text at the very beginning or not at all, so this is a
  // starts-with check. The decimals are left open because they depend on the frame time.
  EXPECT_EQ(editor()->cameraZoomText->text.rfind("Zoom: 1.", 0), 0u) << editor()->cameraZoomText->text;
  tap(PxKey::R);
  EXPECT_EQ(editor()->cameraZoomText->text, "Zoom: 1x");
  keyDown(PxKey::Q);
  // Held far longer than the way down from 1 needs, so the zoom has to stop at its lower limit.
  // The exact 0.1 below checks that limit and not the speed of the zoom.
  frames(400);
  keyUp(PxKey::Q);
  frame();
  EXPECT_DOUBLE_EQ(pixie::PxG::camera->zoom, 0.1);
  EXPECT_EQ(editor()->cameraZoomText->text, "Zoom: 0.1x");
}

// Escape has two meanings here, and the help comes first: while it is shown the key closes it, and
// a second press leaves. The editor must have no unsaved edit, or that second press would bring up
// the question tested next.
TEST_F(CharacterEditorTest, HelpShowsAndHidesAndEscapeLeavesForTheHubWithTheMenuMusic) {
  start("bf", false);
  tap(PxKey::F1);
  EXPECT_TRUE(editor()->helpBg->visible);
  EXPECT_TRUE(editor()->helpTexts->visible);
  tap(PxKey::ESCAPE);
  ASSERT_NE(editor(), nullptr) << "the first Escape only hides the help";
  EXPECT_FALSE(editor()->helpBg->visible);
  tap(PxKey::ESCAPE);
  // The switch to another state is not complete when the key is handled; a few frames let it
  // happen before editor() is read as null.
  frames(3);
  EXPECT_EQ(editor(), nullptr);
  ASSERT_TRUE(pixie::PxG::sound->music);
  EXPECT_EQ(pixie::PxG::sound->music->_sound, game::Paths::music("menuTheme"));
}

// One nudge is enough to mark the character as edited, and Escape then opens a prompt as the
// editor's substate instead of leaving.
TEST_F(CharacterEditorTest, EscapeAfterAnEditAsksAndLeavesOnlyOnYes) {
  start("bf", false);
  tap(PxKey::LEFT);
  tap(PxKey::ESCAPE);
  auto* prompt = dynamic_cast<game::Prompt*>(editor()->subState.get());
  ASSERT_NE(prompt, nullptr);
  // Keys do not reach the editor under the question.
  tap(PxKey::LEFT);
  EXPECT_EQ(line(0)->text, "idle: [1,0]");
  // Calls the prompt's yes callback directly, without a click on its button. The editor must leave
  // on that alone.
  prompt->okc->call({});
  frames(3);
  EXPECT_EQ(editor(), nullptr);
}

TEST_F(CharacterEditorTest, ATextFieldWithTheFocusKeepsTheKeys) {
  start();
  // With the focus in a field, LEFT, S and E would otherwise move the offset, the highlight and
  // the zoom, and ESCAPE would leave the editor. The checks at the end look at one trace of each.
  editor()->tabs.animationInputText->set_hasFocus(true);
  for (int32_t key : {PxKey::LEFT, PxKey::S, PxKey::E, PxKey::ESCAPE}) {
    keyDown(key);
    // The focus is set again before both the frame of the press and the frame of the release, so
    // each of them runs with the field focused whatever the key did to it.
    editor()->tabs.animationInputText->set_hasFocus(true);
    frame();
    keyUp(key);
    editor()->tabs.animationInputText->set_hasFocus(true);
    frame();
  }
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(line(0)->text, "idle: [0,0]");
  EXPECT_EQ(editor()->curAnim, 0);
  EXPECT_DOUBLE_EQ(pixie::PxG::camera->zoom, 1);
}

TEST_F(CharacterEditorTest, TheTemplateOnTheOpponentSavesTheWorkedBytesAndOneDialogAtATime) {
  start();
  CharacterEditorState& s = *editor();
  // The choice goes by place in characterList, passed as text as the drop-down does, so the name
  // is turned into an index first. A missing name would give the list's size, which the assertion
  // stops.
  const size_t morrow = indexOfName(s.characterList, "morrow");
  ASSERT_LT(morrow, s.characterList.size());
  s.tabs.chooseCharacter(s, std::to_string(morrow));
  frame();
  ASSERT_EQ(s._char, "morrow");
  // The template is loaded after this on purpose: it must keep the opponent's side and the name
  // morrow, and both affect the bytes and the path compared below.
  EXPECT_FALSE(ch().isPlayer);
  s.tabs.loadTemplate(s);
  frame();
  EXPECT_EQ(s.tabs.charDropDown->get_selectedLabel(), "morrow");
  EXPECT_EQ(line(0)->text, "idle: [0,0]");
  EXPECT_EQ(s.anims->size(), 5u);

  // Proposed in the mods' characters folder (made for it), under the base
  // game's name (no mod is chosen): asked about before it is written.
  const fs::path out = fs::canonical(root) / "game/mods/characters/morrow.json";
  // This is the path the dialog answers with. It must be written before the save starts the
  // dialog; the test of a cancelled save runs without it.
  std::ofstream(root / "answer") << out.string() << "\n";
  s.saveCharacter();
  s.saveCharacter();  // while the dialog is open: no second one
  EXPECT_EQ(s.statusLine->message, "A file dialog is already open");
  // Emptied so that the message about the second dialog can't be taken for the result of the save,
  // which is waited for further down.
  s.statusLine->show("");
  // The dialog runs outside the test's clock, so real time has to pass: up to 1000 rounds of 10
  // ms, about ten seconds. Each round polls for finished work and runs a frame so that the editor
  // can act on it; the loop ends as soon as the question is up.
  for (int i = 0; i < 1000 && !s.dialog->asking(); ++i, usleep(10000)) {
    keel::Async::poll();
    frame();
  }
  ASSERT_TRUE(s.dialog->asking());
  // The dialog has already given its path here, yet nothing may be on disk until the player
  // accepts.
  EXPECT_FALSE(fs::exists(out));
  auto* prompt = dynamic_cast<game::Prompt*>(s.subState.get());
  ASSERT_TRUE(prompt);
  prompt->buttonAccept->onUpHandler();
  const std::string status = waitForStatus();
  EXPECT_EQ(status, "Saved morrow.json (it replaces the base game's characters/morrow.json while the mod is on)");
  // The whole file is compared byte for byte, so key order, tabs and number format are part of
  // what is checked. A change to the template or to the writer needs a new golden file.
  EXPECT_EQ(slurp(out), slurp(fs::path(PX_SOURCE_DIR) / "tests/game/chareditor/golden/template-opponent.json"));
  EXPECT_EQ(slurp(root / "zenity-args"), "--file-selection --save --confirm-overwrite --filename=" + out.string() + "\n");
  EXPECT_FALSE(s.dirty->dirty);
}

TEST_F(CharacterEditorTest, ACancelledAndAFailedSaveSayWhatHappened) {
  start();
  CharacterEditorState& s = *editor();
  // No answer has been written for the dialog, which therefore counts as cancelled.
  s.saveCharacter();
  EXPECT_EQ(waitForStatus(), "Save cancelled");
  EXPECT_FALSE(s.dialog->isOpen());
  s.statusLine->show("");
  // The parent folders do not exist, so the dialog succeeds and the write fails afterwards. Only
  // the start of the message is compared, as the rest carries the reason.
  std::ofstream(root / "answer") << (root / "no/such/folder/bf.json").string() << "\n";
  s.saveCharacter();
  const std::string failed = waitForStatus();
  EXPECT_EQ(failed.rfind("Save failed: ", 0), 0u) << failed;
  EXPECT_TRUE(s.statusLine->isError);
  // A failed write must release the dialog as a finished one does; left open, it would turn away
  // later saves with the message that one is already open.
  EXPECT_FALSE(s.dialog->isOpen()) << "the next save opens a new dialog";
}

TEST_F(CharacterEditorTest, AnExportCharacterStepsItsFramesWithAAndD) {
  start("lampkin");
  ASSERT_TRUE(ch().isAnimateAtlas);
  // The editor opens on the last frame: the first step forward wraps to 0.
  tap(PxKey::D);
  const std::string readout = editor()->frameAdvanceText->text;
  ASSERT_EQ(readout.rfind("Frames: ( 0 / ", 0), 0u) << readout;
  // The text before N is 14 characters long and " )" after it is 2, hence 14 and size - 16. For
  // "Frames: ( 0 / 29 )", 18 characters long, that takes 2 characters from place 14: "29".
  const std::string last = readout.substr(14, readout.size() - 16);  // "N" of "( 0 / N )"
  // The last frame must lie beyond 1, or the step to frame 1 would already reach the end and the
  // wrap could not be told from a plain step.
  EXPECT_GT(std::stoi(last), 1);
  EXPECT_EQ(rgb(editor()->frameAdvanceText->color), kWhite);
  EXPECT_TRUE(ch().get_animPaused());
  tap(PxKey::D);
  EXPECT_EQ(editor()->frameAdvanceText->text, "Frames: ( 1 / " + last + " )");
  // From frame 1 the first A goes to 0 and the second wraps to the last.
  tap(PxKey::A);
  tap(PxKey::A);
  EXPECT_EQ(editor()->frameAdvanceText->text, "Frames: ( " + last + " / " + last + " )") << "back from 0 wraps";
  // Time passes without a key; an animation still playing would move the readout on.
  frames(10);
  EXPECT_EQ(editor()->frameAdvanceText->text, "Frames: ( " + last + " / " + last + " )") << "paused";
}

// Pixels of two captures of the stage that differ.
size_t differing(const keel::Image& a, const keel::Image& b) {
  // Pictures of different size can't be compared place by place, so the sum of both sizes is
  // returned. It is never 0 here, and the check for identical frames fails as it should.
  if (a.pixels.size() != b.pixels.size()) return a.pixels.size() + b.pixels.size();
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

// Takes three captures with the character in the same place: the ghost at opacity 0, the ghost
// hidden, the ghost at opacity 1. The hidden one is the measure for the other two.
TEST_F(CharacterEditorTest, AGhostAtOpacityZeroIsGoneFromTheFrameAndAtOneShowsBehind) {
  start();
  CharacterEditorState& s = *editor();
  // The opacity is set before the ghost is made, so the new ghost has to take it over from the
  // slider's value.
  s.tabs.ghostSlider->dragTo(0);
  frame();
  EXPECT_DOUBLE_EQ(s.ghostAlpha, 0);
  s.ghosts.make(s);
  // The character steps away from its frozen copy.
  for (int i = 0; i < 6; ++i) chord(PxKey::SHIFT, PxKey::LEFT);
  frames(2);
  // The ghost's visible flag stays on at opacity 0, so the flag proves nothing about what is
  // drawn; that takes the comparison with the capture in which it is switched off.
  EXPECT_TRUE(s.ghosts.ghost->visible);
  const rt::Ref<keel::Image> atZero = prism::Lib::stage()->capture();
  s.ghosts.ghost->set_visible(false);
  frames(2);
  const rt::Ref<keel::Image> none = prism::Lib::stage()->capture();
  ASSERT_TRUE(atZero && none);
  EXPECT_EQ(differing(*atZero, *none), 0u);
  s.ghosts.ghost->set_visible(true);
  // The ghost already exists by now, so the slider must change it directly and not just the value
  // used for the next one.
  s.tabs.ghostSlider->dragTo(1);
  frames(2);
  EXPECT_DOUBLE_EQ(s.ghosts.ghost->alpha, 1);
  const rt::Ref<keel::Image> atOne = prism::Lib::stage()->capture();
  EXPECT_GT(differing(*atOne, *none), 2000u);
}

TEST_F(CharacterEditorTest, AnAnimationWithoutFramesIsNotSteppedAndSaysSo) {
  // The record is well formed, but its prefix matches no frame of the image. The animation is
  // listed with nothing to play, and stepping or replaying it must not touch a frame.
  character("blank", R"({"image": "characters/Bravio", "animations": [
      {"anim": "idle", "name": "no such prefix", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]}]})");
  start("blank");
  for (int32_t key : {PxKey::D, PxKey::A, PxKey::SPACE}) tap(key);
  EXPECT_EQ(editor()->frameAdvanceText->text, "ERROR: No Animation Found");
  EXPECT_EQ(rgb(editor()->frameAdvanceText->color), kRed);
}

TEST_F(CharacterEditorTest, AFileWithoutAnimationsOpensEmptySurvivesTheKeysAndSavesAnEmptyList) {
  // The animations key is left out altogether, not given as an empty list; the save below still
  // writes "animations": [].
  character("bare", R"({"image": "characters/Bravio", "healthicon": "bf"})");
  start("bare");
  CharacterEditorState& s = *editor();
  // The drop-down keeps one entry as a notice, so its length is 1 although there is nothing to
  // choose.
  EXPECT_EQ(s.tabs.animationDropDown->get_length(), 1);
  EXPECT_EQ(s.tabs.animationDropDown->entryLabel(0)->text, "NO ANIMATIONS");
  for (int32_t key : {PxKey::A, PxKey::D, PxKey::W, PxKey::S, PxKey::LEFT, PxKey::SPACE}) tap(key);
  EXPECT_EQ(s.frameAdvanceText->text, "ERROR: No Animation Found");
  EXPECT_EQ(rgb(s.frameAdvanceText->color), kRed);
  const fs::path out = root / "game/mods/characters/bare.json";
  std::ofstream(root / "answer") << out.string() << "\n";
  s.saveCharacter();
  EXPECT_EQ(waitForStatus(), "Saved bare.json");
  const std::string text = slurp(out);
  // The search starts at 2 to pass the newline right after the opening brace. It finds the end of
  // the second line, and the + 1 keeps that newline, so exactly the first two lines are compared.
  EXPECT_EQ(text.substr(0, text.find('\n', 2) + 1), "{\n\t\"animations\": [],\n");
  EXPECT_NE(text.find("\"position\": null"), std::string::npos) << "kept as the file held it";
}

TEST_F(CharacterEditorTest, ImageAndIconNamesThatLeaveTheAssetFoldersAreRefused) {
  start();
  CharacterEditorState& s = *editor();
  const std::string image = ch().imageFile;
  // Three ways out: straight up, an absolute path, and a path that begins in a proper folder and
  // climbs out later. A check of the first part alone would let the third through.
  for (const char* bad : {"../x", "/etc/passwd", "characters/../../x"}) {
    s.statusLine->show("");
    s.tabs.imageInputText->set_text(bad);
    // The handler is called with the event that a change in the field sends, so the refusal is
    // checked where typed text arrives.
    s.getEvent(pixie::PxUIInputText::CHANGE_EVENT, s.tabs.imageInputText, rt::Value());
    EXPECT_EQ(ch().imageFile, image) << bad;
    EXPECT_TRUE(s.statusLine->isError) << bad;
    // The refused text still stands in the field, and the reload button must not pick it up from
    // there.
    s.tabs.reloadImage(s);
    EXPECT_EQ(ch().imageFile, image) << bad;
    s.tabs.healthIconInputText->set_text(bad);
    s.getEvent(pixie::PxUIInputText::CHANGE_EVENT, s.tabs.healthIconInputText, rt::Value());
    EXPECT_EQ(ch().healthIcon.value_or(""), "bf") << bad;
  }
  // A refused name changes nothing, so it must not count as an edit either.
  EXPECT_FALSE(s.dirty->dirty);
}

TEST_F(CharacterEditorTest, AMissingImageIsNamedWithEveryFolderSearched) {
  start();
  CharacterEditorState& s = *editor();
  s.statusLine->show("");
  // The name stays within the asset folders, so it passes the check on paths; it is the reload
  // that finds no picture and reports where it looked.
  s.tabs.imageInputText->set_text("characters/nowhere");
  s.getEvent(pixie::PxUIInputText::CHANGE_EVENT, s.tabs.imageInputText, rt::Value());
  s.tabs.reloadImage(s);
  EXPECT_EQ(s.statusLine->message, "No images/characters/nowhere.png in mods/ and assets/shared/: the character has no image");
  EXPECT_TRUE(s.statusLine->isError);
}

// A file that does not parse, or is no character, is named with the reader's
// words, not taken for a character without an image.
TEST_F(CharacterEditorTest, AFileThatCannotBeReadSaysWhyOnTheStatusLine) {
  // One file for each stage of reading: text that breaks off, valid JSON that is a list and not an
  // object, and an object without an image. The third column is the part of the message that tells
  // them apart.
  const std::vector<std::tuple<std::string, std::string, std::string>> files{
      {"garbled", R"({ "animations": [ {"anim": "idle", "name")", "Invalid JSON"},
      {"listed", R"([1, 2])", "a character file is one JSON object"},
      {"imageless", R"({"animations": []})", "the file names no \"image\""}};
  for (const auto& [name, json, words] : files) character(name, json);
  start("garbled");
  CharacterEditorState& s = *editor();
  for (const auto& [name, json, words] : files) {
    // Sets the name and loads directly, past the list, so each round replaces the message of the
    // one before.
    s._char = name;
    s.addCharacter();
    EXPECT_NE(s.statusLine->message.find("mods/characters/" + name + ".json"), std::string::npos) << s.statusLine->message;
    EXPECT_NE(s.statusLine->message.find(words), std::string::npos) << s.statusLine->message;
    EXPECT_EQ(s.statusLine->message.find("has no image"), std::string::npos) << s.statusLine->message;
    EXPECT_TRUE(s.statusLine->isError);
  }
}

// A character whose file went after the list was made: the edited one stays,
// the list is read again, and the line says why nothing loaded.
TEST_F(CharacterEditorTest, AListedCharacterWhoseFileIsGoneKeepsTheEditedOneAndSaysSo) {
  // Written before the editor starts so that its list includes the name; the file is removed only
  // once the index has been taken from that list.
  character("lamp", R"({"image": "characters/DARUVEROD", "animations": []})");
  start();
  CharacterEditorState& s = *editor();
  const size_t lamp = indexOfName(s.characterList, "lamp");
  ASSERT_LT(lamp, s.characterList.size());
  fs::remove(root / "game/mods/characters/lamp.json");
  s.tabs.chooseCharacter(s, std::to_string(lamp));
  frame();
  EXPECT_EQ(s._char, "bf");
  EXPECT_EQ(indexOfName(s.characterList, "lamp"), s.characterList.size());
  EXPECT_EQ(s.tabs.charDropDown->get_selectedLabel(), "bf");
  EXPECT_EQ(s.statusLine->message, "Not loaded: no file characters/lamp.json; the list is read again");
  EXPECT_TRUE(s.statusLine->isError);
}

TEST_F(CharacterEditorTest, AddUpdateReplacesEveryRecordOfTheNameAndTheHighlightFollows) {
  // Two records share the name idle and differ in their offsets, with hey after them. Updating
  // idle removes both and puts one new record at the end, so hey moves from index 2 to 0 and idle
  // lands at 1. The new record takes the offsets [2,2] of the later one.
  character("twice", R"({"image": "characters/Bravio", "animations": [
      {"anim": "idle", "name": "bravio idle", "fps": 24, "loop": false, "indices": [], "offsets": [1, 1]},
      {"anim": "idle", "name": "bravio idle", "fps": 24, "loop": false, "indices": [], "offsets": [2, 2], "extra": 7},
      {"anim": "hey", "name": "bravio hey", "fps": 24, "loop": false, "indices": [], "offsets": [3, 3]}]})");
  start("twice");
  CharacterEditorState& s = *editor();
  s.tabs.animationInputText->set_text("idle");
  s.tabs.animationNameInputText->set_text("bravio idle");
  s.tabs.animationIndicesInputText->set_text("0,1,2");
  s.tabs.addOrUpdateAnimation(s);
  frame();
  ASSERT_EQ(s.anims->size(), 2u);
  EXPECT_EQ(line(0)->text, "hey: [3,3]");
  EXPECT_EQ(line(1)->text, "idle: [2,2]");
  // The highlight is an index, so it has to be set anew after the records move; left at 0 it would
  // point at hey.
  EXPECT_EQ(s.curAnim, 1);
  EXPECT_EQ(rgb(line(1)->color), kLime);
  EXPECT_EQ(rgb(line(0)->color), kWhite);
  EXPECT_EQ(game::CharacterFile::indicesText(s.anims->items[1]), "0,1,2");
  EXPECT_TRUE(s.dirty->dirty);
  // Remove takes the named record and its animation; the first one left plays.
  s.tabs.animationInputText->set_text("hey");
  s.tabs.removeAnimation(s);
  frame();
  ASSERT_EQ(s.anims->size(), 1u);
  EXPECT_EQ(line(0)->text, "idle: [2,2]");
  EXPECT_EQ(s.curAnim, 0);
  EXPECT_EQ(ch().getAnimationName(), "idle");
  EXPECT_FALSE(ch().animation->exists("hey"));
  // The list's texts are reused: never more than the longest list shown.
  EXPECT_EQ(s.animsTxtGroup->members.size(), 3u);
  EXPECT_EQ(s.animsTxtGroup->countLiving(), 1);
}

}  // namespace chared

namespace chared {

TEST_F(CharacterEditorTest, RecordsLackingKeysLoadWithDefaultsAndSaveAsTheyWere) {
  // The first record has no anim and no offsets and carries a key unknown to the editor; the
  // second lacks offsets only. Loading must cope with the gaps without filling them in the
  // records, as the saved text shows at the end.
  character("sparse", R"({"image": "characters/Bravio", "animations": [
      {"name": "bravio idle", "mood": "calm"},
      {"anim": "hey", "name": "bravio hey"}]})");
  start("sparse");
  CharacterEditorState& s = *editor();
  ASSERT_EQ(s.anims->size(), 2u);
  EXPECT_EQ(line(0)->text, ": []");
  EXPECT_EQ(line(1)->text, "hey: []");
  EXPECT_TRUE(ch().animOffsets->exists(rt::Value("")));
  // No offsets list: the character moves, the record and its line stay.
  tap(PxKey::LEFT);
  EXPECT_EQ(line(0)->text, ": []");
  tap(PxKey::S);
  EXPECT_EQ(ch().getAnimationName(), "hey");
  // The nameless record is the empty name everywhere: played, listed, chosen.
  tap(PxKey::W);
  EXPECT_EQ(ch().getAnimationName(), "");
  EXPECT_EQ(s.tabs.animationDropDown->get_selectedLabel(), "");
  // The field gets another text first, so that the check below shows that the choice really wrote
  // to it.
  s.tabs.animationInputText->set_text("x");
  s.tabs.chooseAnimation(s, "0");
  EXPECT_EQ(s.tabs.animationInputText->get_text(), "");
  const fs::path out = root / "game/mods/characters/sparse.json";
  std::ofstream(root / "answer") << out.string() << "\n";
  s.saveCharacter();
  EXPECT_EQ(waitForStatus(), "Saved sparse.json");
  const std::string text = slurp(out);
  // The record must come out with its own two keys in their order and nothing else. Defaults used
  // while loading, such as a frame rate or an offsets list, must not leak into the file.
  EXPECT_NE(text.find("\t\t{\n\t\t\t\"name\": \"bravio idle\",\n\t\t\t\"mood\": \"calm\"\n\t\t}"), std::string::npos)
      << text;
}

}  // namespace chared

namespace chared {

TEST_F(CharacterEditorTest, TheSideSwitchTwiceReturnsAndReloadKeepsTheChosenSide) {
  start("bf");
  CharacterEditorState& s = *editor();
  // The position and flip are noted before the first switch. Going to the other side and back must
  // give exactly these again, with no drift added by a switch.
  const double x = ch().x;
  const bool flip = ch().flipX;
  s.tabs.togglePlayer(s);
  EXPECT_FALSE(ch().isPlayer);
  EXPECT_EQ(ch().x, s.dadPosition->x);
  EXPECT_NE(ch().flipX, flip);
  s.tabs.togglePlayer(s);
  EXPECT_TRUE(ch().isPlayer);
  EXPECT_EQ(ch().x, x);
  EXPECT_EQ(ch().flipX, flip);
  // The third switch leaves bf on the opponent's side, against what its file says, so a reload
  // that simply followed the file would be noticed.
  s.tabs.togglePlayer(s);
  // With the edit mark cleared, the reload has no unsaved change to ask about and goes ahead at
  // once.
  s.dirty->clear();
  s.tabs.reloadChar(s);
  EXPECT_FALSE(ch().isPlayer) << "Reload Char keeps the side the box chose";
  EXPECT_FALSE(s.tabs.check_player->get_checked());
}

TEST_F(CharacterEditorTest, TheCharacterTabsFieldsChangeTheCharacterAtOnce) {
  start("bf");
  CharacterEditorState& s = *editor();
  game::CharacterEditorTabs& t = s.tabs;
  // Sets the value and then hands the editor the change event for that stepper. The handler tells
  // the fields apart by the widget passed in, so the event must carry the same one.
  auto step = [&](const rt::Ref<pixie::PxUINumericStepper>& w, double v) {
    w->set_value(v);
    s.getEvent(pixie::PxUINumericStepper::CHANGE_EVENT, w, rt::Value());
  };
  // Both starting values are kept because the check is about the difference: 30 more in the file's
  // value must move the cross by 30 to the left.
  const double pointerX = s.cameraFollowPointer->x, cameraX = ch().cameraPosition.at(0).toFloat();
  step(t.positionCameraXStepper, cameraX + 30);
  EXPECT_EQ(s.cameraFollowPointer->x, pointerX - 30) << "a player's cross moves left";
  step(t.positionXStepper, 50);
  EXPECT_EQ(ch().x, s.bfPosition->x + 50);
  step(t.healthColorStepperR, 300);  // the stepper keeps it within 0-255
  step(t.healthColorStepperG, 12.5);
  EXPECT_EQ(ch().healthColorArray.at(0).toInt(), 255);
  EXPECT_EQ(ch().healthColorArray.at(1).toInt(), 13) << "halves round up";
  // Red 255 is FF and green 13 is 0D. B6 is the blue from bf's own file, which shows that changing
  // two channels leaves the third alone.
  EXPECT_EQ(s.healthBar->leftBar->color & 0xFFFFFF, int32_t(0xFF0DB6));
  step(t.singDurationStepper, 6.5);
  EXPECT_DOUBLE_EQ(ch().singDuration, 6.5);
  step(t.scaleStepper, 2);
  EXPECT_DOUBLE_EQ(ch().jsonScale, 2);
  EXPECT_DOUBLE_EQ(ch().scale->x, 2);
  step(t.animationFramerate, 60);  // not a character field: nothing changes
  EXPECT_EQ(s.anims->items[0].get("fps").toInt(), 24);
  t.vocalsInputText->set_text("-alt");
  s.getEvent(pixie::PxUIInputText::CHANGE_EVENT, t.vocalsInputText, rt::Value());
  EXPECT_EQ(ch().vocalsFile, "-alt");
  t.toggleFlipX(s);
  // The drawn flip is the file's flip turned round for a player, an exclusive or: with isPlayer
  // true, originalFlipX false gives flipX true.
  EXPECT_EQ(ch().flipX, ch().originalFlipX != ch().isPlayer);
  EXPECT_TRUE(s.dirty->dirty);
}

}  // namespace chared

namespace chared {

// The editor keeps the name asked for while it shows the default character, painted black at
// opacity 0.6 as a sign that the file is missing. Reloading the image must lift both the colour
// and the opacity.
TEST_F(CharacterEditorTest, AMissingFileShowsTheDefaultDarkUntilTheImageIsReloaded) {
  start("nobody-here");
  CharacterEditorState& s = *editor();
  EXPECT_EQ(s._char, "nobody-here");
  EXPECT_TRUE(ch().isPlayer) << "the file read (the default's) says where it stands";
  EXPECT_EQ(ch().color & 0xFFFFFF, 0);
  EXPECT_DOUBLE_EQ(ch().alpha, 0.6);
  tap(PxKey::S);
  tap(PxKey::S);  // a pose other than the first, playing
  const std::string playing = ch().getAnimationName();
  ASSERT_FALSE(playing.empty());
  s.tabs.reloadImage(s);
  EXPECT_EQ(ch().color & 0xFFFFFF, 0xFFFFFF);
  EXPECT_DOUBLE_EQ(ch().alpha, 1);
  EXPECT_EQ(ch().getAnimationName(), playing) << "the pose plays again from its start";
  EXPECT_EQ(ch().animation->_curAnim->curFrame, 0);
}

TEST_F(CharacterEditorTest, TheIconsColourFillsAShortColourList) {
  // Only the red entry is given. Taking the icon's colour has to write three entries, so the list
  // must grow from 1 to 3 and not just have its existing places set.
  character("grey", R"({"image": "characters/Bravio", "healthicon": "bf", "healthbar_colors": [1]})");
  start("grey");
  CharacterEditorState& s = *editor();
  s.tabs.takeIconColor(s);
  ASSERT_EQ(ch().healthColorArray.length(), 3u);
  const int32_t r = ch().healthColorArray.at(0).toInt(), g = ch().healthColorArray.at(1).toInt(),
                b = ch().healthColorArray.at(2).toInt();
  EXPECT_FALSE(r == 0 && g == 0 && b == 0) << "the icon's own colour, not black";
  EXPECT_EQ(s.tabs.healthColorStepperG->get_value(), g);
  // Packs the channels into one number as the bar holds them: 1, 2, 3 would give 0x010203.
  EXPECT_EQ(s.healthBar->rightBar->color & 0xFFFFFF, (r << 16) | (g << 8) | b);
}

// Numbers a file gives in words ("big"), or as words past every range
// ("1e999"), read as nothing: the character, its camera point and the bar
// stay where the stage shows them, the steppers show numbers, and a nudge
// moves the offset on from 0.
TEST_F(CharacterEditorTest, NumbersInWordsOrPastEveryRangeReadAsNothingAndTheStageStaysInView) {
  // 1e999 lies far beyond the largest double, about 1.8e308, so a plain conversion would give
  // infinity, which would spread into positions and the camera. Bad entries stand beside good ones
  // to show that each is judged by itself.
  const std::vector<std::pair<std::string, std::string>> files{
      {"words", R"({"image": "characters/Bravio", "scale": "big", "sing_duration": "long",
          "position": ["left", 20], "camera_position": ["x", "y"], "healthbar_colors": ["r", "g", "b"],
          "animations": [{"anim": "idle", "name": "BF idle dance", "offsets": ["a", 5]}]})"},
      {"endless", R"({"image": "characters/Bravio", "scale": "1e999", "sing_duration": "-1e999",
          "position": ["1e999", 20], "camera_position": ["-1e999", "1e999"], "healthbar_colors": ["1e999", 0, 0],
          "animations": [{"anim": "idle", "name": "BF idle dance", "offsets": ["-1e999", 5]}]})"}};
  // Both files exist before the editor starts, so the second can be chosen from the list in the
  // next round.
  for (const auto& [name, json] : files) character(name, json);
  start(files[0].first);
  CharacterEditorState& s = *editor();
  for (const auto& [name, json] : files) {
    SCOPED_TRACE(name);
    if (s._char != name) {  // chosen in the list, as the modder does
      s.dirty->clear();
      s.tabs.chooseCharacter(s, std::to_string(indexOfName(s.characterList, name)));
      frame();
      ASSERT_EQ(s._char, name);
    }
    ASSERT_TRUE(ch().fileError.empty()) << ch().fileError;
    EXPECT_EQ(ch().jsonScale, 0) << "as a file without a scale";
    EXPECT_EQ(ch().singDuration, 0);
    EXPECT_EQ(ch().x, s.dadPosition->x);
    // The 20 beside the unreadable x still counts; one bad entry doesn't discard the pair. The
    // offsets below behave the same, giving 0 and 5.
    EXPECT_EQ(ch().y, s.dadPosition->y + 20);
    EXPECT_EQ(ch().offset->x, 0);
    EXPECT_EQ(ch().offset->y, 5);
    EXPECT_TRUE(std::isfinite(pixie::PxG::camera->scroll->x) && std::isfinite(pixie::PxG::camera->scroll->y));
    EXPECT_TRUE(std::isfinite(s.cameraFollowPointer->x) && std::isfinite(s.cameraFollowPointer->y));
    for (auto* stepper : {s.tabs.scaleStepper.get(), s.tabs.singDurationStepper.get(), s.tabs.positionXStepper.get(),
                          s.tabs.positionCameraXStepper.get(), s.tabs.positionCameraYStepper.get(),
                          s.tabs.healthColorStepperR.get()})
      EXPECT_TRUE(std::isfinite(stepper->get_value()));
    EXPECT_EQ(s.tabs.positionXStepper->get_value(), 0);
    EXPECT_EQ(s.healthBar->rightBar->color & 0xFFFFFF, 0);
    tap(PxKey::LEFT);
    // Had the offset been infinite, adding 1 would have changed nothing. From 0 it gives 1, and
    // the good 5 stays.
    EXPECT_EQ(ch().offset->x, 1) << "a nudge moves the character into view";
    EXPECT_EQ(line(0)->text, "idle: [1,5]");
  }
}


// A file of thousands of animations: the list draws the lines the screen
// holds, the drop-down offers every animation, and the keys reach the last.
TEST_F(CharacterEditorTest, AFileOfThousandsOfAnimationsDrawsTheLinesTheScreenHolds) {
  std::string json = R"({"image": "characters/Bravio", "animations": [)";
  for (int i = 0; i < 3000; ++i)
    json += std::string(i ? "," : "") + R"({"anim": "a)" + std::to_string(i) + R"(", "name": "bravio idle", "offsets": [0, 0]})";
  character("crowd", json + "]}");
  start("crowd");
  CharacterEditorState& s = *editor();
  EXPECT_EQ(s.anims->size(), 3000u);
  // The number of lines follows the height of the screen and not the 3000 records. The lower bound
  // makes sure that the screen is really filled.
  EXPECT_LE(s.animsTxtGroup->members.size(), 35u) << "a line below the screen is never seen";
  EXPECT_GT(s.animsTxtGroup->members.size(), 30u);
  EXPECT_EQ(line(0)->text, "a0: [0,0]");
  EXPECT_EQ(s.tabs.animationDropDown->get_length(), 3000);
  tap(PxKey::W);  // from the first to the last
  EXPECT_EQ(s.curAnim, 2999);
  EXPECT_EQ(ch().getAnimationName(), "a2999");
  tap(PxKey::LEFT);
  // Animation 2999 has no text line, so the edit must go to the record without looking for a line
  // at that index.
  EXPECT_EQ(s.anims->items[2999].get("offsets").at(0).toInt(), 1) << "the record is edited without a line";
  // S wraps from the last to the first, where there is a line again, and it must get its highlight
  // back.
  tap(PxKey::S);
  EXPECT_EQ(s.curAnim, 0);
  EXPECT_EQ(rgb(line(0)->color), kLime);
}
}  // namespace chared
