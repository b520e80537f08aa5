/*
 * Builds the character editor's four tab pages and carries out what their buttons, boxes and
 * drop-downs ask for. Each page method creates its widgets, stores the ones needed later in
 * members, and adds the filled page to a box of the screen. A widget's callback goes through on()
 * to an action method, which changes the screen's current character, refreshes the views that
 * depend on it and marks the screen dirty where the character was edited. Actions that would throw
 * edits away pass through the screen's confirmDiscard first.
 */
#include "source/states/editors/CharacterEditorTabs.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUISlider.h"
#include "pixie/ui/PxUITabMenu.h"
#include "prism/media/Sound.h"
#include "pxanimate/animate/PxAnim.h"
#include "runtime/Function.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/ds/Map.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/CharacterFile.h"

namespace game {

using pixie::PxButton;
using pixie::PxG;
using pixie::PxUICheckBox;
using pixie::PxUIDropDownMenu;
using pixie::PxUIInputText;
using pixie::PxUINumericStepper;

namespace {

// A label 18 px above its widget, dark on the tab's light page.
rt::Ref<pixie::PxText> label(double x, double y, const std::string& text) {
  auto t = rt::make<pixie::PxText>(x, y - 18, 0, text);
  t->set_color(int32_t(0xFF000000));
  return t;
}

// Starts an empty page. The caller fills it and must hand it to a box with addGroup itself, since
// the small and the large box take different pages.
rt::Ref<pixie::PxUI> page(CharacterEditorState& s, const char* name) {
  auto group = rt::make<pixie::PxUI>(rt::Value(), s.UI_box);
  group->name = name;
  return group;
}

// A callback that runs `action` with the screen and the first argument as text.
template <class F>
rt::Ref<rt::Function> on(CharacterEditorState& s, F action) {
  // The callback holds a plain pointer, so it does not keep the screen alive; the screen has to
  // outlive each widget that carries one. The lambdas passed in often capture the tabs object the
  // same way.
  CharacterEditorState* screen = &s;
  return rt::fn([screen, action](rt::Args a) -> rt::Value {
    action(*screen, a.empty() ? std::string() : a[0].toString());
    return {};
  });
}

// The text read as an index; a text that is no number counts as 0.
size_t indexOf(const std::string& id) {
  // "3" gives 3. A negative number becomes the largest size_t, so the callers' single test against
  // the list size turns it away together with indexes past the end.
  const rt::Value v(id);
  const int32_t i = v.toInt();
  return i < 0 ? size_t(-1) : size_t(i);
}

// Takes a registered animation off the character's frames or atlas player.
void takeOffAnimation(Character& c, const std::string& name) {
  // An atlas character keeps its animations in the atlas player's map, another one in its own
  // animation controller. The offset entry in animOffsets is left alone here: removing an
  // animation drops it, updating one keeps it.
  if (c.isAnimateAtlas) {
    if (c.atlas && c.atlas->anim->animsMap) c.atlas->anim->animsMap->remove(rt::Value(name));
  } else {
    c.animation->remove(name);
  }
}

// Entries of the file's number lists, read as the play state reads them.
constexpr double (*entry)(const rt::Value&, size_t) = &CharacterFile::entry;

}  // namespace

// ---------------------------------------------------------------- Ghost

void CharacterEditorTabs::addGhostUI(CharacterEditorState& s) {
  auto tab = page(s, "Ghost");
  auto make = rt::make<PxButton>(25, 15, std::string("Make Ghost"),
                                 on(s, [](CharacterEditorState& st, const std::string&) { st.ghosts.make(st); }));
  highlightGhostCheckBox = rt::make<PxUICheckBox>(make->x + make->get_width() + 20, make->y, rt::Value(), rt::Value(),
                                                  "Highlight Ghost", 100);
  // The state is read from the box when the callback runs, not from the callback's argument, which
  // on() passes along as text.
  highlightGhostCheckBox->callback = on(s, [this](CharacterEditorState& st, const std::string&) {
    st.ghosts.highlight(highlightGhostCheckBox->get_checked());
  });
  // The slider is tied to the screen's ghostAlpha field by name, so renaming that field means
  // changing this string too. The range 0 to 1 is that of an opacity.
  ghostSlider = rt::make<pixie::PxUISlider>(rt::Ref<rt::Object>(&s), "ghostAlpha", 10, make->y + 25, 0, 1, 210, 15, 5,
                                            int32_t(0xFFFFFFFF), int32_t(0xFF000000));
  ghostSlider->nameLabel->set_text("Opacity:");
  ghostSlider->decimals = 2;
  // The new value is taken from the bound field and passed on to the ghosts, as changing the field
  // alone does not call applyAlpha.
  ghostSlider->callback = on(s, [](CharacterEditorState& st, const std::string&) { st.ghosts.applyAlpha(st.ghostAlpha); });
  tab->add(make);
  tab->add(highlightGhostCheckBox);
  tab->add(ghostSlider);
  s.UI_box->addGroup(tab);
}

// ---------------------------------------------------------------- Settings

void CharacterEditorTabs::addSettingsUI(CharacterEditorState& s) {
  auto tab = page(s, "Settings");
  check_player = rt::make<PxUICheckBox>(10, 60, rt::Value(), rt::Value(), "Playable Character", 100);
  // This page can be built while there is no character; the box then starts unchecked.
  check_player->set_checked(s.character && s.character->isPlayer);
  check_player->callback = on(s, [this](CharacterEditorState& st, const std::string&) { togglePlayer(st); });
  auto reload = rt::make<PxButton>(140, 20, std::string("Reload Char"),
                                   on(s, [this](CharacterEditorState& st, const std::string&) {
                                     // The action is handed over as a closure, so the reload
                                     // happens only if confirmDiscard runs it. It captures the
                                     // screen by reference and the tabs by pointer, and copies
                                     // nothing of the character.
                                     st.confirmDiscard([this, &st] { reloadChar(st); });
                                   }));
  auto templ = rt::make<PxButton>(140, 50, std::string("Load Template"),
                                  on(s, [this](CharacterEditorState& st, const std::string&) {
                                    st.confirmDiscard([this, &st] { loadTemplate(st); });
                                  }));
  templ->set_color(int32_t(0xFFFF0000));
  if (pixie::PxText* t = templ->textLabel()) t->set_color(int32_t(0xFFFFFFFF));
  charDropDown = rt::make<PxUIDropDownMenu>(10, 30, PxUIDropDownMenu::makeStrIdLabelArray({""}, true),
                                            on(s, [this](CharacterEditorState& st, const std::string& id) {
                                              chooseCharacter(st, id);
                                            }));
  // Comes after the drop-down is made with a single empty entry, so that the screen has a widget
  // to fill.
  s.reloadCharacterDropDown();
  tab->add(label(charDropDown->x, charDropDown->y, "Character:"));
  tab->add(check_player);
  tab->add(reload);
  tab->add(templ);
  tab->add(charDropDown);
  s.UI_box->addGroup(tab);
}

// Switches the editor to the character picked in the drop-down. The file is looked up before the
// user is asked about unsaved edits, so nobody has to give up work for a character that cannot be
// loaded.
void CharacterEditorTabs::chooseCharacter(CharacterEditorState& s, const std::string& id) {
  const size_t i = indexOf(id);
  // Drops an index outside the list and the empty name, which characterNames yields when it finds
  // no characters.
  if (i >= s.characterList.size() || s.characterList[i].empty()) return;
  // A copy, not a reference into characterList: the list may be rebuilt by the reloads below, and
  // the closure needs the name after this method has returned.
  const std::string name = s.characterList[i];
  const std::string path = Paths::getPath("characters/" + name + ".json", "TEXT", std::nullopt, true);
  if (!rt::FileSystem::exists(path)) {
    s.reloadCharacterDropDown();
    PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
    s.statusLine->show("Not loaded: no file characters/" + name + ".json; the list is read again", true);
    return;
  }
  // The list shows the character in the editor until the user agrees to drop the edits.
  s.reloadCharacterDropDown();
  s.confirmDiscard([name, &s] {
    // The name has to be set first, because addCharacter is called without one. The options, the
    // drop-down and the pointer are refreshed afterwards from the new character.
    s._char = name;
    s.addCharacter();
    s.reloadCharacterOptions();
    s.reloadCharacterDropDown();
    s.updatePointerPos(true);
  });
}

// Builds the character again under the name already in _char, which stays as it is. The form and
// the drop-down are refreshed last, so they show the newly built character and not the one it
// replaces.
void CharacterEditorTabs::reloadChar(CharacterEditorState& s) {
  s.addCharacter(true);
  s.updatePointerPos(true);
  s.reloadCharacterOptions();
  s.reloadCharacterDropDown();
}

// Lays the template over the current character object instead of making a new one, and leaves
// _char unchanged. If loading throws, the reason goes to the status line and the method returns
// before the refreshes and the dirty mark.
void CharacterEditorTabs::loadTemplate(CharacterEditorState& s) {
  Character& c = *s.character;
  try {
    c.loadCharacterFile(CharacterFile::characterTemplate());
  } catch (const std::exception& e) {
    s.statusLine->show(std::string("Template not loaded: ") + e.what(), true);
    return;
  }
  // The template record has no entry for tint or opacity, so both are set here to untinted and
  // fully opaque.
  c.set_color(int32_t(0xFFFFFFFF));
  c.set_alpha(1);
  s.reloadAnimList();
  s.reloadCharacterOptions();
  s.updateCharacterPositions();
  s.updatePointerPos(true);
  s.reloadCharacterDropDown();
  s.updateHealthBar();
  // The template's values are not in the character's file yet, so this load counts as an edit,
  // unlike a reload from disk.
  s.markDirty();
  RT_TRACE("Loaded the character template");
}

// Turns isPlayer and flipX over together, which keeps the rule that flipX equals originalFlipX !=
// isPlayer. With originalFlipX false, a non-player has flipX false; after the toggle isPlayer and
// flipX are both true, and false != true still gives true. The stored originalFlipX, and with it
// the "Flip X" box, need no change.
void CharacterEditorTabs::togglePlayer(CharacterEditorState& s) {
  Character& c = *s.character;
  c.isPlayer = !c.isPlayer;
  c.set_flipX(!c.flipX);
  s.updateCharacterPositions();
  s.updatePointerPos(true);
  s.markDirty();
}

// ---------------------------------------------------------------- Animations

void CharacterEditorTabs::addAnimationsUI(CharacterEditorState& s) {
  auto tab = page(s, "Animations");
  animationInputText = rt::make<PxUIInputText>(15, 85, 80, "", 8);
  // Positions are chained from the first field: 85 for the name, 120 for the symbol, 160 for the
  // indices and 220 for the buttons. Moving the first field moves the rest, the drop-down
  // included.
  animationNameInputText = rt::make<PxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, "", 8);
  animationIndicesInputText =
      rt::make<PxUIInputText>(animationNameInputText->x, animationNameInputText->y + 40, 250, "", 8);
  // Steps by 1 from 0 to 240 and starts at 24, the same rate newAnim gives a fresh record.
  animationFramerate = rt::make<PxUINumericStepper>(animationInputText->x + 170, animationInputText->y, 1, 24, 0, 240, 0);
  animationLoopCheckBox = rt::make<PxUICheckBox>(animationNameInputText->x + 170, animationNameInputText->y - 1,
                                                 rt::Value(), rt::Value(), "Should it Loop?", 100);
  animationDropDown = rt::make<PxUIDropDownMenu>(15, animationInputText->y - 55,
                                                 PxUIDropDownMenu::makeStrIdLabelArray({""}, true),
                                                 on(s, [this](CharacterEditorState& st, const std::string& id) {
                                                   chooseAnimation(st, id);
                                                 }));
  auto add = rt::make<PxButton>(70, animationIndicesInputText->y + 60, std::string("Add/Update"),
                                on(s, [this](CharacterEditorState& st, const std::string&) { addOrUpdateAnimation(st); }));
  auto remove = rt::make<PxButton>(180, animationIndicesInputText->y + 60, std::string("Remove"),
                                   on(s, [this](CharacterEditorState& st, const std::string&) { removeAnimation(st); }));
  // Needs animationDropDown to exist, so it follows the widget's creation; the first animation is
  // then selected, or an empty label if there is none.
  s.reloadAnimList();
  animationDropDown->set_selectedLabel(s.anims && s.anims->size() > 0 ? CharacterFile::field(s.anims->items[0], "anim") : "");

