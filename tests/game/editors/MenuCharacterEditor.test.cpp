// The menu character editor: the three slots, the offset keys, the confirm
// preview, and its file through the shared dialog (a stub zenity).
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "EditorFixture.h"
#include "Layout.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "runtime/json/Json.h"
#include "source/objects/MenuCharacter.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MenuCharacterEditorState.h"

namespace {

using editortest::EditorTest;
using game::MenuCharacter;
using game::MenuCharacterEditorState;
using pixie::PxKey;
namespace fs = std::filesystem;

class MenuCharacterEditorTest : public EditorTest {
 protected:
  MenuCharacterEditorState* open() {
    start([] { return rt::Ref<pixie::PxState>(rt::make<MenuCharacterEditorState>()); });
    run(1.2);
    return stateAs<MenuCharacterEditorState>();
  }
  MenuCharacter* slot(MenuCharacterEditorState* e, size_t i) {
    return dynamic_cast<MenuCharacter*>(e->grpWeekCharacters->members[i].get());
  }
};

TEST_F(MenuCharacterEditorTest, StartsWithTheRecordInTheOpponentSlot) {
  MenuCharacterEditorState* e = open();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->opponentCheckbox->get_checked());
  EXPECT_FALSE(e->daruverodCheckbox->get_checked());
  EXPECT_FALSE(e->partnerCheckbox->get_checked());
  EXPECT_DOUBLE_EQ(slot(e, 0)->alpha, 1);
  EXPECT_TRUE(slot(e, 0)->visible);
  EXPECT_DOUBLE_EQ(slot(e, 1)->alpha, 0.2);
  EXPECT_DOUBLE_EQ(slot(e, 2)->alpha, 0.2);
  ASSERT_TRUE(slot(e, 0)->animation);
  EXPECT_EQ(slot(e, 0)->animation->get_name(), std::optional<std::string>("idle"));
  EXPECT_EQ(e->txtOffsets->text, "[0,0]");
  EXPECT_EQ(e->imageInputText->get_text(), "Menu_Dad");
  EXPECT_EQ(e->idleInputText->get_text(), "M Dad Idle");
  EXPECT_EQ(e->confirmInputText->get_text(), "M Dad Idle");
  EXPECT_DOUBLE_EQ(e->scaleStepper->get_value(), 1);
  EXPECT_EQ(std::string(MenuCharacterEditorState::TIP_TEXT).size(), 122u);
  // The help stands between the two panels, under neither.
  pixie::PxText* tip = nullptr;
  for (auto& m : e->members)
    if (auto* t = m ? m->as<pixie::PxText>() : nullptr; t && t->text.find("Arrow Keys") != std::string::npos) tip = t;
  ASSERT_TRUE(tip);
  using layouttest::boxOf;
  for (pixie::PxObject* panel : {static_cast<pixie::PxObject*>(e->UI_mainbox.get()), static_cast<pixie::PxObject*>(e->UI_typebox.get())})
    EXPECT_TRUE(layouttest::apart(boxOf(*tip), boxOf(*panel))) << boxOf(*tip) << " over " << boxOf(*panel);
  EXPECT_LE(boxOf(*tip).bottom, e->statusLine->y);
  // Back to front: the slots, the offsets, the help, then the two panels.
  auto place = [&](const pixie::PxBasic* b) {
    for (size_t i = 0; i < e->members.size(); ++i)
      if (e->members[i].get() == b) return i;
    return e->members.size();
  };
  const size_t order[] = {place(e->grpWeekCharacters.get()), place(e->txtOffsets.get()), place(tip),
                          place(e->UI_typebox.get()), place(e->UI_mainbox.get())};
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
}

// An image no folder has shows no character: the status line says which file
// was looked for and every folder searched.
TEST_F(MenuCharacterEditorTest, AMissingImageIsNamedWithEveryFolderSearched) {
  MenuCharacterEditorState* e = open();
  ASSERT_TRUE(e);
  e->statusLine->show("");
  e->imageInputText->set_text("nowhere");
  e->getEvent(pixie::PxUIInputText::CHANGE_EVENT, e->imageInputText, rt::Value());
  e->reloadSelectedCharacter();
  EXPECT_EQ(e->statusLine->message, "No images/menucharacters/nowhere.png in mods/ and assets/shared/");
  EXPECT_TRUE(e->statusLine->isError);
}

TEST_F(MenuCharacterEditorTest, ArrowsMoveTheOffsetOncePerPressShiftByTens) {
  MenuCharacterEditorState* e = open();
  ASSERT_TRUE(e);
  hold(PxKey::SHIFT, true);
  tap(PxKey::LEFT);
  hold(PxKey::SHIFT, false);
  frame();
  EXPECT_EQ(e->txtOffsets->text, "[10,0]");
  tap(PxKey::RIGHT);
  // Held down, an arrow moves one step only.
  hold(PxKey::DOWN, true);
  frames(10);
  hold(PxKey::DOWN, false);
  frame();
  EXPECT_EQ(e->txtOffsets->text, "[9,-1]");
  EXPECT_EQ(rt::Json::stringify(e->characterFile->get("position")), "[9,-1]");
  EXPECT_DOUBLE_EQ(slot(e, 0)->offset->x, 9);
  EXPECT_DOUBLE_EQ(slot(e, 0)->offset->y, -1);
  // While a field has the focus the arrows are the field's.
  e->idleInputText->set_hasFocus(true);
  tap(PxKey::LEFT);
  EXPECT_EQ(e->txtOffsets->text, "[9,-1]");
  tap(PxKey::ENTER);
  EXPECT_FALSE(e->idleInputText->get_hasFocus());
  tap(PxKey::LEFT);
  EXPECT_EQ(e->txtOffsets->text, "[10,-1]");
  // The keys change the two numbers of the record's own list; what else a
  // file's list holds stays.
  const rt::Value own = rt::Json::parse(R"([1,2,"keep"])");
  e->characterFile->set("position", own);
  tap(PxKey::UP);
  EXPECT_EQ(e->characterFile->get("position").asArray(), own.asArray());
  EXPECT_EQ(rt::Json::stringify(own), R"([1,3,"keep"])");
}

