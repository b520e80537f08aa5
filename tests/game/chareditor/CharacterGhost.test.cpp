// The character editor's Ghost tab on sprite-sheet and export characters
// (the highlight, the export ghost drawn just before the sprite ghost and
// the line the log gets), the "No Antialiasing" box against the player's
// preference, and the questions about unsaved edits answered with Cancel.
#include <string>

#include "EditorFixture.h"
#include "pixie/PxSubState.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUITabMenu.h"
#include "prism/display/Stage.h"
#include "prism/geom/ColorTransform.h"
#include "pxanimate/animate/PxAnim.h"
#include "pxanimate/PxAnimate.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/substates/Prompt.h"

namespace chared {

namespace {

// The colour offsets a ghost is drawn with (red, green, blue alike).
double offsetOf(const pixie::PxSprite* ghost) {
  const prism::ColorTransform* t = ghost ? ghost->colorTransform.get() : nullptr;
  if (!t) return -1;
  EXPECT_EQ(t->redOffset, t->greenOffset);
  EXPECT_EQ(t->redOffset, t->blueOffset);
  return t->redOffset;
}

struct Trace {
  std::vector<std::string> lines;
  Trace() {
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  }
  ~Trace() { rt::Log::setHook(nullptr); }
  int count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }
};

class CharacterGhostTest : public CharacterEditorTest {
 protected:
  void click(double x, double y) {
    prism::Stage& stage = *prism::Lib::stage();
    stage.handleMouseMove(x, y);
    frame();
    stage.handleMouseButton(true, x, y, 0);
    frame();
    stage.handleMouseButton(false, x, y, 0);
    frame();
  }
  void clickBox(pixie::PxUICheckBox& box) { click(box.box->x + 5, box.box->y + 5); }
  void openTab(pixie::PxUITabMenu& menu, const char* name) {
    menu.set_selected_tab_id(name);
    frame();
  }
  // The question over the editor, answered with its Cancel button.
  void cancelQuestion() {
    auto* prompt = dynamic_cast<game::Prompt*>(editor()->subState.get());
    ASSERT_NE(prompt, nullptr) << "no question";
    frames(2);
    pixie::PxButton& no = *prompt->buttonNo;
    click(no.x + no.get_width() / 2, no.y + no.get_height() / 2);
    frames(2);
    EXPECT_EQ(editor()->subState, nullptr) << "the question stays";
  }
};

}  // namespace

TEST_F(CharacterGhostTest, HighlightAddsToTheGhostsColoursBeforeAndAfterItIsMadeAndMakeGhostSaysSo) {
  start("bf");
  CharacterEditorState& s = *editor();
  openTab(*s.UI_box, "Ghost");
  Trace trace;
  // The sprite ghost exists, hidden, from the start: the highlight reaches it already.
  clickBox(*s.tabs.highlightGhostCheckBox);
  ASSERT_TRUE(s.tabs.highlightGhostCheckBox->get_checked());
  EXPECT_EQ(offsetOf(s.ghosts.ghost.get()), 125);
  EXPECT_FALSE(s.ghosts.ghost->visible);
  s.ghosts.make(s);
  EXPECT_TRUE(s.ghosts.ghost->visible);
  EXPECT_EQ(offsetOf(s.ghosts.ghost.get()), 125) << "made highlighted";
  EXPECT_EQ(trace.count("created ghost image"), 1);
  clickBox(*s.tabs.highlightGhostCheckBox);
  EXPECT_EQ(offsetOf(s.ghosts.ghost.get()), 0);
  // The ghost is frozen on the character's frame at its place, flip and scale.
  const game::Character& c = ch();
  EXPECT_EQ(s.ghosts.ghost->x, c.x);
  EXPECT_EQ(s.ghosts.ghost->flipX, c.flipX);
  EXPECT_EQ(s.ghosts.ghost->scale->x, c.scale->x);
  EXPECT_TRUE(s.ghosts.ghost->animation->_curAnim && s.ghosts.ghost->animation->_curAnim->paused);
}