  tab->add(label(animationDropDown->x, animationDropDown->y, "Animations:"));
  tab->add(label(animationInputText->x, animationInputText->y, "Animation name:"));
  tab->add(label(animationFramerate->x, animationFramerate->y, "Framerate:"));
  tab->add(label(animationNameInputText->x, animationNameInputText->y, "Animation Symbol Name/Tag:"));
  tab->add(label(animationIndicesInputText->x, animationIndicesInputText->y, "ADVANCED - Animation Indices:"));
  tab->add(animationInputText);
  tab->add(animationNameInputText);
  tab->add(animationIndicesInputText);
  tab->add(animationFramerate);
  tab->add(animationLoopCheckBox);
  tab->add(add);
  tab->add(remove);
  tab->add(animationDropDown);
  s.UI_characterbox->addGroup(tab);
}

// Copies the chosen record into the form fields. The character itself is not touched, so nothing
// is marked dirty; edits reach it only through addOrUpdateAnimation, which reads the same fields
// back.
void CharacterEditorTabs::chooseAnimation(CharacterEditorState& s, const std::string& id) {
  const rt::Ref<rt::Array>& list = s.character->animationsArray;
  const size_t i = indexOf(id);
  // The "NO ANIMATIONS" entry of an empty list has no record: the form stays.
  if (!list || i >= list->size()) return;
  const rt::Value record = list->items[i];
  animationInputText->set_text(CharacterFile::field(record, "anim"));
  animationNameInputText->set_text(CharacterFile::field(record, "name"));
  animationLoopCheckBox->set_checked(record.get("loop").toBool());
  animationFramerate->set_value(record.get("fps").toFloat());
  // Written as "0,1,2", the form that parseIndices reads when the animation is updated.
  animationIndicesInputText->set_text(CharacterFile::indicesText(record));
}

