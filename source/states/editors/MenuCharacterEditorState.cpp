/*
 * Edits one record, characterFile, and shows it in the selected one of three character slots. The
 * text fields, stepper, check box, arrow keys and a loaded file write into that record;
 * reloadSelectedCharacter and updateOffset then read it back to dress the sprite. create makes the
 * record and the slots before the boxes, whose fields take their first text from the record, and
 * draws the selection near the end, when the widgets it touches exist. The unsaved flag is marked
 * by edits and consulted before a load, before leaving and when the window closes.
 */
#include "source/states/editors/MenuCharacterEditorState.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/ClassBuilder.h"
#include "runtime/FiniteNumber.h"
#include "runtime/text/StringTools.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/debug/FPSCounter.h"
#include "source/objects/MenuCharacter.h"
#include "source/states/StoryMenuLayout.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorDialogBindings.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"

namespace game {

using pixie::PxG;

namespace {
// Anything that is not a string, a missing key included, reads as empty text, so a loaded record
// without an "image" can still be shown.
std::string textOf(const rt::Record& r, const char* key) {
  rt::Value v = r.get(key);
  return v.isString() ? v.asString() : std::string();
}
// A missing or non-finite scale reads 1, the natural size.
double scaleOf(const rt::Record& r) {
  rt::Value v = r.get("scale");
  return rt::finiteOr(v, 1.0);
}
// A whole number as an Int, so that the file shows 9, not 9.0.
rt::Value number(double v) {
  // The bound of 2e9 lies below the int32 limit of 2147483647, so the cast cannot overflow. 0.5
  // stays a double; an infinity passes the floor test but fails the bound; NaN equals nothing and
  // is kept as it is.
  if (v == std::floor(v) && std::abs(v) < 2e9) return rt::Value(int32_t(v));
  return rt::Value(v);
}
// Formats for the screen by the same rule as for the file, so an offset reads alike in both.
std::string shown(double v) { return number(v).toString(); }
}  // namespace

MenuCharacterEditorState::MenuCharacterEditorState() {
  defaultCharacters = rt::make<rt::Array>();
  // The order is that of the slots and of curTypeSelected: 0 opponent, 1 daruverod, 2 partner.
  // create and updateCharacters index this list by slot number, so it must keep three names.
  for (const char* n : {"dad", "bf", "gf"}) defaultCharacters->push(rt::Value(n));
  fileDialog = rt::make<EditorFileDialog>();
  unsaved = rt::make<EditorDirtyFlag>();
  // Names only the two animation keys. The other keys may be missing from a file and are read with
  // fallbacks: empty text, scale 1, position (0, 0), no flip.
  fileDialog->check = [](const rt::Value& r) { return EditorFileDialog::requireKeys(r, {"idle_anim", "confirm_anim"}); };
  // Uses the input fields and the stepper, so it may run only after create has built them. The
  // record is replaced first, since the calls that follow all read from it.
  fileDialog->accept = [this](const rt::Value& r, const std::string&) {
    characterFile = rt::Ref<rt::Record>(r.asRecord());
    reloadSelectedCharacter();
    imageInputText->set_text(textOf(*characterFile, "image"));
    idleInputText->set_text(textOf(*characterFile, "idle_anim"));
    confirmInputText->set_text(textOf(*characterFile, "confirm_anim"));
    scaleStepper->set_value(scaleOf(*characterFile));
    updateOffset();
    // Comes last, so that a mark set while the form is being filled does not survive the load.
    unsaved->clear();
  };
  // The dialog and the editor hold the same flag object, not one each.
  fileDialog->unsaved = unsaved;
}

// Builds a new record with a new position list at each call. That matters because movePosition
// changes the list in place.
rt::Ref<rt::Record> MenuCharacterEditorState::startRecord() {
  auto r = rt::make<rt::Record>();
  r->set("idle_anim", rt::Value("M Dad Idle"));
  r->set("image", rt::Value("Menu_Dad"));
  r->set("position", rt::list({rt::Value(0), rt::Value(0)}));
  r->set("flipX", rt::Value(false));
  r->set("scale", rt::Value(1));
  r->set("confirm_anim", rt::Value("M Dad Idle"));
  return r;
}

// "Menu_Dad" gives "dad.json" and " Menu_Big Boss " gives "bigboss.json". Text without "_" is used
// whole, and empty text gives just ".json".
std::string MenuCharacterEditorState::saveName(const std::string& imageText) {
  std::vector<std::string> pieces = rt::StringTools::split(rt::StringTools::trim(imageText), "_");
  std::string last = pieces.empty() ? std::string() : pieces.back();
  last.erase(std::remove(last.begin(), last.end(), ' '), last.end());
  return rt::StringTools::toLowerCase(last) + ".json";
}

// Null before the group exists, for an index outside it and for a member of another type, so
// callers test the result. The group keeps ownership; the pointer is only borrowed.
MenuCharacter* MenuCharacterEditorState::slot(int32_t i) const {
  if (!grpWeekCharacters || i < 0 || size_t(i) >= grpWeekCharacters->members.size()) return nullptr;
  return dynamic_cast<MenuCharacter*>(grpWeekCharacters->members[size_t(i)].get());
}

void MenuCharacterEditorState::create() {
  // Must come first: the presence text below and the fields made in addEditorBox read the record.
  characterFile = startRecord();
  DiscordClient::changePresence(std::string("Menu Character Editor"), "Editting: " + textOf(*characterFile, "image"));
  grpWeekCharacters = rt::make<pixie::PxTypedGroup>();
  for (int32_t i = 0; i < 3; ++i) {
    rt::Ref<MenuCharacter> c = StoryMenuLayout::character(i, defaultCharacters->items[size_t(i)].toString());
    c->set_alpha(0.2);
    grpWeekCharacters->add(c);
  }
  add(StoryMenuLayout::band());
  add(grpWeekCharacters);

  // Right of the frame counter while it shows, which stands in the corner.
  txtOffsets = rt::make<pixie::PxText>(FPSCounter::xClearOf(20), 10, 0, std::string("[0, 0]"), 32);
  txtOffsets->setFormat(std::string("Arcade Mono"), 32, int32_t(0xFFFFFFFF), std::string("center"));
  txtOffsets->set_alpha(0.7);
  add(txtOffsets);

  // Drawn under the panels, and placed between them once they stand, so
  // that it does not run under either.
  auto tip = rt::make<pixie::PxText>(0, 540, PxG::width, std::string(TIP_TEXT), 16);
  tip->setFormat(Paths::font("arcade.ttf"), 16, int32_t(0xFFFFFFFF), std::string("center"));
  tip->scrollFactor->set(0, 0);
  add(tip);
  addEditorBox();
  // The tip fills the gap between the boxes, with 10 pixels free at either end. With boxes 120 and
  // 240 wide on a 1280 wide screen, tipLeft is 100 + 120 + 10 = 230 and the width is 940 - 10 -
  // 230 = 700.
  const double tipLeft = UI_typebox->x + UI_typebox->get_width() + 10;
  tip->set_x(tipLeft);
  tip->set_fieldWidth(UI_mainbox->x - 10 - tipLeft);
  statusLine = rt::make<EditorStatusLine>(PxG::height - 26);
  add(statusLine);
  fileDialog->status = statusLine;
  if (PxG::mouse) PxG::mouse->set_visible(true);
  // First drawing of the selected slot. It sets the three check boxes and ends in updateOffset,
  // which writes to txtOffsets, so both must exist by now; the status line is ready too, to report
  // a missing image.
  updateCharTypeBox();
  // Closing the window asks about unsaved edits, as leaving does.
  unsaved->guardWindowClose(*this);
  MusicBeatState::create();
}

void MenuCharacterEditorState::addEditorBox() {
  UI_typebox = EditorKit::tabBox({"Character Type"}, 120, 180);
  UI_typebox->set_x(100);
  // Measured from the bottom edge, so the box keeps 50 pixels below it whatever height it reports.
  UI_typebox->set_y(PxG::height - UI_typebox->get_height() - 50);
  addTypeUI();
  add(UI_typebox);

  UI_mainbox = EditorKit::tabBox({"Character"}, 240, 180);
  UI_mainbox->set_x(PxG::width - UI_mainbox->get_width() - 100);
  UI_mainbox->set_y(PxG::height - UI_mainbox->get_height() - 50);
  addCharacterUI();
  add(UI_mainbox);

  auto load = EditorKit::button(0, 480, "Load Character", [this] {
    // A load replaces the character whole: unsaved edits are asked about first.
    unsaved->confirmLeave(*this, [this] { loadCharacter(); });
  });
  auto save = EditorKit::button(0, 480, "Save Character", [this] { saveCharacter(); });
  // Each button is centred by its own width and then shifted by 60, which puts the two centres 120
  // pixels apart even if the widths differ.
  load->set_x((PxG::width - load->get_width()) * 0.5 - 60);
  save->set_x((PxG::width - save->get_width()) * 0.5 + 60);
  add(load);
  add(save);
}

void MenuCharacterEditorState::addTypeUI() {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(UI_typebox, "Character Type");
  // Makes one check box of the group of three. The type is captured by value, because the callback
  // runs long after this lambda's arguments are gone.
  auto box = [this](double y, const char* label, int32_t type) {
    auto b = rt::make<pixie::PxUICheckBox>(10, y, rt::Value(), rt::Value(), label, 100);
    b->callback = EditorKit::action([this, type] {
      // The selection is set before the refresh, which derives all three ticks from it. Clicking
      // the box that is already ticked therefore ticks it again, and exactly one stays chosen.
      curTypeSelected = type;
      updateCharTypeBox();
    });
    return b;
  };
  opponentCheckbox = box(20, "Opponent", 0);
  daruverodCheckbox = box(opponentCheckbox->y + 40, "Daruverod", 1);
  partnerCheckbox = box(daruverodCheckbox->y + 40, "Partner", 2);
  tab->add(opponentCheckbox);
  tab->add(daruverodCheckbox);
  tab->add(partnerCheckbox);
  UI_typebox->addGroup(tab);
}

void MenuCharacterEditorState::addCharacterUI() {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(UI_mainbox, "Character");
  imageInputText = rt::make<pixie::PxUIInputText>(10, 20, 80, textOf(*characterFile, "image"), 8);
  idleInputText = rt::make<pixie::PxUIInputText>(10, imageInputText->y + 35, 100, textOf(*characterFile, "idle_anim"), 8);
  confirmInputText =
      rt::make<pixie::PxUIInputText>(10, idleInputText->y + 35, 100, textOf(*characterFile, "confirm_anim"), 8);
  // update hands this list to typingGuard and skips its shortcuts while that returns true. A text
  // field added to the tab belongs here too, or typing in it would also move the offset or leave
  // the editor.
  for (auto* f : {imageInputText.get(), idleInputText.get(), confirmInputText.get()})
    blockPressWhileTypingOn.push_back(rt::Ref<pixie::PxUIInputText>(f));

  flipXCheckbox = rt::make<pixie::PxUICheckBox>(10, confirmInputText->y + 30, rt::Value(), rt::Value(), "Flip X", 100);
  // The flip needs no new atlas, so it is applied to the sprite directly and stored in the record
  // beside it.
  flipXCheckbox->callback = EditorKit::action([this] {
    const bool flip = flipXCheckbox->get_checked();
    if (MenuCharacter* c = slot(curTypeSelected)) c->set_flipX(flip);
    characterFile->set("flipX", rt::Value(flip));
    unsaved->mark();
  });
  // Typed names only reach the record; this button is what redraws the slot with them.
  auto reload = EditorKit::button(140, confirmInputText->y + 30, "Reload Char", [this] { reloadSelectedCharacter(); });
  scaleStepper = rt::make<pixie::PxUINumericStepper>(140, imageInputText->y, 0.05, 1, 0.1, 30, 2);

  tab->add(EditorKit::label(10, imageInputText->y - 18, "Image file name:"));
  tab->add(EditorKit::label(10, idleInputText->y - 18, "Idle animation on the .XML:"));
  tab->add(EditorKit::label(scaleStepper->x, scaleStepper->y - 18, "Scale:"));
  tab->add(flipXCheckbox);
  tab->add(reload);
  tab->add(EditorKit::label(10, confirmInputText->y - 18, "Start Press animation on the .XML:"));
  tab->add(imageInputText);
  tab->add(idleInputText);
  tab->add(confirmInputText);
  tab->add(scaleStepper);
  UI_mainbox->addGroup(tab);
}

// Tells the widgets apart by identity, not by name. An event from a text field other than the
// three returns before the mark, so it does not count as an edit.
void MenuCharacterEditorState::getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value&,
                                        rt::Ref<rt::Array>) {
  if (!sender) return;
  rt::Object* s = sender.get();
  if (id == pixie::PxUIInputText::CHANGE_EVENT) {
    // Stored without a redraw, so a half-typed image name is not looked up.
    if (s == imageInputText.get()) characterFile->set("image", rt::Value(imageInputText->get_text()));
    else if (s == idleInputText.get()) characterFile->set("idle_anim", rt::Value(idleInputText->get_text()));
    else if (s == confirmInputText.get()) characterFile->set("confirm_anim", rt::Value(confirmInputText->get_text()));
    else return;
    unsaved->mark();
  } else if (id == pixie::PxUINumericStepper::CHANGE_EVENT && s == scaleStepper.get()) {
    // The record must have the new scale before the reload, which reads it from there. A stepper
    // value of 2.0 is stored as 2.
    characterFile->set("scale", number(scaleStepper->get_value()));
    reloadSelectedCharacter();
    unsaved->mark();
  }
}