TEST_F(CharacterGhostTest, AnExportCharacterGetsAnAtlasGhostJustBeforeTheSpriteGhostAndTheSwitchBackHidesIt) {
  start("lampkin");
  CharacterEditorState& s = *editor();
  ASSERT_TRUE(ch().isAnimateAtlas);
  s.tabs.highlightGhostCheckBox->toggle();  // checked before the atlas ghost exists
  Trace trace;
  s.ghosts.make(s);
  EXPECT_EQ(trace.count("created ghost image"), 1);
  pxanimate::PxAnimate* atlas = s.ghosts.animateGhost.get();
  ASSERT_NE(atlas, nullptr);
  // Drawn just before the sprite ghost, never updated, frozen.
  size_t atlasAt = 0, ghostAt = 0;
  for (size_t i = 0; i < s.members.size(); ++i) {
    if (s.members[i].get() == atlas) atlasAt = i;
    if (s.members[i].get() == s.ghosts.ghost.get()) ghostAt = i;
  }
  EXPECT_EQ(atlasAt + 1, ghostAt);
  EXPECT_FALSE(atlas->active);
  EXPECT_TRUE(atlas->visible);
  EXPECT_FALSE(s.ghosts.ghost->visible);
  EXPECT_EQ(s.ghosts.animateGhostImage, ch().imageFile);
  EXPECT_EQ(atlas->x, ch().x);
  EXPECT_EQ(atlas->offset->x, ch().offset->x);
  EXPECT_DOUBLE_EQ(atlas->alpha, s.ghostAlpha);
  EXPECT_EQ(atlas->anim->get_curFrame(), ch().atlas->anim->get_curFrame());
  EXPECT_EQ(offsetOf(atlas), 0) << "an atlas ghost made after the check starts plain";
  // The atlas is loaded once per image: a second ghost reuses the object.
  s.ghosts.make(s);
  EXPECT_EQ(s.ghosts.animateGhost.get(), atlas);

  // A sprite-sheet character: its ghost shows, the atlas ghost hides.
  const size_t bf = std::find(s.characterList.begin(), s.characterList.end(), "bf") - s.characterList.begin();
  ASSERT_LT(bf, s.characterList.size());
  s.tabs.chooseCharacter(s, std::to_string(bf));
  frame();
  ASSERT_FALSE(ch().isAnimateAtlas);
  s.ghosts.make(s);
  EXPECT_TRUE(s.ghosts.ghost->visible);
  EXPECT_FALSE(atlas->visible);
}

TEST_F(CharacterGhostTest, WithoutACurrentAnimationMakeGhostDoesNothingAndSaysNothing) {
  character("blank", R"({"image": "characters/Bravio", "animations": [
      {"anim": "idle", "name": "no such prefix", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]}]})");
  start("blank");
  CharacterEditorState& s = *editor();
  Trace trace;
  s.ghosts.make(s);
  EXPECT_EQ(trace.count("created ghost image"), 0);
  EXPECT_FALSE(s.ghosts.ghost->visible);
}

TEST_F(CharacterGhostTest, NoAntialiasingTurnsSmoothingOffAndUncheckedFollowsThePreference) {
  start("bf");
  CharacterEditorState& s = *editor();
  openTab(*s.UI_characterbox, "Character");
  pixie::PxUICheckBox& box = *s.tabs.noAntialiasingCheckBox;
  EXPECT_EQ(box.get_checked(), ch().noAntialiasing);
  if (box.get_checked()) clickBox(box);
  ASSERT_FALSE(box.get_checked());
  for (bool preference : {true, false}) {
    SCOPED_TRACE(preference ? "antialiasing preferred" : "antialiasing off");
    game::ClientPrefs::data->antialiasing = preference;
    clickBox(box);
    EXPECT_TRUE(box.get_checked());
    EXPECT_TRUE(ch().noAntialiasing);
    EXPECT_FALSE(ch().antialiasing);
    clickBox(box);
    EXPECT_FALSE(ch().noAntialiasing);
    EXPECT_EQ(ch().antialiasing, preference);
  }
  EXPECT_TRUE(s.dirty->dirty);
}

TEST_F(CharacterGhostTest, CancellingTheQuestionKeepsTheEditorItsCharacterAndItsEdits) {
  start("bf");
  CharacterEditorState& s = *editor();
  tap(PxKey::LEFT);
  ASSERT_TRUE(s.dirty->dirty);
  const std::string edited = line(0)->text;
  // Escape asks; Cancel stays.
  tap(PxKey::ESCAPE);
  cancelQuestion();
  ASSERT_EQ(editor(), &s);
  EXPECT_EQ(line(0)->text, edited);
  EXPECT_TRUE(s.dirty->dirty);
  // The keys are the editor's again.
  tap(PxKey::LEFT);
  EXPECT_NE(line(0)->text, edited);

  // Another character from the list asks too; Cancel keeps this one.
  const size_t other = s.characterList.size() > 1 && s.characterList[0] == "bf" ? 1 : 0;
  ASSERT_NE(s.characterList.at(other), "bf");
  s.tabs.chooseCharacter(s, std::to_string(other));
  frame();
  cancelQuestion();
  EXPECT_EQ(s._char, "bf");
  EXPECT_EQ(s.tabs.charDropDown->get_selectedLabel(), "bf");
  EXPECT_TRUE(s.dirty->dirty);
}

}  // namespace chared
