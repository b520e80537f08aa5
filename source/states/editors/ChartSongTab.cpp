/*
 * Builds the tab for whole-song settings and runs its buttons: saving and loading go to the
 * editor's other parts, and actions that discard work first pass through a prompt. Drop-down names
 * are gathered from text lists and mod folders, and each drop-down keeps its own list of what it
 * shows. A choice arrives as an index into that list, is turned back into a name and is written
 * straight into the chart. addSongUI fills these lists, so it has to run before any choice is
 * handled.
 */
#include "source/states/editors/ChartSongTab.h"

#include <algorithm>
#include <initializer_list>

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Conductor.h"
#include "source/backend/KelvoCamera.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/substates/Prompt.h"

namespace game {

ChartSongTab::ChartSongTab(ChartingState& editor) : ed(editor) {}
ChartSongTab::~ChartSongTab() = default;

using rt::StringTools;
using rt::Value;

// Listed names come first in their own order, then file names without their ending that are not
// there yet. With dropDead on, hero.json adds "hero" and hero-dead.json adds nothing. The fallback
// is used only when both sources give no name.
std::vector<std::string> ChartSongTab::nameList(const std::vector<std::string>& listed,
                                                const std::vector<std::vector<std::string>>& folderFiles,
                                                bool dropDead, const std::string& fallback) {
  std::vector<std::string> names, seen;
  auto isSeen = [&seen](const std::string& n) { return std::find(seen.begin(), seen.end(), n) != seen.end(); };
  for (const std::string& line : listed) {
    if (StringTools::trim(line).empty()) continue;
    names.push_back(line);
    seen.push_back(line);
  }
  for (const std::vector<std::string>& files : folderFiles)
    for (const std::string& file : files) {
      if (file.size() < 5 || !StringTools::endsWith(file, ".json")) continue;
      const std::string name = file.substr(0, file.size() - 5);
      if (StringTools::trim(name).empty() || (dropDead && StringTools::endsWith(name, "-dead")) || isSeen(name))
        continue;
      seen.push_back(name);
      names.push_back(name);
    }
  if (names.empty() && !fallback.empty()) names.push_back(fallback);
  return names;
}

// Returns one list per folder that exists, in search order: the mods folder, the current mod, the
// shared assets, then the global mods. The order matters to nameList, which keeps the first of
// equal names.
std::vector<std::vector<std::string>> ChartSongTab::folderFiles(const std::string& sub) {
  std::vector<std::string> folders{Paths::mods(sub), Paths::mods(Mods::currentModDirectory + "/" + sub),
                                   Paths::getSharedPath(sub)};
  if (rt::Ref<rt::Array> global = Mods::getGlobalMods())
    for (const Value& m : global->items) folders.push_back(Paths::mods(m.toString() + "/" + sub));
  std::vector<std::vector<std::string>> out;
  for (const std::string& folder : folders) {
    if (!rt::FileSystem::isDirectory(folder)) continue;
    std::vector<std::string> files;
    // Name and folder are joined as they stand, so sub has to end with a slash, as "characters/"
    // does.
    for (const std::string& name : rt::FileSystem::readDirectory(folder))
      if (!rt::FileSystem::isDirectory(folder + name)) files.push_back(name);
    out.push_back(std::move(files));
  }
  return out;
}

// Makes sure the chart's value can be selected. Names [a, b] with "c" held give [c, a, b]; with
// "b" held they come back unchanged. The extra first entry moves the others up by one, so an id
// must be looked up in this result and not in names.
std::vector<std::string> ChartSongTab::namesShowing(const std::vector<std::string>& names, const Value& held) {
  const std::string name = held.isString() ? held.asString() : std::string();
  if (!StringTools::trim(name).empty() && std::find(names.begin(), names.end(), name) != names.end()) return names;
  std::vector<std::string> out;
  out.reserve(names.size() + 1);
  out.push_back(StringTools::trim(name).empty() ? std::string(NOTHING_HELD) : name);
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

// The action runs only if the prompt is accepted. Updates of the editor are switched off before
// the prompt opens, so that it does not run on underneath.
void ChartSongTab::confirm(std::function<void()> action) {
  rt::Ref<rt::Function> ok = EditorKit::action(std::move(action));
  ed.persistentUpdate = false;
  ed.openSubState(rt::make<Prompt>(PROMPT_TEXT, 0, ok, nullptr, ed.ignoreWarnings));
}

// The order matters: the song name is taken from the title field first, because the loading steps
// after it work from the editor's state, and the waveform is redrawn once the new audio is in. The
// report counts as an error when no instrumental was found.
void ChartSongTab::reloadAudio() {
  ed.currentSongName = Paths::formatToSongPath(ed.UI_songTitle ? ed.UI_songTitle->get_text() : std::string());
  ed.loading.updateJsonData();
  ed.loading.loadSong();
  ed.waveform.updateWaveform();
  if (ed.statusLine) ed.statusLine->show(ed.loading.audioReport(), !ed.loading.instFound);
}

void ChartSongTab::reloadJson() {
  // The song's name is read when the prompt is accepted, not when the button is pressed.
  confirm([this] { ed.loading.loadJson(StringTools::toLowerCase(ed._song.get("song").toString())); });
}

void ChartSongTab::loadAutosave() {
  confirm([this] { ed.saving.loadAutosave(); });
}

void ChartSongTab::loadEvents() {
  // The file's events replace the chart's whole: events placed since the
  // chart was saved are asked about first, as a reload of the chart asks.
  const Value events = ed._song.get("events");
  // Asks only when there is both a file to read and something to lose. Without a file the call
  // goes straight through, so that loadEvents can say on the status line that there is none.
  if (ed.saving.eventsFileFound() && events.isArray() && events.length() > 0) confirm([this] { ed.saving.loadEvents(); });
  else ed.saving.loadEvents();
}

void ChartSongTab::clearEvents() {
  confirm([this] { ed.placement.clearEvents(); });
}

void ChartSongTab::clearNotes() {
  confirm([this] { ed.loading.clearSong(); });
}

namespace {
// The entry of a list at a drop-down id (the index as decimal text); null when it names none.
const std::string* entryAt(const std::vector<std::string>& list, const std::string& id) {
  // At most nine digits are let through: 999999999 fits an unsigned long, so stoul can neither
  // overflow nor meet text it cannot read.
  if (id.empty() || id.size() > 9 || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return nullptr;
  const size_t i = std::stoul(id);
  // The pointer leads into the caller's list and holds only until that list changes.
  return i < list.size() ? &list[i] : nullptr;
}
// The entry at the id of what a drop-down lists for names: null when it names
// none, or when it is the first entry that says the chart holds nothing
// (choosing it keeps it so).
const std::string* chosenEntry(const std::vector<std::string>& shown, const std::vector<std::string>& names,
                               const std::string& id) {
  const std::string* name = entryAt(shown, id);
  // The longer list shows that an entry was put in front. If three names are shown as four entries
  // and the first is the placeholder, id "0" gives null and id "1" gives the first name.
  if (name && name == &shown.front() && shown.size() > names.size() && *name == ChartSongTab::NOTHING_HELD)
    return nullptr;
  return name;
}
}  // namespace

// Each character member has its own shown list, because the entry put in front can differ between
// them; a member other than player1 or player2 uses the gfVersion list. An id that names nothing
// leaves the chart alone.
void ChartSongTab::chooseCharacter(const char* member, const std::string& id) {
  const std::string m = member;
  const std::vector<std::string>& list = m == "player1" ? player1Names : m == "player2" ? player2Names : gfVersionNames;
  const std::string* name = chosenEntry(list, characterList, id);
  if (!name) return;
  ed._song.set(member, Value(*name));
  // Comes after the chart is changed and before the heads are redrawn, so that both steps work
  // from the new name.
  ed.loading.updateJsonData();
  ed.grid.updateHeads();
}

// Only the chart's value changes here; unlike a character, a stage has no heads on the grid to
// refresh.
void ChartSongTab::chooseStage(const std::string& id) {
  if (const std::string* name = chosenEntry(stageNames, stageList, id)) ed._song.set("stage", Value(*name));
}

// Has to treat blank and non-text values just as namesShowing does: the label returned here is the
// one selected in the list made there, and it must be found in it.
std::string ChartSongTab::shownName(const char* member) const {
  const Value held = ed._song.get(member);
  const std::string name = held.isString() ? held.asString() : std::string();
  return StringTools::trim(name).empty() ? std::string(NOTHING_HELD) : name;
}

// Creates the widgets from the chart's present values, fills the name lists and adds everything to
// the tab box. The button and list actions hold this object's address, so it has to outlive the
// widgets.
void ChartSongTab::addSongUI() {
  using namespace pixie;
  auto tab = EditorKit::page(ed.UI_box, "Song");
  ed.UI_songTitle = rt::make<PxUIInputText>(10, 10, 70, ed._song.get("song").toString(), 8);
  // Taken from the field and not from the chart, so it is the text as the field holds it.
  ed.shownTitle = ed.UI_songTitle->get_text();
  ed.blockPressWhileTypingOn.push_back(ed.UI_songTitle);

  check_voices = rt::make<PxUICheckBox>(10, 25, Value(), Value(), "Has voice track", 100);
  check_voices->set_checked(ed._song.get("needsVoices").toBool());
  // Written to the chart at once on each click, without going through a named widget event.
  check_voices->callback = EditorKit::action([this] { ed._song.set("needsVoices", Value(check_voices->get_checked())); });

  auto save = EditorKit::button(110, 8, "Save", [this] { ed.saving.saveLevel(); });
  auto reloadAudioButton = EditorKit::button(200, 8, "Reload Audio", [this] { reloadAudio(); });
  auto reloadJsonButton = EditorKit::button(200, 38, "Reload JSON", [this] { reloadJson(); });
  auto autosaveButton = EditorKit::button(200, 68, "Load Autosave", [this] { loadAutosave(); });
  auto loadEventsButton = EditorKit::button(200, 98, "Load Events", [this] { loadEvents(); });
  auto saveEventsButton = EditorKit::button(110, 38, "Save Events", [this] { ed.saving.saveEvents(); });
  auto red = [](rt::Ref<PxButton> b) {
    b->set_color(int32_t(0xFFFF0000));
    if (PxText* t = b->textLabel()) t->set_color(int32_t(0xFFFFFFFF));
    return b;
  };
  auto clearEventsButton = red(EditorKit::button(320, 310, "Clear events", [this] { clearEvents(); }));
  auto clearNotesButton = red(EditorKit::button(320, 340, "Clear notes", [this] { clearNotes(); }));

  stepperBPM = rt::make<PxUINumericStepper>(10, 70, 1, 1, BPM_MIN, BPM_MAX, 3);
  // The tempo shown is the Conductor's current one, whereas the speed below comes from the chart.
  stepperBPM->set_value(Conductor::get_bpm());
  stepperBPM->name = "song_bpm";
  stepperSpeed = rt::make<PxUINumericStepper>(10, 105, 0.1, 1, SPEED_MIN, SPEED_MAX, 2);
  stepperSpeed->set_value(ed._song.get("speed").toFloat());
  stepperSpeed->name = "song_speed";
  ed.blockPressWhileTypingOnStepper.push_back(stepperBPM);
  ed.blockPressWhileTypingOnStepper.push_back(stepperSpeed);

  // Names ending in "-dead" are left out for characters but not for stages. Characters get no
  // fallback, so their list may be empty; the stage list always has at least "stage".
  characterList = nameList(Mods::mergeAllTextsNamed("data/characterList.txt", Paths::getSharedPath()),
                           folderFiles("characters/"), true, "");
  stageList = nameList(Mods::mergeAllTextsNamed("data/stageList.txt", Paths::getSharedPath()), folderFiles("stages/"),
                       false, "stage");
  auto dropDown = [this](double x, double y, const std::vector<std::string>& names, const std::string& shown,
                         std::function<void(const std::string&)> chosen) {
    // The ids are the positions in the names given here, as text. The chosen function is moved
    // into the callback, which passes it an empty id when it is called without arguments.
    auto d = rt::make<PxUIDropDownMenu>(x, y, PxUIDropDownMenu::makeStrIdLabelArray(names, true),
                                        rt::fn([chosen = std::move(chosen)](rt::Args a) -> Value {
                                          chosen(a.empty() ? std::string() : a[0].toString());
                                          return {};
                                        }));
    d->set_selectedLabel(shown);
    ed.blockPressWhileScrolling.push_back(d);
    return d;
  };
  // Each list shows what the chart holds, first in the list when the names lack it.
  auto showing = [this](std::vector<std::string>& shown, const std::vector<std::string>& names, const char* member) {
    // The list is kept in the member as well as returned: chooseCharacter and chooseStage look the
    // chosen id up in it later, so it must stay exactly what the drop-down was built from.
    shown = namesShowing(names, ed._song.get(member));
    return shown;
  };
  player1DropDown = dropDown(10, 150, showing(player1Names, characterList, "player1"), shownName("player1"),
                             [this](const std::string& id) { chooseCharacter("player1", id); });
  gfVersionDropDown = dropDown(10, 190, showing(gfVersionNames, characterList, "gfVersion"), shownName("gfVersion"),
                               [this](const std::string& id) { chooseCharacter("gfVersion", id); });
  player2DropDown = dropDown(10, 230, showing(player2Names, characterList, "player2"), shownName("player2"),
                             [this](const std::string& id) { chooseCharacter("player2", id); });
  ed.stageDropDown = dropDown(150, 150, showing(stageNames, stageList, "stage"), shownName("stage"),
                              [this](const std::string& id) { chooseStage(id); });

  for (const rt::Ref<PxSprite>& w : std::initializer_list<rt::Ref<PxSprite>>{
           ed.UI_songTitle, check_voices, clearEventsButton, clearNotesButton, save, saveEventsButton,
           reloadAudioButton, reloadJsonButton, autosaveButton, loadEventsButton, stepperBPM, stepperSpeed})
    tab->add(w);
  struct Label {
    double x, y;
    const char* text;
  };
  static const Label labels[] = {{10, 55, "Song BPM:"},   {110, 55, "Song Offset:"}, {10, 90, "Song Speed:"},
                                 {10, 215, "Opponent:"},  {10, 175, "Partner:"},     {10, 135, "Daruverod:"},
                                 {150, 135, "Stage:"}};
  for (const Label& l : labels) tab->add(EditorKit::label(l.x, l.y, l.text));
  // Added after all other widgets and from the lowest of the left column upward, since later
  // members are drawn on top: an opened list then covers the widgets and drop-downs below it.
  for (const rt::Ref<PxUIDropDownMenu>& d : {player2DropDown, gfVersionDropDown, player1DropDown, ed.stageDropDown})
    tab->add(d);
  ed.UI_box->addGroup(tab);

  // The screen camera follows the camera point at once.
  if (auto camera = ed.initKelvoCamera()) camera->follow(ed.camPos, PxCameraFollowStyle::LOCKON(), 999);
}

}  // namespace game
