/*
 * Lists the editors and opens the chosen one, with a mod folder picked beside it. create() builds
 * the rows and restores the folder, update() turns input into changeSelection(), changeDirectory()
 * and openRow(), and leaveEditor() brings an editor back here. The folder choice is kept in three
 * places that remember() and changeDirectory() keep in step: Mods::currentModDirectory, the static
 * `chosenDirectory`, which outlives each menu instance, and the save.
 */
#include "source/states/editors/MasterEditorMenu.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxSave.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/states/FreeplayState.h"
#include "source/states/LoadingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/MenuPlaceholderState.h"
#include "source/states/MenuTargets.h"
#include "source/substates/MenuSound.h"

namespace game {

using pixie::PxG;

// Null means nothing has been chosen yet in this run, which is what lets create() consult the
// save. An empty string is a real choice: no mod folder.
rt::Value MasterEditorMenu::chosenDirectory;

namespace {
// Builders for the constructor arguments of the rows' states, called only when a row is opened.
// noWeek() passes one null argument, which is not the same as none()'s empty list.
std::vector<rt::Value> none() { return {}; }
std::vector<rt::Value> characterArgs() { return {rt::Value("bf"), rt::Value(false)}; }
std::vector<rt::Value> noWeek() { return {rt::Value()}; }
}  // namespace

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. A row's position here is the index that openRow() takes, and the constructor fills
// `options` in the same order.
const std::vector<MasterEditorMenu::Row>& MasterEditorMenu::rows() {
  static const std::vector<Row> list = {
      {"Chart Editor", "states.editors.ChartingState", none, true},
      {"Character Editor", "states.editors.CharacterEditorState", characterArgs, true},
      {"Week Editor", "states.editors.WeekEditorState", noWeek, false},
      {"Menu Character Editor", "states.editors.MenuCharacterEditorState", none, false},
      {"Dialogue Editor", "states.editors.DialogueEditorState", none, true},
      {"Dialogue Portrait Editor", "states.editors.DialogueCharacterEditorState", none, true},
      {"Note Splash Debug", "states.editors.NoteSplashDebugState", none, false},
  };
  return list;
}

MasterEditorMenu::MasterEditorMenu() {
  curSelected = 0;
  directories = rt::make<rt::Array>();
  // Entry 0 is null and stands for no mod folder; create() appends the real folders after it,
  // which is why the searches below start at 1.
  directories->push(rt::Value());
  options = rt::make<rt::Array>();
  for (const Row& row : rows()) options->push(rt::Value(row.label));
}

void MasterEditorMenu::create() {
  set_bgColor(int32_t(0xFF000000));
  DiscordClient::changePresence(std::string("Editors Main Menu"), std::nullopt);

  auto bg = rt::make<pixie::PxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->scrollFactor->set(0, 0);
  bg->set_color(int32_t(0xFF353535));
  add(bg);

  grpTexts = rt::make<pixie::PxTypedGroup>();
  add(grpTexts);
  for (size_t i = 0; i < options->size(); ++i) {
    auto row = rt::make<Alphabet>(90, 320, options->items[i].toString(), true);
    row->isMenuItem = true;
    row->targetY = int32_t(i);
    grpTexts->add(row);
    // Snapping comes after `targetY` is set, so that the row starts at the place of its own
    // target.
    row->snapToPosition();
  }

  auto bar = rt::make<pixie::PxSprite>(0, PxG::height - 42);
  bar->makeGraphic(PxG::width, 42, int32_t(0xFF000000));
  bar->set_alpha(0.6);
  add(bar);

  directoryTxt = rt::make<pixie::PxText>(bar->x, bar->y + 4, PxG::width, "", 32);
  directoryTxt->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"),
                          pixie::PxTextBorderStyle::NONE);
  directoryTxt->scrollFactor->set(0, 0);
  add(directoryTxt);

  for (const std::string& folder : Mods::getModDirectories()) directories->push(rt::Value(folder));
  // After a restart the choice comes from the save.
  if (chosenDirectory.isNull() && PxG::save && PxG::save->data) {
    const rt::Value saved = PxG::save->data->get(SAVE_KEY);
    if (saved.isString()) chosenDirectory = saved;
  }
  // The folder chosen before (or none) wins over the one in force, which the
  // main menu resets to the first mod; a folder no longer listed leaves the
  // one in force to decide.
  const bool keep = chosenDirectory.isString() &&
                    (chosenDirectory.asString().empty() || listed(chosenDirectory.asString()));
  // An empty remembered choice is kept as it is and matches no named folder, so the loop leaves
  // `curDirectory` alone. A remembered name that is gone from the list falls back to the folder in
  // force.
  const std::string wanted = keep ? chosenDirectory.asString() : Mods::currentModDirectory;
  for (size_t i = 1; i < directories->size(); ++i)
    if (directories->items[i].toString() == wanted) {
      curDirectory = int32_t(i);
      break;
    }

  // Called with no change, to write the label and put the restored folder in force. It has to
  // follow the creation of `directoryTxt` and the search for `curDirectory`.
  changeDirectory();
  changeSelection();
  if (PxG::mouse) PxG::mouse->set_visible(false);
  MusicBeatState::create();
}

bool MasterEditorMenu::listed(const std::string& folder) const {
  for (size_t i = 1; i < directories->size(); ++i)
    if (directories->items[i].toString() == folder) return true;
  return false;
}