TEST_F(MenuCharacterEditorTest, TypeBoxesActAsRadioButtonsAndSpacePlaysTheConfirmInTheDaruverodSlot) {
  MenuCharacterEditorState* e = open();
  ASSERT_TRUE(e);
  tap(PxKey::SPACE);  // not the daruverod slot: nothing
  EXPECT_EQ(slot(e, 0)->animation->get_name(), std::optional<std::string>("idle"));
  e->daruverodCheckbox->toggle();
  EXPECT_EQ(e->curTypeSelected, 1);
  EXPECT_FALSE(e->opponentCheckbox->get_checked());
  EXPECT_TRUE(e->daruverodCheckbox->get_checked());
  EXPECT_DOUBLE_EQ(slot(e, 0)->alpha, 0.2);
  EXPECT_EQ(slot(e, 0)->character, std::optional<std::string>("dad"));
  EXPECT_DOUBLE_EQ(slot(e, 1)->alpha, 1);
  // Clicking the ticked box keeps it ticked.
  e->daruverodCheckbox->toggle();
  EXPECT_TRUE(e->daruverodCheckbox->get_checked());
  tap(PxKey::SPACE);
  rt::Ref<pixie::PxAnimation> anim = slot(e, 1)->animation->get_curAnim();
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->name, std::optional<std::string>("confirm"));
  run(3);
  EXPECT_EQ(slot(e, 1)->animation->get_name(), std::optional<std::string>("idle"));
  // Flip X mirrors the selected slot and sets the record's flag.
  e->flipXCheckbox->toggle();
  EXPECT_TRUE(slot(e, 1)->flipX);
  EXPECT_EQ(e->characterFile->get("flipX"), rt::Value(true));
}

TEST(MenuCharacterSaveName, IsTheLastPieceOfTheImageName) {
  const std::pair<const char*, const char*> cases[] = {
      {"Menu_Dad", "dad.json"}, {"Big_Boss Man", "bossman.json"}, {"ends_", ".json"},
      {"  Menu_Dad  ", "dad.json"}, {"plain", "plain.json"}, {"", ".json"},
  };
  for (auto [image, name] : cases) EXPECT_EQ(MenuCharacterEditorState::saveName(image), name) << image;
}

TEST_F(MenuCharacterEditorTest, SavesTheStartRecordByteForByteAndLoadsOnlyAWholeFile) {
  MenuCharacterEditorState* e = open();
  ASSERT_TRUE(e);
  answer("dad.json");
  click("Save Character");
  settle(*e->fileDialog);
  EXPECT_NE(stubArgs().find("/mods/images/menucharacters/dad.json\n"), std::string::npos) << stubArgs();
  EXPECT_EQ(rt::File::getContent(file("dad.json")),
            rt::File::getContent((fs::path(PX_SOURCE_DIR) / "tests/game/editors/golden/dad.json").string()));

  // Without confirm_anim: nothing changes, and the line says why.
  put("half.json", R"({"image": "Menu_Bravio", "idle_anim": "M Bravio Idle", "scale": 2})");
  answer("half.json");
  click("Load Character");
  settle(*e->fileDialog);
  EXPECT_EQ(e->imageInputText->get_text(), "Menu_Dad");
  EXPECT_EQ(e->characterFile->get("image").toString(), "Menu_Dad");
  EXPECT_EQ(e->statusLine->message, "Rejected half.json: it has no confirm_anim");

  // A whole file: shown in the slot and the fields; the Flip X box stays as it was.
  put("bravio.json", R"({"image": "Menu_Bravio", "scale": "big", "position": [20, "x"], "idle_anim": "M Bravio Idle",
                         "confirm_anim": "M Bravio Hey", "flipX": true})");
  answer("bravio.json");
  click("Load Character");
  settle(*e->fileDialog);
  EXPECT_EQ(e->imageInputText->get_text(), "Menu_Bravio");
  EXPECT_EQ(e->confirmInputText->get_text(), "M Bravio Hey");
  EXPECT_DOUBLE_EQ(e->scaleStepper->get_value(), 1);  // a scale that is no number reads 1
  EXPECT_EQ(e->txtOffsets->text, "[20,0]");
  EXPECT_TRUE(slot(e, 0)->flipX);
  EXPECT_FALSE(e->flipXCheckbox->get_checked());
  EXPECT_EQ(e->statusLine->message, "Loaded bravio.json");

  // Only the two prefixes: the rest reads as defaults, and the slot shows no figure rather than failing.
  put("bare.json", R"({"idle_anim": "a", "confirm_anim": "b"})");
  answer("bare.json");
  click("Load Character");
  settle(*e->fileDialog);
  EXPECT_EQ(e->imageInputText->get_text(), "");
  EXPECT_EQ(e->txtOffsets->text, "[0,0]");
  EXPECT_DOUBLE_EQ(e->scaleStepper->get_value(), 1);
  run(0.5);
  EXPECT_EQ(stateAs<MenuCharacterEditorState>(), e);
}

}  // namespace
