/*
 * Builds the two tabbed boxes of the portrait editor and turns what the user does in them into
 * changes of the screen's record. addEditorBox() must run first: it creates the boxes, fills their
 * tabs and stores the widgets on the screen, where the actions later find them. Buttons,
 * checkboxes and the drop-down call their action directly, while the image field and the steppers
 * report through onEvent(). An action that changes the record writes it first, then has the screen
 * redraw what depends on it, and ends by marking the unsaved flag. Picking an animation from the
 * list changes the selection and leaves the flag alone.
 */
#include "source/states/editors/DialogueCharacterEditorPanels.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/text/StringTools.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorKit.h"

namespace game {

using pixie::PxG;
using pixie::PxUICheckBox;
using pixie::PxUIDropDownMenu;
using pixie::PxUIInputText;
using pixie::PxUINumericStepper;
using S = DialogueCharacterEditorState;

namespace {

using TextOf = std::string (*)(const rt::Value&);
constexpr TextOf textOf = &DialogueCharacter::text;
constexpr double (*element)(const rt::Value&, size_t) = &DialogueCharacter::element;

// Entries are compared by trimmed name because the text of the name field is trimmed too; a stray
// space in a loaded file would otherwise make its entry impossible to update or remove.
std::string trimmedAnim(const rt::Value& entry) { return rt::StringTools::trim(DialogueCharacter::animOf(entry)); }

}  // namespace

// The type box comes first, as the main box takes its x from the type box's position and width.
// Both boxes hang 50 pixels above the bottom edge and are drawn by the HUD camera, so zooming the
// game camera leaves them alone.
void DialogueCharacterEditorPanels::addEditorBox(S& s) {
  s.UI_typebox = EditorKit::tabBox({"Character Type"}, 120, 180);
  s.UI_typebox->set_x(900);
  s.UI_typebox->set_y(PxG::height - s.UI_typebox->get_height() - 50);
  s.UI_typebox->set_cameras(EditorKit::onCamera(s.camHUD));
  addTypeUI(s);
  s.add(s.UI_typebox);

  s.UI_mainbox = EditorKit::tabBox({"Animations", "Character"}, 200, 250);
  s.UI_mainbox->set_x(s.UI_typebox->x + s.UI_typebox->get_width());
  s.UI_mainbox->set_y(PxG::height - s.UI_mainbox->get_height() - 50);
  s.UI_mainbox->set_cameras(EditorKit::onCamera(s.camHUD));
  addAnimationsUI(s);
  addCharacterUI(s);
  s.add(s.UI_mainbox);
  // The starting tab is also stored as lastTab. update() compares the two every frame it handles
  // keys, so without this the first such frame would run changeTab() although nobody switched.
  s.UI_mainbox->set_selected_tab_id("Character");
  s.lastTab = s.UI_mainbox->get_selected_tab_id();
}

void DialogueCharacterEditorPanels::addTypeUI(S& s) {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(s.UI_typebox, "Character Type");
  // Makes one checkbox for a side. Its callback keeps the bare pointer to value, which is fine for
  // the string literals passed below but would dangle for a temporary string. The ticks behave
  // like radio buttons because chooseSide() ends up setting all three from the record.
  auto side = [&](double y, const char* label, const char* value) {
    auto box = rt::make<PxUICheckBox>(10, y, rt::Value(), rt::Value(), label, 100);
    box->callback = EditorKit::action([this, &s, value] { chooseSide(s, value); });
    tab->add(box);
    return box;
  };
  s.leftCheckbox = side(20, "Left", "left");
  s.centerCheckbox = side(60, "Center", "center");
  s.rightCheckbox = side(100, "Right", "right");
  s.UI_typebox->addGroup(tab);
}

void DialogueCharacterEditorPanels::addAnimationsUI(S& s) {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(s.UI_mainbox, "Animations");
  s.animationInputText = rt::make<PxUIInputText>(15, 85, 80, std::string(), 8);
  s.loopInputText = rt::make<PxUIInputText>(15, s.animationInputText->y + 35, 150, std::string(), 8);
  s.idleInputText = rt::make<PxUIInputText>(15, s.loopInputText->y + 40, 150, std::string(), 8);
  // update() skips its shortcuts while one of these fields is being typed in. A field left out of
  // the list would let a typed W or A move the offsets as well.
  for (const auto& field : {s.animationInputText, s.loopInputText, s.idleInputText})
    s.blockPressWhileTypingOn.push_back(field);
  auto addUpdate =
      EditorKit::button(10, s.idleInputText->y + 30, "Add/Update", [this, &s] { addOrUpdateAnimation(s); });
  auto remove = EditorKit::button(100, addUpdate->y, "Remove", [this, &s] { removeAnimation(s); });
  s.animationDropDown = rt::make<PxUIDropDownMenu>(10, 30, PxUIDropDownMenu::makeStrIdLabelArray({""}, true),
                                                   rt::fn([this, &s](rt::Args a) {
                                                     // The id arrives as text and chooseAnimation() reads
                                                     // it as an index into animationArray.
                                                     chooseAnimation(s, a.empty() ? std::string() : a[0].toString());
                                                     return rt::Value();
                                                   }));
  tab->add(EditorKit::label(10, s.animationDropDown->y - 18, "Animations:"));
  tab->add(EditorKit::label(15, s.animationInputText->y - 18, "Animation name:"));
  tab->add(EditorKit::label(15, s.loopInputText->y - 18, "Loop name on .XML file:"));
  tab->add(EditorKit::label(15, s.idleInputText->y - 18, "Idle/Finished name on .XML file:"));
  tab->add(s.animationInputText);
  tab->add(s.loopInputText);
  tab->add(s.idleInputText);
  tab->add(addUpdate);
  tab->add(remove);
  // Last, so that its open list covers the fields below it.
  tab->add(s.animationDropDown);
  s.UI_mainbox->addGroup(tab);
  // Replaces the blank placeholder entry with the names in the record; the drop-down has to exist
  // by now.
  reloadAnimationsDropDown(s);
}

void DialogueCharacterEditorPanels::addCharacterUI(S& s) {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(s.UI_mainbox, "Character");
  const rt::Record& r = s.record();
  const rt::Value pos = r.get("position");
  s.imageInputText = rt::make<PxUIInputText>(10, 30, 80, textOf(r.get("image")), 8);
  s.blockPressWhileTypingOn.push_back(s.imageInputText);
  s.xStepper = rt::make<PxUINumericStepper>(10, s.imageInputText->y + 50, 10, element(pos, 0), -2000, 2000, 0);
  s.yStepper = rt::make<PxUINumericStepper>(s.imageInputText->x + 80, s.xStepper->y, 10, element(pos, 1), -2000, 2000, 0);
  s.scaleStepper = rt::make<PxUINumericStepper>(10, s.xStepper->y + 50, 0.05, DialogueCharacter::number(r.get("scale")),
                                                0.1, 10, 2);
  auto noAntialiasing = rt::make<PxUICheckBox>(s.scaleStepper->x + 80, s.scaleStepper->y, rt::Value(), rt::Value(),
                                               "No Antialiasing", 100);
  // A missing or non-boolean field counts as unchecked, and the type test keeps asBool() from
  // being called on something else.
  noAntialiasing->set_checked(r.get("no_antialiasing").isBool() && r.get("no_antialiasing").asBool());
  // The callback is stored on the checkbox itself, so a raw pointer lives long enough; capturing
  // the Ref would make the box hold itself alive.
  PxUICheckBox* box = noAntialiasing.get();
  noAntialiasing->callback = EditorKit::action([this, &s, box] { toggleNoAntialiasing(s, box->get_checked()); });
  // Typing in the image field changes the record alone, through onEvent(). The picture follows
  // when this button runs reloadCharacter(), so half-typed names are not looked up at each
  // keystroke.
  auto reload = EditorKit::button(10, s.scaleStepper->y + 60, "Reload Image", [&s] { s.reloadCharacter(); });
  auto load = EditorKit::button(reload->x + 100, reload->y, "Load Character", [&s] {
    // A load replaces the portrait whole: unsaved edits are asked about first.
    s.unsaved->confirmLeave(s, [&s] { s.loadCharacter(); });
  });
  auto save = EditorKit::button(load->x, load->y - 25, "Save Character", [&s] { s.saveCharacter(); });
  tab->add(EditorKit::label(10, s.imageInputText->y - 18, "Image file name:"));
  tab->add(EditorKit::label(10, s.xStepper->y - 18, "Position Offset:"));
  tab->add(EditorKit::label(10, s.scaleStepper->y - 18, "Scale:"));
  tab->add(s.imageInputText);
  tab->add(s.xStepper);
  tab->add(s.yStepper);
  tab->add(s.scaleStepper);
  tab->add(noAntialiasing);
  tab->add(reload);
  tab->add(load);
  tab->add(save);
  s.UI_mainbox->addGroup(tab);
}

void DialogueCharacterEditorPanels::reloadAnimationsDropDown(S& s) {
  // The array and the drop-down are rebuilt together from the same names, because an id from the
  // drop-down is used as an index into the array. Null entries are skipped, so with the list [a,
  // null, b] index 1 means b: the index is not a position in the record's list.
  s.animationArray.clear();
  for (const rt::Value& entry : s.animations().items)
    if (!entry.isNull()) s.animationArray.push_back(entry.isRecord() ? textOf(entry.asRecord()->get("anim")) : "");
  // An empty list still gets one blank line, so the drop-down is never given an empty array.
  if (s.animationArray.empty()) s.animationArray.push_back("");
  s.animationDropDown->setData(PxUIDropDownMenu::makeStrIdLabelArray(s.animationArray, true));
}

// ------------------------------------------------------------ actions

void DialogueCharacterEditorPanels::chooseSide(S& s, const std::string& side) {
  // The record has to change first: updateCharTypeBox() reads the side back from it to set the
  // ticks, place the portrait and choose the speech bubble's animation.
  s.record().set("dialogue_pos", rt::Value(side));
  s.updateCharTypeBox();
  s.unsaved->mark();
}

void DialogueCharacterEditorPanels::chooseAnimation(S& s, const std::string& id) {
  // An id of "2" picks the third name. Ids outside the array are ignored, as are names the
  // portrait has not loaded, and in both cases the former selection stays.
  const int32_t index = rt::Value(id).toInt();
  if (index < 0 || size_t(index) >= s.animationArray.size()) return;
  const std::string name = s.animationArray[size_t(index)];
  if (!s.character->dialogueAnimations->has(name)) return;
  s.ghostLoop->playAnim(name);
  s.ghostIdle->playAnim(name, true);
  // Set before selectedEntry(), which looks the entry up by this name.
  s.curSelectedAnim = name;
  rt::Ref<rt::Record> entry = s.selectedEntry();
  s.showOffsets(entry);
  // Ghosts hidden while the list was empty show again in their mode.
  if (s.lastTab == "Animations" && s.ghostLoop->alpha == 0 && s.ghostIdle->alpha == 0) s.placeGhostsAlpha(0.6);
  if (!entry) return;
  s.animationInputText->set_text(textOf(entry->get("anim")));
  s.loopInputText->set_text(textOf(entry->get("loop_name")));
  s.idleInputText->set_text(textOf(entry->get("idle_name")));
}

void DialogueCharacterEditorPanels::addOrUpdateAnimation(S& s) {
  // The name decides between two paths: one the portrait already has gets new loop and idle names,
  // any other is appended as a new entry. An update leaves the offsets of the entry as they are,
  // and with duplicate names it changes the first match and stops.
  const std::string name = rt::StringTools::trim(s.animationInputText->get_text());
  std::vector<rt::Value>& items = s.animations().items;
  if (s.character->dialogueAnimations->has(name)) {
    for (rt::Value& entry : items) {
      if (trimmedAnim(entry) != name) continue;
      entry.asRecord()->set("loop_name", rt::Value(s.loopInputText->get_text()));
      entry.asRecord()->set("idle_name", rt::Value(s.idleInputText->get_text()));
      break;
    }
    // The sprites still hold animations built from the old names. They are rebuilt first, and then
    // the ghosts replay the animation if it is the selected one.
    s.reloadAnimations();
    if (s.curSelectedAnim == name) {
      s.ghostLoop->playAnim(name);
      s.ghostIdle->playAnim(name, true);
    }
  } else {
    // Read before the push, after which the list is no longer empty.
    const bool first = items.empty();
    items.push_back(rt::record({{"anim", rt::Value(name)},
                                {"loop_name", rt::Value(s.loopInputText->get_text())},
                                {"loop_offsets", rt::list({0, 0})},
                                {"idle_name", rt::Value(s.idleInputText->get_text())},
                                {"idle_offsets", rt::list({0, 0})}}));
    // Rebuilding the drop-down replaces its entries, so the label showing now is remembered and
    // put back afterwards.
    const std::string selected = s.animationDropDown->get_selectedLabel();
    s.reloadAnimations();
    reloadAnimationsDropDown(s);
    s.animationDropDown->set_selectedLabel(selected);
    // The first animation of an empty list brings the captions back.
    if (first) {
      s.showOffsets(s.selectedEntry());
      s.showAnimCaption();
    }
  }
  s.unsaved->mark();
}

void DialogueCharacterEditorPanels::removeAnimation(S& s) {
  const std::string name = rt::StringTools::trim(s.animationInputText->get_text());
  std::vector<rt::Value>& items = s.animations().items;
  // Finds the first entry of that name. The null test must stay in front of the name lookup, and a
  // name that is not found ends the action before anything is changed or marked.
  size_t at = 0;
  while (at < items.size() && (items[at].isNull() || trimmedAnim(items[at]) != name)) ++at;
  if (at == items.size()) return;
  const std::string selected = s.animationDropDown->get_selectedLabel();
  // Copied before the erase, since items[at] then refers to the next entry or to the end.
  const std::string removed = trimmedAnim(items[at]);
  items.erase(items.begin() + std::ptrdiff_t(at));
  s.reloadAnimations();
  reloadAnimationsDropDown(s);
  if (!items.empty() && selected == removed) {
    const std::string first = textOf(items[0].get("anim"));
    s.ghostLoop->playAnim(first);
    s.ghostIdle->playAnim(first, true);
  }
  s.animationDropDown->set_selectedLabel(selected);
  for (const auto& field : {s.animationInputText, s.loopInputText, s.idleInputText}) field->set_text("");
  if (items.empty()) {
    // Nothing left to edit or show: the captions say so and the ghosts go.
    s.showOffsets(nullptr);
    s.showAnimCaption();
    s.ghostLoop->set_alpha(0);
    s.ghostIdle->set_alpha(0);
  }
  s.unsaved->mark();
}

void DialogueCharacterEditorPanels::toggleNoAntialiasing(S& s, bool checked) {
  s.record().set("no_antialiasing", rt::Value(checked));
  // The checkbox is worded negatively, so ticking it stores true and switches smoothing off. This
  // goes straight to the portrait without a reload.
  s.character->set_antialiasing(!checked);
  s.unsaved->mark();
}

bool DialogueCharacterEditorPanels::onEvent(S& s, const std::string& id, rt::Object* sender) {
  rt::Record& r = s.record();
  // Tells widgets apart by sender as well as by event id, since the three steppers share one id.
  // Returning false leaves the record and the unsaved flag untouched.
  if (id == PxUIInputText::CHANGE_EVENT && sender == s.imageInputText.get()) {
    r.set("image", rt::Value(s.imageInputText->get_text()));
  } else if (id == PxUINumericStepper::CHANGE_EVENT && sender == s.scaleStepper.get()) {
    r.set("scale", rt::Value(s.scaleStepper->get_value()));
    s.reloadCharacter();
  } else if (id == PxUINumericStepper::CHANGE_EVENT && (sender == s.xStepper.get() || sender == s.yStepper.get())) {
    // pos and the record refer to the same array, so writing an item is enough once the list is
    // stored. A short list is padded first: with [10] and the y stepper at 40 it becomes [10,0]
    // and then [10,40].
    rt::Value pos = r.get("position");
    if (!pos.isArray()) {
      pos = rt::list({0, 0});
      r.set("position", pos);
    }
    std::vector<rt::Value>& items = pos.asArray()->items;
    while (items.size() < 2) items.push_back(rt::Value(0));
    const bool x = sender == s.xStepper.get();
    items[x ? 0 : 1] = rt::Value((x ? s.xStepper : s.yStepper)->get_value());
    s.reloadCharacter();
  } else {
    return false;
  }
  s.unsaved->mark();
  return true;
}

void DialogueCharacterEditorPanels::showLoaded(S& s) {
  // Runs after the loaded record has replaced the old one and its defaults are filled in, so the
  // values read here have the expected types.
  const rt::Record& r = s.record();
  const rt::Value pos = r.get("position");
  s.imageInputText->set_text(textOf(r.get("image")));
  s.scaleStepper->set_value(DialogueCharacter::number(r.get("scale")));
  s.xStepper->set_value(element(pos, 0));
  s.yStepper->set_value(element(pos, 1));
}

}  // namespace game