void MenuCharacterEditorState::updateCharTypeBox() {
  opponentCheckbox->set_checked(curTypeSelected == 0);
  daruverodCheckbox->set_checked(curTypeSelected == 1);
  partnerCheckbox->set_checked(curTypeSelected == 2);
  updateCharacters();
}

// Puts the game's own figure back in each slot and then draws the record over the selected one.
// This is how the slot chosen before loses the edited character when the type changes.
void MenuCharacterEditorState::updateCharacters() {
  for (int32_t i = 0; i < 3; ++i) {
    MenuCharacter* c = slot(i);
    if (!c) continue;
    c->set_alpha(0.2);
    // reloadSelectedCharacter changes a slot's frames but not its name, so the slot may still be
    // called "dad" while it shows the edited atlas. Emptying the name makes the call below a real
    // change of name.
    c->character = std::string();
    c->changeCharacter(defaultCharacters->items[size_t(i)].toString());
  }
  reloadSelectedCharacter();
}

// Dresses the selected slot from the record alone. The atlas is set before the animations, whose
// prefixes are looked up in its frames, and the offset is applied after updateHitbox, so that the
// record's position is what finally counts.
void MenuCharacterEditorState::reloadSelectedCharacter() {
  MenuCharacter* c = slot(curTypeSelected);
  if (!c) return;
  const std::string image = textOf(*characterFile, "image");
  c->set_alpha(1);
  const std::string key = "images/menucharacters/" + Paths::confine(image) + ".png";
  c->set_frames(Paths::getSparrowAtlas("menucharacters/" + Paths::confine(image)));
  // A missing image shows nothing: the line says which was looked for, and where.
  if (statusLine && !image.empty() && !Paths::fileExists(key, "IMAGE"))
    statusLine->show(Paths::notFoundText(key), true);
  if (c->animation) {
    c->animation->addByPrefix("idle", textOf(*characterFile, "idle_anim"), 24);
    // Only the daruverod slot gets this animation, as Space plays it only there. It does not loop,
    // so it reaches its end and update can return the slot to idle.
    if (curTypeSelected == 1) c->animation->addByPrefix("confirm", textOf(*characterFile, "confirm_anim"), 24, false);
  }
  rt::Value flip = characterFile->get("flipX");
  c->set_flipX(flip.isBool() && flip.asBool());
  const double scale = scaleOf(*characterFile);
  c->scale.set(scale, scale);
  c->updateHitbox();
  if (c->animation) c->animation->play(std::string("idle"));
  updateOffset();
  DiscordClient::changePresence(std::string("Menu Character Editor"), "Editting: " + image);
}