// Makes an animation from the form, or replaces the one of the same name. Old records are taken
// out first, then the animation is registered under the name, and its new record goes to the end
// of the list. Updating the first of five animations therefore moves it to index 4.
void CharacterEditorTabs::addOrUpdateAnimation(CharacterEditorState& s) {
  Character& c = *s.character;
  // A character without a list gets an empty one, so that the first animation can be added.
  if (!c.animationsArray) c.animationsArray = rt::make<rt::Array>();
  const std::string name = animationInputText->get_text();
  const std::vector<int32_t> indices = CharacterFile::parseIndices(animationIndicesInputText->get_text());
  auto indexList = rt::make<rt::Array>();
  for (int32_t i : indices) indexList->push(rt::Value(i));

  // The count tells whether a record was taken out. The returned offsets cannot, since a removed
  // record may have had none.
  const size_t before = c.animationsArray->size();
  rt::Value offsets = CharacterFile::takeOutAll(*c.animationsArray, name);
  // A name already in the list: its registered animation goes too, and its
  // offset entry stays for the new one.
  if (c.animationsArray->size() != before && c.animOffsets->exists(rt::Value(name))) takeOffAnimation(c, name);
  // A new name, or an old record without an offset list, starts at [0,0]; otherwise the offsets
  // the user has already set are carried over.
  if (!offsets.isArray()) offsets = rt::list({rt::Value(0), rt::Value(0)});

  rt::Value record = CharacterFile::newAnim(name, animationNameInputText->get_text());
  // Rounds to the nearest whole number, halves upward: 23.5 becomes 24 and 24.4 stays 24.
  record.set("fps", rt::Value(int32_t(std::floor(animationFramerate->get_value() + 0.5))));
  record.set("loop", rt::Value(animationLoopCheckBox->get_checked()));
  record.set("indices", rt::Value(indexList));
  record.set("offsets", offsets);
  s.addAnimation(name, record.get("name").asString(), record.get("fps").toFloat(), record.get("loop").asBool(),
                 indexList);
  c.animationsArray->push(record);
  s.reloadAnimList();
  // The record was pushed last, so its index is the size less one. Setting it after reloadAnimList
  // makes sure that this index is the one that stands when the text colours are updated.
  s.curAnim = int32_t(c.animationsArray->size()) - 1;
  c.playAnim(name, true);
  // The highlight follows the record just made.
  s.updateTextColors();
  s.markDirty();
  const std::string added = "Added/Updated animation: " + name;
  RT_TRACE(added);
  if (PxG::log) PxG::log->notice(rt::Value(added));
}

