/*
 * Builds the week page, carries typed text and checkbox clicks into the week record, and redraws
 * the preview from that record. create lays out the preview and the tab box first and then calls
 * reloadAllShit, which fills the widgets and sprites both have made. Typed text arrives through
 * getEvent, checkboxes write through their own callbacks, and both mark the shared unsaved flag. A
 * loaded file comes in another way: the dialog leaves its record in the static loadedWeek, and
 * update swaps it in and refills the page.
 */
#include "source/states/editors/WeekEditorState.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/WeekData.h"
#include "source/objects/MenuCharacter.h"
#include "source/objects/MenuItem.h"
#include "source/states/StoryMenuLayout.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorDialogBindings.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/states/editors/WeekEditorFreeplayState.h"
#include "source/states/editors/WeekSongList.h"

namespace game {

using pixie::PxG;

// Holds the name without extension; saveWeek appends ".json". It is static, so the name survives
// the switch between the two pages.
std::string WeekEditorState::weekFileName = "week1";
rt::Ref<rt::Record> WeekEditorState::loadedWeek;
// Follows the dialog's last load: accept clears it, reject sets it.
bool WeekEditorState::loadError = false;

namespace {

// A text field of the record; a missing field or one of another type reads empty.
std::string textOf(const rt::Record& week, const char* key) {
  rt::Value v = week.get(key);
  return v.isString() ? v.asString() : std::string();
}
// The fallback stands for a missing field or one that is not a boolean, so the caller decides what
// absence means.
bool flagOf(const rt::Record& week, const char* key, bool fallback) {
  rt::Value v = week.get(key);
  return v.isBool() ? v.asBool() : fallback;
}
// A missing list, a list that is too short and a slot that is not a string all read empty; with
// two names in the list, slot 2 gives "".
std::string characterOf(const rt::Record& week, size_t i) {
  rt::Value v = week.get("weekCharacters");
  if (!v.isArray() || v.asArray()->size() <= i || !v.asArray()->items[i].isString()) return {};
  return v.asArray()->items[i].asString();
}
std::string trimmed(const rt::Ref<pixie::PxUIInputText>& field) {
  return field ? rt::StringTools::trim(field->get_text()) : std::string();
}
// The key has neither the images folder nor the extension: "storymenu/week1" is looked up as
// "images/storymenu/week1.png".
bool imageExists(const std::string& key) { return Paths::fileExists("images/" + key + ".png", "IMAGE"); }

}  // namespace

rt::Ref<EditorFileDialog> WeekEditorState::fileDialog() {
  // Built on the first call and kept from then on. The callbacks capture nothing and write only to
  // statics, so they stay valid after the page that opened the dialog is gone.
  static rt::Ref<EditorFileDialog> dialog = [] {
    auto d = rt::make<EditorFileDialog>();
    d->check = [](const rt::Value& r) { return EditorFileDialog::requireKeys(r, {"weekCharacters", "weekName"}); };
    // Only parks the record; the page takes it in update, where its widgets can be refilled. The
    // flag is cleared because the week now equals the file just read.
    d->accept = [](const rt::Value& r, const std::string& name) {
      loadedWeek = rt::Ref<rt::Record>(r.asRecord());
      weekFileName = name;
      loadError = false;
      unsaved()->clear();
    };
    // A record still waiting to be picked up is dropped as well. The page keeps its current week,
    // since update replaces it only for a non-null loadedWeek.
    d->reject = [] {
      loadedWeek = nullptr;
      loadError = true;
    };
    // The dialog gets the same flag object that the pages mark, so they share one state.
    d->unsaved = unsaved();
    return d;
  }();
  return dialog;
}

rt::Ref<EditorDirtyFlag> WeekEditorState::unsaved() {
  static rt::Ref<EditorDirtyFlag> flag = rt::make<EditorDirtyFlag>();
  return flag;
}

void WeekEditorState::loadWeek() { fileDialog()->load("weeks"); }

void WeekEditorState::saveWeek(rt::Ref<rt::Record> week) {
  // A null week is ignored. The name is read at the time of the call, so the last one typed
  // counts: "week1" gives "week1.json".
  if (week) fileDialog()->saveTo(rt::Value(week), "weeks", weekFileName + ".json");
}

// Applied where a name becomes part of an image path; the record itself keeps the trimmed text as
// typed.
std::string WeekEditorState::assetKey(const std::string& typed) { return Paths::confine(rt::StringTools::trim(typed)); }

// The dialog outlives the page, so a page hands over its line in create and takes it back in
// destroy.
void WeekEditorState::attachDialog(const rt::Ref<EditorStatusLine>& status) { fileDialog()->status = status; }

void WeekEditorState::leave(pixie::PxState& page) {
  // The dialog and the flag are static and outlast the page, so they are reset before the switch
  // to the hub; otherwise the state of this visit would still be in them.
  unsaved()->confirmLeave(page, [] {
    fileDialog()->forget();
    unsaved()->clear();
    MasterEditorMenu::leaveEditor();
  });
}

WeekEditorState::WeekEditorState(rt::Ref<rt::Record> week) {
  // weekFile must hold a record from here on, because the other methods dereference it without a
  // check. A record passed in replaces the default and leaves weekFileName and the unsaved flag
  // alone, since it may come back from the free-play page with edits still pending.
  weekFile = WeekData::createWeekFile();
  if (week) {
    weekFile = week;
  } else {
    // A new week is named after the chosen mod, not after a week of the base game.
    weekFileName = EditorFileDialog::loadedName(EditorFileDialog::ownFileName("weeks", "week1"));
    // The flag is static and may still be set from before, while a new default week has no edits
    // to lose.
    unsaved()->clear();
  }
}

WeekEditorState::~WeekEditorState() = default;

void WeekEditorState::create() {
  const double W = PxG::width;
  const bool smooth = ClientPrefs::data->antialiasing;
  txtWeekTitle = rt::make<pixie::PxText>(W * 0.7, 10, 0, std::string(""), 32);
  txtWeekTitle->setFormat(std::string("Arcade Mono"), 32, int32_t(0xFFFFFFFF), std::string("right"));
  txtWeekTitle->set_alpha(0.7);

  rt::Ref<pixie::PxAtlasFrames> ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");
  rt::Ref<pixie::PxSprite> bgYellow = StoryMenuLayout::band();
  bgSprite = rt::make<pixie::PxSprite>(0, StoryMenuLayout::BAND_Y);
  bgSprite->set_antialiasing(smooth);

  // The title image starts 396 below the top of the band and then moves down by its own height
  // plus 20: at a height of 80 it ends at bgSprite->y + 496.
  weekThing = rt::make<MenuItem>(0, bgSprite->y + 396, weekFileName);
  weekThing->y += weekThing->get_height() + 20;
  weekThing->set_antialiasing(smooth);
  add(weekThing);

  add(StoryMenuLayout::blackBar());

  grpWeekCharacters = rt::make<pixie::PxTypedGroup>();

  lock = rt::make<pixie::PxSprite>();
  lock->set_frames(ui);
  if (lock->animation) {
    lock->animation->addByPrefix("lock", "lock");
    lock->animation->play(std::string("lock"));
  }
  lock->set_antialiasing(smooth);
  add(lock);

  missingFileText = rt::make<pixie::PxText>(0, 0, W, std::string(""), 24);
  missingFileText->setFormat(Paths::font("arcade.ttf"), 24, int32_t(0xFFFFFFFF), std::string("center"),
                             pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  missingFileText->borderSize = 2;
  missingFileText->set_visible(false);
  add(missingFileText);

  // The position in the group is the slot number: updateText pairs member i with entry i of
  // weekCharacters, so these three go in first and in order.
  for (int32_t i = 0; i < 3; ++i) grpWeekCharacters->add(StoryMenuLayout::character(i, assetKey(characterOf(*weekFile, size_t(i)))));
  // The characters were made above but are added after the band and the background, which puts
  // them in front of both.
  add(bgYellow);
  add(bgSprite);
  add(grpWeekCharacters);

  rt::Ref<pixie::PxSprite> tracks = StoryMenuLayout::tracksLabel(bgSprite->y + 435);
  add(tracks);
  txtTracklist = StoryMenuLayout::trackList(tracks->y);
  add(txtTracklist);
  add(txtWeekTitle);

  // Must come before reloadAllShit, which writes to the fields and checkboxes of both tabs without
  // null checks.
  addEditorBox();
  statusLine = rt::make<EditorStatusLine>(PxG::height - 26);
  add(statusLine);
  attachDialog(statusLine);
  reloadAllShit();
  if (PxG::mouse) PxG::mouse->set_visible(true);
  // Closing the window asks about unsaved edits, as leaving does.
  unsaved()->guardWindowClose(*this);
  MusicBeatState::create();
}

void WeekEditorState::addEditorBox() {
  // UI_box has to be set before addWeekUI and addOtherUI, as both attach their page to it.
  UI_box = EditorKit::tabBox({"Week", "Other"}, 250, 375);
  UI_box->set_x(PxG::width - UI_box->get_width());
  UI_box->set_y(PxG::height - UI_box->get_height());
  addWeekUI();
  addOtherUI();
  UI_box->set_selected_tab_id("Week");
  add(UI_box);

  auto load = EditorKit::button(0, 650, "Load Week", [this] {
    // A load replaces the week whole: unsaved edits are asked about first.
    unsaved()->confirmLeave(*this, [] { loadWeek(); });
  });
  // Nothing is asked here: the other page receives this very record, so unsaved edits travel along
  // and the flag stays as it is.
  auto freeplay = EditorKit::button(0, 650, "Freeplay", [this] {
    MusicBeatState::switchState(rt::make<WeekEditorFreeplayState>(weekFile));
  });
  auto save = EditorKit::button(0, 650, "Save Week", [this] { saveWeek(weekFile); });
  // All three are centred first, then the outer two are shifted: on a 1280 wide screen, buttons 80
  // wide end up at x 480, 600 and 720.
  for (auto* b : {load.get(), freeplay.get(), save.get()}) b->set_x((PxG::width - b->get_width()) * 0.5);
  load->set_x(load->x - 120);
  save->set_x(save->x + 120);
  add(load);
  add(freeplay);
  add(save);
}

void WeekEditorState::addWeekUI() {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(UI_box, "Week");
  // Creates a field and also registers it in blockPressWhileTypingOn, the list update passes to
  // the typing guard.
  auto field = [this](double x, double y, int32_t width) {
    auto f = rt::make<pixie::PxUIInputText>(x, y, width, "", 8);
    blockPressWhileTypingOn.push_back(f);
    return f;
  };
  songsInputText = field(10, 30, 200);
  opponentInputText = field(10, 70, 70);
  daruverodInputText = field(85, 70, 70);
  partnerInputText = field(160, 70, 70);
  backgroundInputText = field(10, 110, 120);
  displayNameInputText = field(10, 170, 200);
  weekNameInputText = field(10, 230, 150);
  weekFileInputText = field(10, 270, 100);
  hideCheckbox = rt::make<pixie::PxUICheckBox>(10, 310, rt::Value(), rt::Value(), "Hide Week from Story Mode?", 100);
  // getEvent handles text changes only, so a checkbox has to write its value and mark the flag
  // itself.
  hideCheckbox->callback = EditorKit::action([this] {
    weekFile->set("hideStoryMode", rt::Value(hideCheckbox->get_checked()));
    unsaved()->mark();
  });

  // Labels sit 18 above their field, so "Songs:" is at y 12 for the field at 30, and moving a
  // field vertically takes its label along.
  tab->add(EditorKit::label(10, songsInputText->y - 18, "Songs:"));
  tab->add(EditorKit::label(10, opponentInputText->y - 18, "Characters:"));
  tab->add(EditorKit::label(10, backgroundInputText->y - 18, "Background Asset:"));
  tab->add(EditorKit::label(10, displayNameInputText->y - 18, "Display Name:"));
  tab->add(EditorKit::label(10, weekNameInputText->y - 18, "Week Name (for Reset Score Menu):"));
  tab->add(EditorKit::label(10, weekFileInputText->y - 18, "Week File:"));
  for (auto* f : {songsInputText.get(), opponentInputText.get(), daruverodInputText.get(), partnerInputText.get(),
                  backgroundInputText.get(), displayNameInputText.get(), weekNameInputText.get(),
                  weekFileInputText.get()})
    tab->add(rt::Ref<pixie::PxUIInputText>(f));
  tab->add(hideCheckbox);
  UI_box->addGroup(tab);
}

void WeekEditorState::addOtherUI() {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(UI_box, "Other");
  lockedCheckbox = rt::make<pixie::PxUICheckBox>(10, 30, rt::Value(), rt::Value(), "Week starts Locked", 100);
  // The record stores the opposite of what the box shows: checking it writes startUnlocked as
  // false.
  lockedCheckbox->callback = EditorKit::action([this] {
    const bool locked = lockedCheckbox->get_checked();
    weekFile->set("startUnlocked", rt::Value(!locked));
    lock->set_visible(locked);
    // Dims the dependent checkbox without disabling it: alpha is 1 when locked and 0.4 when not.
    // That checkbox is created further down, which works because it is only read when the callback
    // runs.
    hiddenUntilUnlockCheckbox->set_alpha(0.4 + 0.6 * (locked ? 1 : 0));
    unsaved()->mark();
  });
  hiddenUntilUnlockCheckbox =
      rt::make<pixie::PxUICheckBox>(10, 55, rt::Value(), rt::Value(), "Hidden until Unlocked", 110);
  hiddenUntilUnlockCheckbox->set_alpha(0.4);
  hiddenUntilUnlockCheckbox->callback = EditorKit::action([this] {
    weekFile->set("hiddenUntilUnlocked", rt::Value(hiddenUntilUnlockCheckbox->get_checked()));
    unsaved()->mark();
  });
  weekBeforeInputText = rt::make<pixie::PxUIInputText>(10, 110, 100, "", 8);
  difficultiesInputText = rt::make<pixie::PxUIInputText>(10, 170, 200, "", 8);
  // These two are made without the helper addWeekUI uses, so they are registered by hand; a field
  // left out would let Escape leave the page during typing.
  blockPressWhileTypingOn.push_back(weekBeforeInputText);
  blockPressWhileTypingOn.push_back(difficultiesInputText);

  tab->add(EditorKit::label(10, 82, "Week File name of the Week you have\nto finish for Unlocking:"));
  tab->add(EditorKit::label(10, 150, "Difficulties:"));
  tab->add(EditorKit::label(10, 190, "Default difficulties are \"Easy, Normal, Hard\"\nwithout quotes."));
  tab->add(weekBeforeInputText);
  tab->add(difficultiesInputText);
  tab->add(hiddenUntilUnlockCheckbox);
  tab->add(lockedCheckbox);
  UI_box->addGroup(tab);
}

void WeekEditorState::getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                               rt::Ref<rt::Array> params) {
  // The sender is matched by identity against the page's fields, and the new text is read from the
  // field, not from data. A sender that matches none returns before the flag is marked.
  if (id != pixie::PxUIInputText::CHANGE_EVENT || !sender) return;
  rt::Object* s = sender.get();
  if (s == weekFileInputText.get()) {
    // The file name is not part of the record, yet changing it counts as an unsaved edit too.
    weekFileName = trimmed(weekFileInputText);
    reloadWeekThing();
  } else if (s == opponentInputText.get() || s == daruverodInputText.get() || s == partnerInputText.get()) {
    // All three slots are written again, whichever of the fields changed.
    setCharacters({trimmed(opponentInputText), trimmed(daruverodInputText), trimmed(partnerInputText)});
    updateText();
  } else if (s == backgroundInputText.get()) {
    weekFile->set("weekBackground", rt::Value(trimmed(backgroundInputText)));
    reloadBG();
  } else if (s == displayNameInputText.get()) {
    weekFile->set("storyName", rt::Value(trimmed(displayNameInputText)));
    updateText();
  } else if (s == weekNameInputText.get()) {
    weekFile->set("weekName", rt::Value(trimmed(weekNameInputText)));
  } else if (s == songsInputText.get()) {
    // The raw text is passed on because sync splits and trims it itself. The field is not
    // rewritten, so a trailing comma stays while the next name is typed.
    WeekSongList::sync(*weekFile, songsInputText->get_text());
    updateText();
  } else if (s == weekBeforeInputText.get()) {
    weekFile->set("weekBefore", rt::Value(trimmed(weekBeforeInputText)));
  } else if (s == difficultiesInputText.get()) {
    weekFile->set("difficulties", rt::Value(trimmed(difficultiesInputText)));
  } else {
    return;
  }
  unsaved()->mark();
  (void)data;
  (void)params;
}

void WeekEditorState::setCharacters(const std::array<std::string, 3>& names) {
  // The three slots of the list the week has, so that a list a file brought
  // keeps whatever else it holds; a week without one gets a new list.
  rt::Value list = weekFile->get("weekCharacters");
  // The new list is put into the record before it is filled; the writes below go to that same
  // array.
  if (!list.isArray()) {
    list = rt::Value(rt::make<rt::Array>());
    weekFile->set("weekCharacters", list);
  }
  rt::Array& slots = *list.asArray();
  // The list only grows: one name becomes three slots, while a list of five keeps its last two
  // entries.
  if (slots.size() < names.size()) slots.items.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) slots.items[i] = rt::Value(names[i]);
}