// Each number falls back on its own: [5] reads (5, 0), and an entry that is not a finite number
// reads 0.
std::pair<double, double> MenuCharacterEditorState::position() const {
  rt::Value p = characterFile->get("position");
  if (!p.isArray()) return {0, 0};
  const auto& items = p.asArray()->items;
  auto at = [&](size_t i) {
    return i < items.size() ? rt::finiteOr(items[i], 0.0) : 0.0;
  };
  return {at(0), at(1)};
}

void MenuCharacterEditorState::updateOffset() {
  const auto [x, y] = position();
  if (MenuCharacter* c = slot(curTypeSelected)) c->offset.set(x, y);
  txtOffsets->set_text("[" + shown(x) + "," + shown(y) + "]");
}

// Reads the old position before the list is touched, so a short list keeps what it had: [5] moved
// by dx 10 becomes [15, 0].
void MenuCharacterEditorState::movePosition(double dx, double dy) {
  const auto [x, y] = position();
  // The two numbers of the record's own list, when it has one.
  rt::Value list = characterFile->get("position");
  if (!list.isArray()) {
    list = rt::list({});
    characterFile->set("position", list);
  }
  rt::Array& pair = *list.asArray();
  // The entries added here are empty and are filled by the two lines below. A longer list is left
  // at its length.
  if (pair.size() < 2) pair.items.resize(2);
  pair.items[0] = number(x + dx);
  pair.items[1] = number(y + dy);
  updateOffset();
  unsaved->mark();
}