// Works on the name typed in the form, not on the drop-down's selection; choosing an entry there
// fills in that name. Only the first record with the name is handled.
void CharacterEditorTabs::removeAnimation(CharacterEditorState& s) {
  Character& c = *s.character;
  if (!c.animationsArray) return;
  const std::string name = animationInputText->get_text();
  auto& items = c.animationsArray->items;
  for (size_t i = 0; i < items.size(); ++i) {
    const rt::Value anim = items[i].get("anim");
    // A record whose "anim" is missing or is no string can never match and is passed over.
    if (!anim.isString() || anim.asString() != name) continue;
    if (c.animOffsets->exists(rt::Value(name))) {
      takeOffAnimation(c, name);
      c.animOffsets->remove(rt::Value(name));
      // Erasing shifts the later items down, which does no harm here because the loop is left
      // right afterwards and i is not used again.
      items.erase(items.begin() + std::ptrdiff_t(i));
      s.markDirty();
    }
    s.reloadAnimList();
    if (PxG::log) PxG::log->notice(rt::Value("Removed animation: " + name));
    return;
  }
}

// ---------------------------------------------------------------- Character

void CharacterEditorTabs::addCharacterUI(CharacterEditorState& s) {
  // Unlike the Settings page, this one needs a character and a health icon to exist already, as it
  // reads both without a test.
  Character& c = *s.character;
  auto tab = page(s, "Character");
  imageInputText = rt::make<PxUIInputText>(15, 30, 200, c.imageFile, 8);
  auto reload = rt::make<PxButton>(imageInputText->x + 210, imageInputText->y - 3, std::string("Reload Image"),
                                   on(s, [this](CharacterEditorState& st, const std::string&) { reloadImage(st); }));
  auto iconColor = rt::make<PxButton>(reload->x, reload->y + 30, std::string("Get Icon Color"),
                                      on(s, [this](CharacterEditorState& st, const std::string&) { takeIconColor(st); }));
  healthIconInputText = rt::make<PxUIInputText>(15, imageInputText->y + 35, 75, s.healthIcon->getCharacter(), 8);
  vocalsInputText = rt::make<PxUIInputText>(15, healthIconInputText->y + 35, 75, c.vocalsFile, 8);
  // This stepper and the scale start from fixed values, while the position and colour steppers
  // below take theirs from the character.
  singDurationStepper = rt::make<PxUINumericStepper>(15, vocalsInputText->y + 45, 0.1, 4, 0, 999, 1);
  // The minimum of 0.05 keeps the scale from reaching zero.
  scaleStepper = rt::make<PxUINumericStepper>(15, singDurationStepper->y + 40, 0.1, 1, 0.05, 10, 1);
  flipXCheckBox = rt::make<PxUICheckBox>(singDurationStepper->x + 80, singDurationStepper->y, rt::Value(), rt::Value(),
                                         "Flip X", 50);
  // Shows the stored orientation, not the drawn one. For a player the drawn flip is the opposite
  // of the stored one, so it is turned back: flipX true on a player shows as unchecked.
  flipXCheckBox->set_checked(c.isPlayer ? !c.flipX : c.flipX);
  flipXCheckBox->callback = on(s, [this](CharacterEditorState& st, const std::string&) { toggleFlipX(st); });
  noAntialiasingCheckBox = rt::make<PxUICheckBox>(flipXCheckBox->x, flipXCheckBox->y + 40, rt::Value(), rt::Value(),
                                                  "No Antialiasing", 80);
  noAntialiasingCheckBox->set_checked(c.noAntialiasing);
  noAntialiasingCheckBox->callback =
      on(s, [this](CharacterEditorState& st, const std::string&) { toggleNoAntialiasing(st); });
  // entry() gives 0 when the position list is missing or too short, so the stepper has a number to
  // start from in either case.
  positionXStepper = rt::make<PxUINumericStepper>(flipXCheckBox->x + 110, flipXCheckBox->y, 10, entry(c.positionArray, 0),
                                                  -9000, 9000, 0);
  positionYStepper = rt::make<PxUINumericStepper>(positionXStepper->x + 60, positionXStepper->y, 10,
                                                  entry(c.positionArray, 1), -9000, 9000, 0);
  positionCameraXStepper = rt::make<PxUINumericStepper>(positionXStepper->x, positionXStepper->y + 40, 10,
                                                        entry(c.cameraPosition, 0), -9000, 9000, 0);
  positionCameraYStepper = rt::make<PxUINumericStepper>(positionYStepper->x, positionYStepper->y + 40, 10,
                                                        entry(c.cameraPosition, 1), -9000, 9000, 0);
  // Made before the colour steppers because they take their height from it: 225, counted down from
  // the image field at 30.
  saveButton = rt::make<PxButton>(reload->x, noAntialiasingCheckBox->y + 40, std::string("Save Character"),
                                  on(s, [](CharacterEditorState& st, const std::string&) { st.saveCharacter(); }));
  healthColorStepperR = rt::make<PxUINumericStepper>(singDurationStepper->x, saveButton->y, 20,
                                                     entry(c.healthColorArray, 0), 0, 255, 0);
  healthColorStepperG = rt::make<PxUINumericStepper>(singDurationStepper->x + 65, saveButton->y, 20,
                                                     entry(c.healthColorArray, 1), 0, 255, 0);
  healthColorStepperB = rt::make<PxUINumericStepper>(singDurationStepper->x + 130, saveButton->y, 20,
                                                     entry(c.healthColorArray, 2), 0, 255, 0);

  tab->add(label(15, imageInputText->y, "Image file name:"));
  tab->add(label(15, healthIconInputText->y, "Health icon name:"));
  tab->add(label(15, vocalsInputText->y, "Vocals File Postfix:"));
  tab->add(label(15, singDurationStepper->y, "Sing Animation length:"));
  tab->add(label(15, scaleStepper->y, "Scale:"));
  tab->add(label(positionXStepper->x, positionXStepper->y, "Character X/Y:"));
  tab->add(label(positionCameraXStepper->x, positionCameraXStepper->y, "Camera X/Y:"));
  tab->add(label(healthColorStepperR->x, healthColorStepperR->y, "Health bar R/G/B:"));
  // The widgets have different types, and a braced list in a loop needs a single one, so each is
  // converted to a reference to the common base PxSprite.
  for (const rt::Ref<pixie::PxSprite>& w :
       {rt::Ref<pixie::PxSprite>(imageInputText), rt::Ref<pixie::PxSprite>(reload), rt::Ref<pixie::PxSprite>(iconColor),
        rt::Ref<pixie::PxSprite>(healthIconInputText), rt::Ref<pixie::PxSprite>(vocalsInputText),
        rt::Ref<pixie::PxSprite>(singDurationStepper), rt::Ref<pixie::PxSprite>(scaleStepper),
        rt::Ref<pixie::PxSprite>(flipXCheckBox), rt::Ref<pixie::PxSprite>(noAntialiasingCheckBox),
        rt::Ref<pixie::PxSprite>(positionXStepper), rt::Ref<pixie::PxSprite>(positionYStepper),
        rt::Ref<pixie::PxSprite>(positionCameraXStepper), rt::Ref<pixie::PxSprite>(positionCameraYStepper),
        rt::Ref<pixie::PxSprite>(healthColorStepperR), rt::Ref<pixie::PxSprite>(healthColorStepperG),
        rt::Ref<pixie::PxSprite>(healthColorStepperB), rt::Ref<pixie::PxSprite>(saveButton)})
    tab->add(w);
  s.UI_characterbox->addGroup(tab);
}