void WeekEditorState::reloadAllShit() {
  const rt::Record& w = *weekFile;
  // Takes the record itself, not the const view, because reading the songs adds an empty list to a
  // week that has none.
  songsInputText->set_text(WeekSongList::joined(*weekFile));
  backgroundInputText->set_text(textOf(w, "weekBackground"));
  displayNameInputText->set_text(textOf(w, "storyName"));
  weekNameInputText->set_text(textOf(w, "weekName"));
  // Has to be set before reloadWeekThing, which takes the image name from this field.
  weekFileInputText->set_text(weekFileName);
  opponentInputText->set_text(characterOf(w, 0));
  daruverodInputText->set_text(characterOf(w, 1));
  partnerInputText->set_text(characterOf(w, 2));
  hideCheckbox->set_checked(flagOf(w, "hideStoryMode", false));
  weekBeforeInputText->set_text(textOf(w, "weekBefore"));
  difficultiesInputText->set_text(textOf(w, "difficulties"));
  // A missing startUnlocked counts as unlocked. With startUnlocked false, the box is checked, the
  // lock shows and the dependent checkbox has full alpha.
  const bool locked = !flagOf(w, "startUnlocked", true);
  lockedCheckbox->set_checked(locked);
  lock->set_visible(locked);
  hiddenUntilUnlockCheckbox->set_checked(flagOf(w, "hiddenUntilUnlocked", false));
  hiddenUntilUnlockCheckbox->set_alpha(locked ? 1 : 0.4);
  reloadBG();
  reloadWeekThing();
  updateText();
}