void MenuCharacterEditorState::loadCharacter() { fileDialog->load("images/menucharacters"); }

// The proposed name starts from the text in the image field, while the data written is the record.
void MenuCharacterEditorState::saveCharacter() {
  const std::string name = saveName(imageInputText->get_text());
  fileDialog->saveTo(rt::Value(characterFile), "images/menucharacters",
                     EditorFileDialog::ownFileName("images/menucharacters", EditorFileDialog::loadedName(name)));
}

void MenuCharacterEditorState::update(double elapsed) {
  if (!EditorKit::typingGuard(blockPressWhileTypingOn)) {
    if (EditorKit::keyJustPressed(pixie::PxKey::ESCAPE)) {
      // The dialog is told to forget only once leaving is confirmed; if the user stays, it is left
      // alone.
      unsaved->confirmLeave(*this, [this] {
        fileDialog->forget();
        MasterEditorMenu::leaveEditor();
      });
    }
    const double m = EditorKit::keyPressed(pixie::PxKey::SHIFT) ? 10 : 1;
    // Left and Up raise the offset, Right and Down lower it. From [0, 0], Shift with Left gives
    // [10, 0] and Down alone gives [0, -1].
    if (EditorKit::keyJustPressed(pixie::PxKey::LEFT)) movePosition(m, 0);
    if (EditorKit::keyJustPressed(pixie::PxKey::RIGHT)) movePosition(-m, 0);
    if (EditorKit::keyJustPressed(pixie::PxKey::UP)) movePosition(0, m);
    if (EditorKit::keyJustPressed(pixie::PxKey::DOWN)) movePosition(0, -m);
    if (EditorKit::keyJustPressed(pixie::PxKey::SPACE) && curTypeSelected == 1)
      if (MenuCharacter* c = slot(1); c && c->animation) c->animation->play(std::string("confirm"), true);
  }
  // Stands outside the typing guard, so a confirm animation returns to idle even while a field has
  // the focus.
  if (MenuCharacter* c = slot(1); c && c->animation) {
    rt::Ref<pixie::PxAnimation> cur = c->animation->get_curAnim();
    if (cur && cur->name == "confirm" && cur->finished) c->animation->play(std::string("idle"), true);
  }
  MusicBeatState::update(elapsed);
}