// Takes over the image name from the form and loads it. A name that leaves the asset folders is
// refused before anything on the character has changed.
void CharacterEditorTabs::reloadImage(CharacterEditorState& s) {
  Character& c = *s.character;
  const std::string wanted = imageInputText->get_text();
  if (!Paths::isConfinedKey(wanted)) {
    s.statusLine->show("Image name refused: \"" + wanted + "\" leaves the asset folders", true);
    return;
  }
  // Read before the reload, which may replace the frames and with them the animation that is
  // playing.
  const std::string playing = c.getAnimationName();
  // Has to be compared before the next assignment. Reloading the same name, say after the picture
  // changed on disk, is not an edit.
  if (c.imageFile != wanted) s.markDirty();
  c.imageFile = wanted;
  s.reloadCharacterImage();
  // Restarts the earlier animation on the new image, but only if the reload left the character
  // with an animation at all.
  if (!c.isAnimationNull()) c.playAnim(playing, true);
  RT_TRACE("Reloaded the image " + wanted);
}

void CharacterEditorTabs::takeIconColor(CharacterEditorState& s) {
  Character& c = *s.character;
  // Held as unsigned so that the shifts below work on plain bits. The top byte, the opacity, is
  // dropped: 0xFF31B0D1 gives red 49, green 176 and blue 209.
  const uint32_t colour = uint32_t(CoolUtil::dominantColor(s.healthIcon.get()));
  // An existing list is reused and anything else is replaced by a new one. Padding with zeros
  // makes sure that the three writes below have items to land on: [10] first becomes [10,0,0].
  rt::Ref<rt::Array> list = c.healthColorArray.isArray() ? rt::Ref<rt::Array>(c.healthColorArray.asArray())
                                                         : rt::make<rt::Array>();
  while (list->size() < 3) list->push(rt::Value(0));
  list->items[0] = rt::Value(int32_t(colour >> 16 & 0xFF));
  list->items[1] = rt::Value(int32_t(colour >> 8 & 0xFF));
  list->items[2] = rt::Value(int32_t(colour & 0xFF));
  c.healthColorArray = rt::Value(list);
  // Runs after the list is stored, so that the bar is drawn from the new colours.
  s.updateHealthBar();
  s.markDirty();
}

