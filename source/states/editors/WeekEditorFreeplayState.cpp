/*
 * Builds an editor screen for how a week's songs look in a freeplay-style list: each song's icon
 * and background colour, and whether the week is hidden. Every edit goes straight into the shared
 * week record, so the screen keeps no copy that needs merging before a save or a switch to the
 * story editor. Selecting a song fills the controls from its entry; changing a control writes back
 * to that entry and marks the week unsaved through a flag shared with WeekEditorState. A loaded
 * week arrives through the static WeekEditorState::loadedWeek, which update() turns into a fresh
 * instance of this screen.
 */
#include "source/states/editors/WeekEditorFreeplayState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "keel/Clipboard.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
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
#include "runtime/Number.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/objects/HealthIcon.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/WeekEditorState.h"
#include "source/states/editors/WeekSongList.h"
#include "source/substates/MenuSound.h"

namespace game {

using pixie::PxG;

// Without a week the screen starts on a newly created default one. A given week is held by
// reference, not copied, so edits here show in whichever state passed it in.
WeekEditorFreeplayState::WeekEditorFreeplayState(rt::Ref<rt::Record> week) {
  weekFile = WeekData::createWeekFile();
  if (week) weekFile = week;
}

// Guards the code that looks up the entry at curSelected: with an empty song list, index 0 would
// already be out of range.
bool WeekEditorFreeplayState::hasSongs() const { return WeekSongList::songs(*weekFile)->size() > 0; }

// Rounds half up and clamps to 0..255, so 127.5 gives 128, -3 gives 0 and 300 gives 255. NaN and
// infinities become 0 first, because converting a NaN to an integer is undefined.
int32_t WeekEditorFreeplayState::colorChannel(double value) {
  if (!std::isfinite(value)) return 0;
  return int32_t(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

// Reads a colour from comma-separated text. Pieces that don't parse are skipped rather than
// rejected, signs are dropped and values are capped at 255: "300, -7, x, 12" gives 255, 7, 12.
// Fewer than three numbers yield no colour, and numbers past the third are ignored.
std::optional<std::vector<int32_t>> WeekEditorFreeplayState::pastedColor(const std::string& text) {
  std::vector<int32_t> numbers;
  for (const std::string& piece : rt::StringTools::split(rt::StringTools::trim(text), ",")) {
    // The platform's integer parser: a leading whole number ("12", " -7",
    // "3px", "0x1F"), wrapped to 32 bits.
    std::optional<int32_t> n = rt::number::parseInt(piece);
    if (!n) continue;
    // Widened to 64 bits before taking the absolute value, since the lowest 32-bit integer has no
    // positive counterpart in 32 bits.
    numbers.push_back(int32_t(std::min<int64_t>(std::llabs(int64_t(*n)), 255)));
  }
  if (numbers.size() < 3) return std::nullopt;
  numbers.resize(3);
  return numbers;
}

// The order matters: the background is added first so that it lies behind the rest, and
// changeSelection() comes after the rows, icons and editor box because it writes to all of them.
void WeekEditorFreeplayState::create() {
  bg = rt::make<pixie::PxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  bg->set_color(int32_t(0xFFFFFFFF));
  add(bg);

  grpSongs = rt::make<pixie::PxTypedGroup>();
  add(grpSongs);
  rt::Ref<rt::Array> songs = WeekSongList::songs(*weekFile);
  for (size_t i = 0; i < songs->size(); ++i) {
    auto row = rt::make<Alphabet>(90, 320, WeekSongList::name(songs->items[i]), true);
    row->isMenuItem = true;
    row->targetY = int32_t(i);
    grpSongs->add(row);
    const double width = row->get_width();
    // Shrinks only names wider than 980 pixels: a row of 1400 is scaled to 0.7, while one of 500
    // stays at 1. The check on width avoids dividing by zero for an empty name.
    if (width > 0) row->set_scaleX(std::min(1.0, 980 / width));
    row->snapToPosition();
    auto icon = rt::make<HealthIcon>(WeekSongList::icon(songs->items[i]), false);
    icon->sprTracker = row;
    // Icons are pushed in song order, so an index into iconArray is also the index of the song;
    // changeSelection() and getEvent() rely on that.
    iconArray.push_back(icon);
    add(icon);
  }
  addEditorBox();
  statusLine = rt::make<EditorStatusLine>(640);
  add(statusLine);
  WeekEditorState::attachDialog(statusLine);
  changeSelection();
  if (PxG::mouse) PxG::mouse->set_visible(true);
  // Closing the window asks about unsaved edits, as leaving does.
  WeekEditorState::unsaved()->guardWindowClose(*this);
  MusicBeatState::create();
}

void WeekEditorFreeplayState::addEditorBox() {
  UI_box = EditorKit::tabBox({"Freeplay"}, 250, 200);
  UI_box->set_x(PxG::width - UI_box->get_width() - 100);
  UI_box->set_y(PxG::height - UI_box->get_height() - 60);
  addFreeplayUI();
  UI_box->set_selected_tab_id("Freeplay");
  add(UI_box);

  auto bar = rt::make<pixie::PxSprite>(0, 670);
  bar->makeGraphic(PxG::width, 50, int32_t(0xFF000000));
  bar->set_alpha(0.6);
  add(bar);

  auto load = EditorKit::button(0, 685, "Load Week", [this] {
    // A load replaces the week whole: unsaved edits are asked about first.
    WeekEditorState::unsaved()->confirmLeave(*this, [] { WeekEditorState::loadWeek(); });
  });
  // Hands over the same week record, so unsaved edits travel along and no question is asked here,
  // unlike for a load.
  auto story = EditorKit::button(0, 685, "Story Mode", [this] {
    MusicBeatState::switchState(rt::make<WeekEditorState>(weekFile));
  });
  auto save = EditorKit::button(0, 685, "Save Week", [this] { WeekEditorState::saveWeek(weekFile); });
  // All three buttons are centred by their own width first; load and save are then moved 120
  // pixels to either side of the middle one.
  for (auto* b : {load.get(), story.get(), save.get()}) b->set_x((PxG::width - b->get_width()) / 2);
  load->set_x(load->x - 120);
  save->set_x(save->x + 120);
  add(load);
  add(story);
  add(save);
}

void WeekEditorFreeplayState::addFreeplayUI() {
  rt::Ref<pixie::PxUI> tab = EditorKit::page(UI_box, "Freeplay");
  auto stepper = [](double x) { return rt::make<pixie::PxUINumericStepper>(x, 40, 20, 255, 0, 255, 0); };
  bgColorStepperR = stepper(10);
  bgColorStepperG = stepper(80);
  bgColorStepperB = stepper(150);
  iconInputText = rt::make<pixie::PxUIInputText>(10, 40 + 70, 100, "", 8);
  hideFreeplayCheckbox = rt::make<pixie::PxUICheckBox>(10, iconInputText->y + 30, rt::Value(), rt::Value(),
                                                       "Hide Week from Freeplay?", 100);
  rt::Value hide = weekFile->get("hideFreeplay");
  // A missing or non-boolean value counts as unchecked. The callback is attached only after this
  // initial state is set, so filling in the box can't mark the week as edited.
  hideFreeplayCheckbox->set_checked(hide.isBool() && hide.asBool());
  hideFreeplayCheckbox->callback = EditorKit::action([this] {
    weekFile->set("hideFreeplay", rt::Value(hideFreeplayCheckbox->get_checked()));
    WeekEditorState::unsaved()->mark();
  });

  tab->add(EditorKit::label(10, bgColorStepperR->y - 18, "Selected background Color R/G/B:"));
  tab->add(EditorKit::label(10, iconInputText->y - 18, "Selected icon:"));
  tab->add(bgColorStepperR);
  tab->add(bgColorStepperG);
  tab->add(bgColorStepperB);
  tab->add(EditorKit::button(10, bgColorStepperR->y + 25, "Copy Color", [this] { copyColor(); }));
  tab->add(EditorKit::button(140, bgColorStepperR->y + 25, "Paste Color", [this] { pasteColor(); }));
  tab->add(iconInputText);
  tab->add(hideFreeplayCheckbox);
  UI_box->addGroup(tab);
}

// Writes the shown background colour as "r,g,b", the form pastedColor() reads back: 0xFF9271FD
// becomes "146,113,253". The alpha byte is left out.
void WeekEditorFreeplayState::copyColor() {
  const uint32_t c = uint32_t(bg->color);
  keel::Clipboard::set_text(std::to_string((c >> 16) & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
                            std::to_string(c & 0xFF));
}

// Text without a usable colour changes nothing and leaves the week unmarked. The steppers must be
// set before updateBG(), which takes the colour from them and stores it in the selected song.
void WeekEditorFreeplayState::pasteColor() {
  const std::string text = keel::Clipboard::get_text();
  if (text.empty() || !hasSongs()) return;
  std::optional<std::vector<int32_t>> color = pastedColor(text);
  if (!color) return;
  bgColorStepperR->set_value((*color)[0]);
  bgColorStepperG->set_value((*color)[1]);
  bgColorStepperB->set_value((*color)[2]);
  updateBG();
  WeekEditorState::unsaved()->mark();
}

// Moves the selection and refreshes everything that depends on it; a change of 0 just refreshes.
// Stepping past an end wraps to the other end: with three songs, 2 + 1 gives 0 and 0 - 1 gives 2.
// With no songs only the sound plays.
void WeekEditorFreeplayState::changeSelection(int32_t change) {
  playMenuSound("scrollMenu", 0.4);
  const int32_t count = int32_t(WeekSongList::songs(*weekFile)->size());
  if (count == 0) return;
  curSelected += change;
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;
  for (size_t i = 0; i < iconArray.size(); ++i) iconArray[i]->set_alpha(int32_t(i) == curSelected ? 1 : 0.6);
  int32_t n = 0;
  for (auto& member : grpSongs->members) {
    if (auto* row = dynamic_cast<Alphabet*>(member.get())) {
      // Rows are placed relative to the selection, which is always 0: with song 2 selected, rows 0
      // to 3 get -2, -1, 0 and 1.
      row->targetY = n - curSelected;
      row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }
    ++n;
  }
  rt::Ref<rt::Array> entry = WeekSongList::entry(*weekFile, size_t(curSelected));
  RT_TRACE(rt::Value(entry).toString());
  iconInputText->set_text(WeekSongList::icon(rt::Value(entry)));
  const std::array<double, 3> color = WeekSongList::color(rt::Value(entry));
  bgColorStepperR->set_value(colorChannel(color[0]));
  bgColorStepperG->set_value(colorChannel(color[1]));
  bgColorStepperB->set_value(colorChannel(color[2]));
  // Must follow the three stepper assignments, or the previous song's colour would be written into
  // the newly selected entry.
  updateBG();
}

// Takes the steppers as the source, writes their channels into the selected song's colour array
// and paints the background to match. Nothing stores the entry again afterwards, so this relies on
// WeekSongList::entry() returning the week's own array. Marking the week unsaved is left to the
// callers, because selecting a song also passes through here.
void WeekEditorFreeplayState::updateBG() {
  if (!hasSongs()) return;
  rt::Ref<rt::Array> entry = WeekSongList::entry(*weekFile, size_t(curSelected));
  rt::Array& color = *entry->items[2].asArray();
  const int32_t r = colorChannel(bgColorStepperR->get_value());
  const int32_t g = colorChannel(bgColorStepperG->get_value());
  const int32_t b = colorChannel(bgColorStepperB->get_value());
  color.items[0] = rt::Value(r);
  color.items[1] = rt::Value(g);
  color.items[2] = rt::Value(b);
  bg->set_color(int32_t(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)));
}

// Events are told apart by id and by sender, so other widgets' changes are ignored. Item 1 of a
// song entry is its icon name and item 2 its colour. The name is stored exactly as typed, while
// the icon on screen is looked up through assetKey().
void WeekEditorFreeplayState::getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value&,
                                       rt::Ref<rt::Array>) {
  if (!sender || !hasSongs()) return;
  if (id == pixie::PxUIInputText::CHANGE_EVENT && sender.get() == iconInputText.get()) {
    rt::Ref<rt::Array> entry = WeekSongList::entry(*weekFile, size_t(curSelected));
    entry->items[1] = rt::Value(iconInputText->get_text());
    if (size_t(curSelected) < iconArray.size())
      iconArray[size_t(curSelected)]->changeIcon(WeekEditorState::assetKey(iconInputText->get_text()));
    WeekEditorState::unsaved()->mark();
  } else if (id == pixie::PxUINumericStepper::CHANGE_EVENT &&
             (sender.get() == bgColorStepperR.get() || sender.get() == bgColorStepperG.get() ||
              sender.get() == bgColorStepperB.get())) {
    updateBG();
    WeekEditorState::unsaved()->mark();
  }
}

void WeekEditorFreeplayState::update(double elapsed) {
  // A pending week replaces this screen before any key is handled. loadedWeek is cleared once the
  // new state holds the week; left set, it would make that state switch again on its first update.
  if (WeekEditorState::loadedWeek) {
    MusicBeatState::update(elapsed);
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    MusicBeatState::switchState(rt::make<WeekEditorFreeplayState>(WeekEditorState::loadedWeek));
    WeekEditorState::loadedWeek = nullptr;
    return;
  }
  // The colour steppers' fields type digits as the icon field types letters.
  if (!EditorKit::typingGuard({iconInputText})) {
    if (EditorKit::keyJustPressed(pixie::PxKey::ESCAPE)) WeekEditorState::leave(*this);
    if (Controls* controls = Controls::instance.get()) {
      if (controls->get_UI_UP_P()) changeSelection(-1);
      if (controls->get_UI_DOWN_P()) changeSelection(1);
    }
  }
  MusicBeatState::update(elapsed);
}

// The file dialog is shared between editor states, so its status line is cleared only if it is
// still this screen's; another state may have attached its own by now. The window-close guard
// taken in create() is given back here.
void WeekEditorFreeplayState::destroy() {
  if (WeekEditorState::fileDialog()->status == statusLine) WeekEditorState::fileDialog()->status = nullptr;
  WeekEditorState::unsaved()->releaseWindowClose(*this);
  MusicBeatState::destroy();
}

}  // namespace game

using game::WeekEditorFreeplayState;

// Registers fields and methods by name with the runtime. Default arguments are repeated here
// because a C++ member pointer doesn't carry them: changeSelection gets 0, and the constructor an
// empty value.
RT_REFLECT(WeekEditorFreeplayState, "states.editors.WeekEditorFreeplayState") {
  c.field("weekFile", &WeekEditorFreeplayState::weekFile)
      .field("bg", &WeekEditorFreeplayState::bg)
      .field("grpSongs", &WeekEditorFreeplayState::grpSongs)
      .field("iconArray", &WeekEditorFreeplayState::iconArray)
      .field("curSelected", &WeekEditorFreeplayState::curSelected)
      .field("UI_box", &WeekEditorFreeplayState::UI_box)
      .field("blockPressWhileTypingOn", &WeekEditorFreeplayState::blockPressWhileTypingOn)
      .field("bgColorStepperR", &WeekEditorFreeplayState::bgColorStepperR)
      .field("bgColorStepperG", &WeekEditorFreeplayState::bgColorStepperG)
      .field("bgColorStepperB", &WeekEditorFreeplayState::bgColorStepperB)
      .field("iconInputText", &WeekEditorFreeplayState::iconInputText)
      .field("hideFreeplayCheckbox", &WeekEditorFreeplayState::hideFreeplayCheckbox)
      .field("statusLine", &WeekEditorFreeplayState::statusLine)
      .method("create", &WeekEditorFreeplayState::create)
      .method("update", &WeekEditorFreeplayState::update)
      .method("addEditorBox", &WeekEditorFreeplayState::addEditorBox)
      .method("addFreeplayUI", &WeekEditorFreeplayState::addFreeplayUI)
      .method("changeSelection", &WeekEditorFreeplayState::changeSelection, {rt::Value(0)})
      .method("updateBG", &WeekEditorFreeplayState::updateBG)
      .method("copyColor", &WeekEditorFreeplayState::copyColor)
      .method("pasteColor", &WeekEditorFreeplayState::pasteColor)
      .constructor<rt::Ref<rt::Record>>({rt::Value()});
}
