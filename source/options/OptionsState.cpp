/*
 * Drives the options root menu from one list of labels: the constructor fills it, create() draws
 * an entry per label, and openSelectedSubstate() picks the page by comparing the same strings.
 * update() turns input into selection moves, page openings or leave(). The selection and
 * onPlayState are static, so they outlive the state object. saveSettings() runs on entry and after
 * each page closes, and the saveFailed flag it sets decides whether destroy() may reload the
 * preferences.
 */
#include "source/options/OptionsState.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "prism/media/Sound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/util/PxAxes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/backend/StageData.h"
#include "source/objects/PlayStateLink.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/OptionsKit.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/VisualsUISubState.h"
#include "source/states/LoadingState.h"
#include "source/states/MenuTargets.h"

namespace game {

using pixie::PxG;

rt::Ref<pixie::PxSprite> OptionsState::menuBG;
// Kept across instances: coming back from the calibration screen, which replaces this state, the
// menu opens on the entry that was left.
int32_t OptionsState::curSelected = 0;
// Also read by VisualsUISubState::destroy(), which restarts the menu theme only while this is
// false.
bool OptionsState::onPlayState = false;

OptionsState::OptionsState() {
  options = rt::make<rt::Array>();
  // These texts double as keys: a label changed here must be changed in openSelectedSubstate()
  // too, or its entry opens nothing.
  for (const char* label : {"Note Colors", "Controls", "Adjust Delay and Combo", "Graphics", "Visuals and UI", "Gameplay"})
    options->push(rt::Value(label));
}

void OptionsState::create() {
  DiscordClient::changePresence(std::string("Options Menu"));
  add(OptionsKit::backdrop(int32_t(0xFFEA71FD)));

  grpOptions = rt::make<pixie::PxTypedGroup>();
  add(grpOptions);
  const double count = double(options->items.size());
  for (size_t i = 0; i < options->items.size(); ++i) {
    auto entry = rt::make<Alphabet>(0, 0, options->items[i].toString(), true);
    entry->screenCenter();
    // Spreads the entries 100 px apart around the screen's middle. With six entries, count / 2 is
    // 3, so the first is moved by -300 + 50 = -250 and the last by 200 + 50 = 250.
    entry->set_y(entry->y + 100 * (double(i) - count / 2) + 50);
    grpOptions->add(entry);
  }
  selectorLeft = rt::make<Alphabet>(0, 0, ">", true);
  add(selectorLeft);
  selectorRight = rt::make<Alphabet>(0, 0, "<", true);
  add(selectorRight);

  // Needs the group and both markers to exist already, as it places the markers beside the
  // selected entry. The step of 0 keeps the remembered selection, and the scroll sound plays on
  // entry as well.
  changeSelection();
  saveSettings();
  MusicBeatState::create();
}

// Returns true when the save worked. The notice is built at the first failure only; later calls
// just show or hide it, so a save that succeeds afterwards takes it off the screen again.
bool OptionsState::saveSettings() {
  saveFailed = !ClientPrefs::saveSettings();
  if (saveFailed) RT_TRACE(std::string(SAVE_FAILED) + " The changes stay for this run only.");
  if (saveFailed && !saveFailedText) {
    saveFailedText = rt::make<pixie::PxText>(0, PxG::height - 48, PxG::width, SAVE_FAILED, 24);
    saveFailedText->setFormat(Paths::font("arcade.ttf"), 24, int32_t(0xFFFF4040), std::string("center"),
                              pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    saveFailedText->scrollFactor->set(0, 0);
    add(saveFailedText);
  }
  if (saveFailedText) saveFailedText->visible = saveFailed;
  return !saveFailed;
}

// Moves the selection and wraps at both ends: with six entries, 5 + 1 becomes 0 and 0 - 1 becomes
// 5. Any overshoot lands on the first or last entry, whatever its size. With an empty list a step
// of -1 leaves -1, which is why update() checks the range before it opens an entry.
void OptionsState::changeSelection(int32_t change) {
  const int32_t n = int32_t(options->items.size());
  curSelected += change;
  if (curSelected < 0) curSelected = n - 1;
  if (curSelected >= n) curSelected = 0;
  int32_t k = 0;
  for (const auto& member : grpOptions->members) {
    auto* entry = dynamic_cast<Alphabet*>(member.get());
    if (!entry) continue;
    // targetY is the distance from the selected entry, 0 for the selection itself. k advances only
    // for Alphabet members, so another kind of member in the group does not shift the count.
    entry->targetY = k++ - curSelected;
    entry->set_alpha(0.6);
    if (entry->targetY == 0) {
      entry->set_alpha(1);
      selectorLeft->setPosition(entry->x - 63, entry->y);
      selectorRight->setPosition(entry->x + entry->get_width() + 15, entry->y);
    }
  }
  OptionsKit::sound("scrollMenu");
}

// An unknown label leaves `page` null and nothing opens. The calibration screen returns early
// because it is a full state, not a substate to lay over this menu.
void OptionsState::openSelectedSubstate(const std::string& label) {
  rt::Ref<pixie::PxSubState> page;
  if (label == "Note Colors") {
    page = rt::make<NotesSubState>();
  } else if (label == "Controls") {
    page = rt::make<ControlsSubState>();
  } else if (label == "Adjust Delay and Combo") {
    return MusicBeatState::switchState(rt::make<NoteOffsetState>());
  } else if (label == "Graphics") {
    page = rt::make<GraphicsSettingsSubState>();
  } else if (label == "Visuals and UI") {
    page = rt::make<VisualsUISubState>();
  } else if (label == "Gameplay") {
    page = rt::make<GameplaySettingsSubState>();
  }
  if (page) openSubState(page);
}

// Up and down are tested separately, so both in one frame cancel out. Back wins over accept, so no
// page is opened in the frame that leaves the menu.
void OptionsState::update(double elapsed) {
  MusicBeatState::update(elapsed);
  Controls* controls = Controls::instance.get();
  if (!controls) return;
  if (controls->get_UI_UP_P()) changeSelection(-1);
  if (controls->get_UI_DOWN_P()) changeSelection(1);
  if (controls->get_BACK()) {
    OptionsKit::sound("cancelMenu");
    leave();
  } else if (controls->get_ACCEPT()) {
    const int32_t n = int32_t(options->items.size());
    if (curSelected >= 0 && curSelected < n) openSelectedSubstate(options->items[size_t(curSelected)].toString());
  }
}

void OptionsState::leave() {
  if (onPlayState) {
    StageData::loadDirectory(PlayStateLink::SONG);
    MusicBeatState::switchState(LoadingState::getNextState(MenuTargets::make("states.PlayState", "song"), false));
    // The music is silenced, not stopped, on the way back into the song.
    if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
    return;
  }
  MusicBeatState::switchState(MenuTargets::make("states.MainMenuState", "main menu"));
}

void OptionsState::closeSubState() {
  // The screen fades come and go as substates too; only a page's close saves.
  const bool page = subState && !subState->as<CustomFadeTransition>();
  // `page` is worked out before this call, since subState need not point to the closing page
  // afterwards. With no substate it is false and nothing is saved.
  MusicBeatState::closeSubState();
  if (!page) return;
  saveSettings();
  DiscordClient::changePresence(std::string("Options Menu"));
}

// saveFailed holds the result of the latest save only, so one good save after a failure makes the
// reload happen again.
void OptionsState::destroy() {
  // After a failed save the disk holds older values than the player chose.
  if (!saveFailed) ClientPrefs::loadPrefs();
  MusicBeatState::destroy();
}

}  // namespace game

using game::OptionsState;

// The default of 0 for changeSelection is repeated here because a member pointer does not carry
// C++ default arguments.
RT_REFLECT(OptionsState, "options.OptionsState") {
  c.staticField("menuBG", &OptionsState::menuBG)
      .staticField("curSelected", &OptionsState::curSelected)
      .staticField("onPlayState", &OptionsState::onPlayState)
      .field("options", &OptionsState::options)
      .field("grpOptions", &OptionsState::grpOptions)
      .field("selectorLeft", &OptionsState::selectorLeft)
      .field("selectorRight", &OptionsState::selectorRight)
      .field("saveFailed", &OptionsState::saveFailed)
      .field("saveFailedText", &OptionsState::saveFailedText)
      .method("create", &OptionsState::create)
      .method("update", &OptionsState::update)
      .method("changeSelection", &OptionsState::changeSelection, {rt::Value(0)})
      .method("openSelectedSubstate", &OptionsState::openSelectedSubstate)
      .method("closeSubState", &OptionsState::closeSubState)
      .method("destroy", &OptionsState::destroy)
      .method("saveSettings", &OptionsState::saveSettings)
      .constructor<>();
}