// Turns the stored orientation over and derives the drawn one from it. For a player whose
// originalFlipX becomes true, flipX is true != true, so false; for a non-player it is true.
void CharacterEditorTabs::toggleFlipX(CharacterEditorState& s) {
  Character& c = *s.character;
  c.originalFlipX = !c.originalFlipX;
  c.set_flipX(c.originalFlipX != c.isPlayer);
  s.markDirty();
}

void CharacterEditorTabs::toggleNoAntialiasing(CharacterEditorState& s) {
  Character& c = *s.character;
  // Smoothing starts off and comes back only if the box is unchecked and the user's own preference
  // allows it.
  c.set_antialiasing(false);
  if (!noAntialiasingCheckBox->get_checked() && ClientPrefs::data->antialiasing) c.set_antialiasing(true);
  // Stores the choice in the box, not the resulting smoothing, so the user's preference does not
  // end up in the character's file.
  c.noAntialiasing = noAntialiasingCheckBox->get_checked();
  s.markDirty();
}

// Fields are looked at through pointers to the members, which may be null before the pages are
// built and after destroy(). If none of them has the focus, EditorKit decides, so text typed
// elsewhere can count too.
bool CharacterEditorTabs::textFocus() const {
  for (const auto* f : {&animationInputText, &animationNameInputText, &animationIndicesInputText, &imageInputText,
                        &healthIconInputText, &vocalsInputText})
    if (*f && (*f)->get_hasFocus()) return true;
  return EditorKit::typing();
}

// Assigning a fresh object lets go of all widget references at once, members added later included.
// The tabs object stays at its address, which the callbacks have captured.
void CharacterEditorTabs::destroy() { *this = CharacterEditorTabs(); }

}  // namespace game