// Moves the selection and wraps at both ends: with 7 rows, -1 from row 0 gives row 6, and +1 from
// row 6 gives row 0. A step past either end lands on the opposite end, however large it is.
void MasterEditorMenu::changeSelection(int32_t change) {
  playMenuSound("scrollMenu", 0.4);
  const int32_t count = int32_t(options->size());
  curSelected += change;
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;
}

void MasterEditorMenu::changeDirectory(int32_t change) {
  playMenuSound("scrollMenu", 0.4);
  const int32_t count = int32_t(directories->size());
  curDirectory += change;
  if (curDirectory < 0) curDirectory = count - 1;
  if (curDirectory >= count) curDirectory = 0;
  // Must come before the assignment below, so that a chosen folder has the last word. For entry 0
  // nothing is assigned afterwards, and what this call leaves in force is what gets remembered.
  WeekData::setDirectoryFromWeek();
  const rt::Value& chosen = directories->items[size_t(curDirectory)];
  std::string shown;
  if (chosen.isNull() || chosen.toString().empty()) {
    shown = "< No Mod Directory Loaded >";
  } else {
    Mods::currentModDirectory = chosen.toString();
    shown = "< Loaded Mod Directory: " + chosen.toString() + " >";
  }
  if (directoryTxt) directoryTxt->set_text(rt::StringTools::toUpperCase(shown));
  remember(Mods::currentModDirectory);
}

// Updates the static first, so the choice holds for this run even when there is no save to write
// to.
void MasterEditorMenu::remember(const std::string& folder) {
  chosenDirectory = rt::Value(folder);
  if (!PxG::save || !PxG::save->data) return;
  const rt::Value was = PxG::save->data->get(SAVE_KEY);
  // Avoids flushing the save when the folder is unchanged, as when the menu is merely opened
  // again.
  if (was.isString() && was.asString() == folder) return;
  PxG::save->data->set(SAVE_KEY, chosenDirectory);
  PxG::save->flush();
}

// Opens a row's editor; an index outside the table is ignored. A class that MenuTargets does not
// know gets a placeholder screen with the row's label, whose exit builds a new menu at the time of
// leaving.
void MasterEditorMenu::openRow(int32_t index) {
  if (index < 0 || index >= int32_t(rows().size())) return;
  const Row& row = rows()[size_t(index)];
  rt::Ref<pixie::PxState> next;
  if (MenuTargets::has(row.className)) {
    next = MenuTargets::make(row.className, row.label, row.args());
  } else {
    auto standIn = rt::make<MenuPlaceholderState>(row.label);
    standIn->leaveTo = [] { return rt::Ref<pixie::PxState>(rt::make<MasterEditorMenu>()); };
    next = standIn;
  }
  if (row.throughLoading) next = LoadingState::getNextState(next, false);
  MusicBeatState::switchState(next);
}

// Static, so an editor can call it without holding a menu. The folder is remembered before the new
// menu is made because create() chooses its entry from `chosenDirectory`. The theme is started
// afresh since update() set the music's volume to 0 when the row was opened.
void MasterEditorMenu::leaveEditor() {
  // The folder the editor worked in stays the choice.
  remember(Mods::currentModDirectory);
  MusicBeatState::switchState(rt::make<MasterEditorMenu>());
  if (PxG::sound) PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")), 1, true);
}

void MasterEditorMenu::update(double elapsed) {
  if (Controls* controls = Controls::instance.get()) {
    if (controls->get_UI_UP_P()) changeSelection(-1);
    if (controls->get_UI_DOWN_P()) changeSelection(1);
    if (controls->get_UI_LEFT_P()) changeDirectory(-1);
    if (controls->get_UI_RIGHT_P()) changeDirectory(1);
    if (controls->get_BACK()) MusicBeatState::switchState(rt::make<MainMenuState>());
    if (controls->get_ACCEPT()) {
      openRow(curSelected);
      if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
      FreeplayState::destroyFreeplayVocals();
    }
  }
  int32_t n = 0;
  for (auto& member : grpTexts->members) {
    if (auto* row = dynamic_cast<Alphabet*>(member.get())) {
      // Targets are distances from the selected row: with row 2 selected, rows 0 to 6 get -2 to 4,
      // and only the one at 0 is fully opaque. `n` also counts members that are not Alphabet rows,
      // so it stays equal to the member's index.
      row->targetY = n - curSelected;
      row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }
    ++n;
  }
  MusicBeatState::update(elapsed);
}

}  // namespace game

using game::MasterEditorMenu;

RT_REFLECT(MasterEditorMenu, "states.editors.MasterEditorMenu") {
  c.field("options", &MasterEditorMenu::options)
      .field("grpTexts", &MasterEditorMenu::grpTexts)
      .field("directories", &MasterEditorMenu::directories)
      .field("curSelected", &MasterEditorMenu::curSelected)
      .field("curDirectory", &MasterEditorMenu::curDirectory)
      .field("directoryTxt", &MasterEditorMenu::directoryTxt)
      .method("create", &MasterEditorMenu::create)
      .method("update", &MasterEditorMenu::update)
      .method("changeSelection", &MasterEditorMenu::changeSelection, {rt::Value(0)})
      .method("changeDirectory", &MasterEditorMenu::changeDirectory, {rt::Value(0)})
      .method("openRow", &MasterEditorMenu::openRow)
      .staticMethod("leaveEditor", &MasterEditorMenu::leaveEditor)
      .staticField("chosenDirectory", &MasterEditorMenu::chosenDirectory)
      .staticMethod("remember", &MasterEditorMenu::remember)
      .constructor<>();
}