void MenuCharacterEditorState::destroy() {
  // The accept callback holds a bare pointer to this editor, so the dialog must let go before the
  // editor is torn down.
  if (fileDialog) fileDialog->forget();
  // Undoes the guard that create placed on closing the window.
  unsaved->releaseWindowClose(*this);
  MusicBeatState::destroy();
}

}  // namespace game

using game::MenuCharacterEditorState;

// Registers the class under the name by which it can be made, and its members for access by name.
// A renamed member must keep its string here if anything looks it up by that string.
RT_REFLECT(MenuCharacterEditorState, "states.editors.MenuCharacterEditorState") {
  c.field("grpWeekCharacters", &MenuCharacterEditorState::grpWeekCharacters)
      .field("characterFile", &MenuCharacterEditorState::characterFile)
      .field("txtOffsets", &MenuCharacterEditorState::txtOffsets)
      .field("defaultCharacters", &MenuCharacterEditorState::defaultCharacters)
      .field("UI_typebox", &MenuCharacterEditorState::UI_typebox)
      .field("UI_mainbox", &MenuCharacterEditorState::UI_mainbox)
      .field("blockPressWhileTypingOn", &MenuCharacterEditorState::blockPressWhileTypingOn)
      .field("opponentCheckbox", &MenuCharacterEditorState::opponentCheckbox)
      .field("daruverodCheckbox", &MenuCharacterEditorState::daruverodCheckbox)
      .field("partnerCheckbox", &MenuCharacterEditorState::partnerCheckbox)
      .field("curTypeSelected", &MenuCharacterEditorState::curTypeSelected)
      .field("imageInputText", &MenuCharacterEditorState::imageInputText)
      .field("idleInputText", &MenuCharacterEditorState::idleInputText)
      .field("confirmInputText", &MenuCharacterEditorState::confirmInputText)
      .field("scaleStepper", &MenuCharacterEditorState::scaleStepper)
      .field("flipXCheckbox", &MenuCharacterEditorState::flipXCheckbox)
      .field("fileDialog", &MenuCharacterEditorState::fileDialog)
      .field("statusLine", &MenuCharacterEditorState::statusLine)
      .method("create", &MenuCharacterEditorState::create)
      .method("update", &MenuCharacterEditorState::update)
      .method("addEditorBox", &MenuCharacterEditorState::addEditorBox)
      .method("addTypeUI", &MenuCharacterEditorState::addTypeUI)
      .method("addCharacterUI", &MenuCharacterEditorState::addCharacterUI)
      .method("updateCharTypeBox", &MenuCharacterEditorState::updateCharTypeBox)
      .method("updateCharacters", &MenuCharacterEditorState::updateCharacters)
      .method("reloadSelectedCharacter", &MenuCharacterEditorState::reloadSelectedCharacter)
      .method("updateOffset", &MenuCharacterEditorState::updateOffset)
      .method("loadCharacter", &MenuCharacterEditorState::loadCharacter)
      .method("saveCharacter", &MenuCharacterEditorState::saveCharacter)
      .staticMethod("saveName", &MenuCharacterEditorState::saveName)
      .constructor<>();
  // The getter gives the shared binding code the dialog of whichever editor instance it is used
  // on.
  game::bindFileDialog(c, [](MenuCharacterEditorState& s) { return s.fileDialog.get(); });
}