void WeekEditorState::reloadBG() {
  bgSprite->set_visible(true);
  const std::string name = assetKey(textOf(*weekFile, "weekBackground"));
  const std::string key = "menubackgrounds/menu_" + name;
  // The name "stage" needs images/menubackgrounds/menu_stage.png. An empty name is ruled out
  // separately, since the key would still hold the "menu_" prefix. Without an image the sprite is
  // hidden, so the previous background does not stay on screen.
  if (!name.empty() && imageExists(key)) bgSprite->loadGraphic(rt::Value(Paths::image(key)));
  else bgSprite->set_visible(false);
}

void WeekEditorState::reloadWeekThing() {
  weekThing->set_visible(true);
  missingFileText->set_visible(false);
  const std::string name = assetKey(weekFileInputText->get_text());
  const std::string key = "storymenu/" + name;
  if (!name.empty() && imageExists(key)) {
    weekThing->loadGraphic(rt::Value(Paths::image(key)));
  } else {
    // Hidden but not resized, so its width still serves to place the lock.
    weekThing->set_visible(false);
    missingFileText->set_visible(true);
    missingFileText->set_text("MISSING FILE: images/storymenu/" + name + ".png");
  }
  // Needed after an image change, as the new one may have another width.
  recalculateStuffPosition();
  // getEvent stores the new weekFileName before calling here, so the presence shows the name just
  // typed.
  DiscordClient::changePresence(std::string("Week Editor"), "Editting: " + weekFileName);
}

void WeekEditorState::recalculateStuffPosition() {
  // The lock goes 10 to the right of the centred title: on a 1280 wide screen, a title 400 wide
  // sits at x 440 and the lock at 850. The title's x must be set first.
  weekThing->set_x((PxG::width - weekThing->get_width()) * 0.5);
  lock->set_x(weekThing->get_width() + 10 + weekThing->x);
}

void WeekEditorState::updateText() {
  // Bounded by the group's size as well as by the three slots; a member that is not a
  // MenuCharacter is skipped.
  for (size_t i = 0; i < grpWeekCharacters->members.size() && i < 3; ++i)
    if (auto* c = dynamic_cast<MenuCharacter*>(grpWeekCharacters->members[i].get()))
      c->changeCharacter(assetKey(characterOf(*weekFile, i)));
  std::string list;
  for (const rt::Value& e : WeekSongList::songs(*weekFile)->items) list += WeekSongList::name(e) + "\n";
  txtTracklist->set_text(rt::StringTools::toUpperCase(list));
  // Uses the width of the text just set: centred, then moved left by 35% of the screen. At 1280, a
  // list 200 wide goes from 540 to 92.
  txtTracklist->set_x((PxG::width - txtTracklist->get_width()) * 0.5 - PxG::width * 0.35);
  txtWeekTitle->set_text(rt::StringTools::toUpperCase(textOf(*weekFile, "storyName")));
  // Keeps the right edge 10 from the screen's edge whatever the length: a title 300 wide starts at
  // 970 on a 1280 wide screen.
  txtWeekTitle->set_x(PxG::width - (txtWeekTitle->get_width() + 10));
}

void WeekEditorState::update(double elapsed) {
  // Clearing loadedWeek makes the swap happen once per load; otherwise each frame would refill the
  // widgets.
  if (loadedWeek) {
    weekFile = loadedWeek;
    loadedWeek = nullptr;
    reloadAllShit();
  }
  // The guard is the left operand, so it runs on every frame and not only when Escape is pressed.
  if (!EditorKit::typingGuard(blockPressWhileTypingOn) && EditorKit::keyJustPressed(pixie::PxKey::ESCAPE))
    leave(*this);
  MusicBeatState::update(elapsed);
  // Copied after the base update, so the lock and the message follow any vertical move of the
  // title in the same frame. Their x is not touched here.
  lock->y = weekThing->y;
  missingFileText->y = weekThing->y + 36;
}

void WeekEditorState::destroy() {
  // The line is withdrawn only if it is still this page's; if another page has attached its own by
  // now, that one must stay.
  if (fileDialog()->status == statusLine) fileDialog()->status = nullptr;
  // Undoes the guardWindowClose from create, so the flag no longer refers to a page being
  // destroyed.
  unsaved()->releaseWindowClose(*this);
  MusicBeatState::destroy();
}

}  // namespace game

using game::WeekEditorState;

// Makes the page reachable by name at run time. The two tab builders are wrapped because UI_box is
// null until addEditorBox has run, and a caller from outside could come earlier.
RT_REFLECT(WeekEditorState, "states.editors.WeekEditorState") {
  c.field("txtWeekTitle", &WeekEditorState::txtWeekTitle)
      .field("bgSprite", &WeekEditorState::bgSprite)
      .field("lock", &WeekEditorState::lock)
      .field("txtTracklist", &WeekEditorState::txtTracklist)
      .field("grpWeekCharacters", &WeekEditorState::grpWeekCharacters)
      .field("weekThing", &WeekEditorState::weekThing)
      .field("missingFileText", &WeekEditorState::missingFileText)
      .field("weekFile", &WeekEditorState::weekFile)
      .field("UI_box", &WeekEditorState::UI_box)
      .field("blockPressWhileTypingOn", &WeekEditorState::blockPressWhileTypingOn)
      .field("songsInputText", &WeekEditorState::songsInputText)
      .field("backgroundInputText", &WeekEditorState::backgroundInputText)
      .field("displayNameInputText", &WeekEditorState::displayNameInputText)
      .field("weekNameInputText", &WeekEditorState::weekNameInputText)
      .field("weekFileInputText", &WeekEditorState::weekFileInputText)
      .field("opponentInputText", &WeekEditorState::opponentInputText)
      .field("daruverodInputText", &WeekEditorState::daruverodInputText)
      .field("partnerInputText", &WeekEditorState::partnerInputText)
      .field("hideCheckbox", &WeekEditorState::hideCheckbox)
      .field("weekBeforeInputText", &WeekEditorState::weekBeforeInputText)
      .field("difficultiesInputText", &WeekEditorState::difficultiesInputText)
      .field("lockedCheckbox", &WeekEditorState::lockedCheckbox)
      .field("hiddenUntilUnlockCheckbox", &WeekEditorState::hiddenUntilUnlockCheckbox)
      .field("statusLine", &WeekEditorState::statusLine)
      .staticField("weekFileName", &WeekEditorState::weekFileName)
      .staticField("loadedWeek", &WeekEditorState::loadedWeek)
      .staticField("loadError", &WeekEditorState::loadError)
      .staticMethod("loadWeek", &WeekEditorState::loadWeek)
      .staticMethod("saveWeek", &WeekEditorState::saveWeek)
      .method("create", &WeekEditorState::create)
      .method("update", &WeekEditorState::update)
      .method("addEditorBox", &WeekEditorState::addEditorBox)
      .method("addWeekUI", [](WeekEditorState& w) { game::EditorKit::requireTabBox(w.UI_box.get(), "the week editor"); w.addWeekUI(); })
      .method("addOtherUI", [](WeekEditorState& w) { game::EditorKit::requireTabBox(w.UI_box.get(), "the week editor"); w.addOtherUI(); })
      .method("reloadAllShit", &WeekEditorState::reloadAllShit)
      .method("reloadBG", &WeekEditorState::reloadBG)
      .method("reloadWeekThing", &WeekEditorState::reloadWeekThing)
      .method("recalculateStuffPosition", &WeekEditorState::recalculateStuffPosition)
      .method("updateText", &WeekEditorState::updateText)
      .constructor<rt::Ref<rt::Record>>({rt::Value()});
  game::bindSharedFileDialog(c, &WeekEditorState::fileDialog);
}
