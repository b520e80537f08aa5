/*
 * Fills an options page with the rows for looks and interface, and applies some of them at once
 * through onChange handlers. The constructor adds the rows to the deferred base menu and then has
 * the page built. A row of note receptors waits above the screen; changeSelection() slides it in
 * while the note skin row is selected, and onChangeNoteSkin() redraws it. destroy() ends the
 * running tweens and brings back the menu theme if the pause song row replaced or muted it.
 */
#include "source/options/VisualsUISubState.h"

#include <algorithm>
#include <cmath>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "prism/media/Sound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/misc/VarTween.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/debug/FPSCounter.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"
#include "source/options/OptionsState.h"

namespace game {

using pixie::PxG;

namespace {

// Wraps the strings as a choice list for an option row, in the given order.
rt::Ref<rt::Array> texts(const std::vector<std::string>& items) {
  auto a = rt::make<rt::Array>();
  for (const std::string& s : items) a->push(rt::Value(s));
  return a;
}

}  // namespace

// The base is constructed with Deferred, so the page is built by the explicit buildPage() call
// below, once the rows are there.
VisualsUISubState::VisualsUISubState() : BaseOptionsMenu(Deferred{}) {
  title = "Visuals and UI";
  rpcTitle = "Visuals & UI Settings Menu";

  notes = rt::make<pixie::PxTypedGroup>();
  const int32_t laneCount = Note::laneCount();
  for (int32_t i = 0; i < laneCount; ++i) {
    // Shares 560 px among the lanes: four lanes stand 140 px apart, at x 370, 510, 650 and 790.
    // The 560.0 keeps the division from being cut to a whole number. The y of -200 is the resting
    // place that changeSelection() sends them back to.
    auto receptor = rt::make<StrumNote>(370 + (560.0 / laneCount) * i, -200.0, i, 0);
    receptor->centerOffsets();
    receptor->centerOrigin();
    receptor->playAnim("static");
    notes->add(receptor);
  }

  // Returns the new option, so that a caller can attach onChange or set its range.
  auto row = [this](const char* label, const char* description, const char* variable, const char* type = "bool",
                    rt::Ref<rt::Array> choices = nullptr) {
    return addOption(rt::make<Option>(label, description, variable, type, choices));
  };
  // Adds a row for the skins listed in the text files of that name, or returns null without a row
  // when they list none. `pref` refers to the live preference: a skin that is no longer listed is
  // replaced there by the fallback, which is also put first among the choices.
  auto skinRow = [&](const char* list, std::string& pref, const std::string& fallback, const char* label,
                     const char* description, const char* variable) -> rt::Ref<Option> {
    std::vector<std::string> skins = Mods::mergeAllTextsNamed(list);
    if (skins.empty()) return nullptr;
    if (std::find(skins.begin(), skins.end(), pref) == skins.end()) pref = fallback;
    skins.insert(skins.begin(), fallback);
    return row(label, description, variable, "string", texts(skins));
  };
  if (auto skins = skinRow("images/noteSkins/list.txt", ClientPrefs::data->noteSkin, ClientPrefs::defaultData->noteSkin,
                           "Note Skins:", "Select your prefered Note skin.", "noteSkin")) {
    skins->onChange = handler([this] { onChangeNoteSkin(); }, "onChangeNoteSkin");
    // Has to be read right after the row is added, while that row is still the last one.
    // changeSelection() compares it with curSelected to know when to show the receptors.
    noteOptionID = rowCount() - 1;
  }
  skinRow("images/noteSplashes/list.txt", ClientPrefs::data->splashSkin, ClientPrefs::defaultData->splashSkin,
          "Note Splashes:", "Select your prefered Note Splash variation or turn it off.", "splashSkin");

  // Sets up a row that runs from 0 to 1 in steps of 0.1, shown with one decimal.
  auto opacity = [](rt::Ref<Option> o) {
    o->scrollSpeed = 1.6;
    o->minValue = rt::Value(0.0);
    o->maxValue = rt::Value(1);
    o->changeValue = rt::Value(0.1);
    o->decimals = 1;
  };
  opacity(row("Note Splash Opacity", "How much transparent should the Note Splashes be.", "splashAlpha", "percent"));
  row("Hide HUD", "If checked, hides most HUD elements.", "hideHud")->onChange =
      handler([this] { onChangeHideHUD(); }, "onChangeHideHUD");
  // This row and the next are kept in fields because onChangeHideHUD() locks and unlocks them.
  uiCustomize = row("UI Customize:", "You can select a lot of ui(?", "ui", "string", texts({"Zestra", "Kelvo", "Q-Ridge"}));
  timeBarCustomize = row("Time Bar:", "What should the Time Bar display?", "timeBarType", "string",
                         texts({"Time Left", "Time Elapsed", "Song Name", "Disabled"}));
  row("Flashing Lights", "Uncheck this if you're sensitive to flashing lights!", "flashing");
  row("Camera Zooms", "If unchecked, the camera won't zoom in on a beat hit.", "camZooms");
  row("Score Text Zoom on Hit", "If unchecked, disables the Score text zooming\neverytime you hit a note.", "scoreZoom");
  opacity(row("Health Bar Opacity", "How much transparent should the health bar and icons be.", "healthBarAlpha",
              "percent"));
  row("Show FPS Counter", "If unchecked, hides FPS Counter.", "showFPS")->onChange =
      handler([this] { onChangeFPSCounter(); }, "onChangeFPSCounter");
  row("Pause Screen Song:", "What song do you prefer for the Pause Screen?", "pauseMusic", "string",
      texts({"None", "Daybreak", "Evening Lull"}))
      ->onChange = handler([this] { onChangePauseMusic(); }, "onChangePauseMusic");
  row("Discord Rich Presence",
      "Uncheck this to prevent accidental leaks, it will hide the Application from your \"Playing\" box on Discord",
      "discordRPC");
  row("Combo Stacking",
      "If unchecked, Ratings and Combo won't stack, saving on System Memory and making them easier to read",
      "comboStacking");

  // Comes after the last row, since the page is built from the rows added so far. The receptors
  // are added after it, so that they are drawn in front.
  buildPage();
  add(notes);
}

// The base call goes first because it moves curSelected, which picks the direction of the slide.
// With a negative noteOptionID, meaning no skin row, the receptors stay where they are.
void VisualsUISubState::changeSelection(int32_t change) {
  BaseOptionsMenu::changeSelection(change);
  if (noteOptionID < 0 || !notes) return;
  if (!notesTween) notesTween = rt::make<rt::Array>();
  for (size_t i = 0; i < notes->members.size(); ++i) {
    auto* note = dynamic_cast<pixie::PxSprite*>(notes->members[i].get());
    if (!note) continue;
    // Stops this receptor's earlier slide; otherwise two tweens would set its y at once when the
    // selection moves quickly. Slot i of notesTween belongs to member i of notes.
    if (auto* running = notesTween->get(i).objectAs<pixie::PxTween>()) running->cancel();
    auto values = rt::make<rt::Record>();
    values->set("y", rt::Value(curSelected == noteOptionID ? noteY : -200.0));
    auto options = rt::make<rt::Record>();
    options->set("ease", rt::Value(pixie::PxEase::func(&pixie::PxEase::quadInOut)));
    // The duration follows the receptor's present y. Were noteY 100, a start from -200 would take
    // 200 / 300 / 3, about 0.22 s, and a start from 100 about 0.11 s. A slide turned back midway
    // is timed from where the receptor is, not from its end point.
    notesTween->set(i, rt::Value(pixie::PxTween::tween(rt::Value(rt::Ref<pixie::PxSprite>(note)), rt::Value(values),
                                                       std::abs(note->y / (200 + noteY)) / 3, rt::Value(options))));
  }
}

// Takes the default skin with the current postfix if that image exists, else the plain default, so
// a missing file still leaves a usable receptor. The static animation is started again after the
// reload. Sprites that are not StrumNote are ignored.
void VisualsUISubState::changeNoteSkin(rt::Ref<pixie::PxSprite> note) {
  auto* receptor = dynamic_cast<StrumNote*>(note.get());
  if (!receptor) return;
  std::string skin = Note::defaultNoteSkin;
  const std::string custom = skin + Note::getNoteSkinPostfix();
  if (Paths::fileExists("images/" + custom + ".png", "IMAGE")) skin = custom;
  receptor->set_texture(skin);
  receptor->reloadNote();
  receptor->playAnim("static");
}

void VisualsUISubState::onChangeNoteSkin() {
  notes->forEachAlive([this](pixie::PxBasic* m) {
    auto* note = dynamic_cast<pixie::PxSprite*>(m);
    if (!note) return;
    changeNoteSkin(rt::Ref<pixie::PxSprite>(note));
    // Another skin may have frames of another size, so the offsets and origin are worked out anew
    // after the reload, as in the constructor.
    note->centerOffsets();
    note->centerOrigin();
  });
}

// Locks the two HUD rows while the HUD is hidden. Their values are not touched, so they are as
// before once it is shown again.
void VisualsUISubState::onChangeHideHUD() {
  const bool hidden = ClientPrefs::data->hideHud;
  if (uiCustomize) uiCustomize->isChangeable = !hidden;
  if (timeBarCustomize) timeBarCustomize->isChangeable = !hidden;
  RT_TRACE(hidden ? "hided and ischangeable false" : "showed and ischangeable true");
}

void VisualsUISubState::onChangeFPSCounter() {
  // The program shell shows or hides its counter through the preferences' hook.
  if (ClientPrefs::showFPSHook) ClientPrefs::showFPSHook(ClientPrefs::data->showFPS);
}

// Plays the chosen song as a preview. "None" only turns the current music down to 0. Both cases
// set changedMusic, so destroy() knows that the menu theme has to be started again.
void VisualsUISubState::onChangePauseMusic() {
  const std::string song = ClientPrefs::data->pauseMusic;
  if (song == "None") {
    if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
  } else if (PxG::sound) {
    PxG::sound->playMusic(rt::Value(Paths::music(Paths::formatToSongPath(song))));
  }
  changedMusic = true;
}

// The tweens are cancelled before the base call, so that none goes on moving a receptor after the
// page is gone. When the menu was opened from a song, the menu theme is not started.
void VisualsUISubState::destroy() {
  if (notesTween)
    for (const rt::Value& t : notesTween->items)
      if (auto* running = t.objectAs<pixie::PxTween>()) running->cancel();
  notesTween = rt::make<rt::Array>();
  if (changedMusic && !OptionsState::onPlayState && PxG::sound)
    PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")), 1, true);
  BaseOptionsMenu::destroy();
}

}  // namespace game

using game::VisualsUISubState;

// The names passed to handler() in the constructor are spelled like the methods registered here;
// keep the two in step when renaming.
RT_REFLECT(VisualsUISubState, "options.VisualsUISubState") {
  c.field("uiCustomize", &VisualsUISubState::uiCustomize)
      .field("timeBarCustomize", &VisualsUISubState::timeBarCustomize)
      .field("hidedHud", &VisualsUISubState::hidedHud)
      .field("noteOptionID", &VisualsUISubState::noteOptionID)
      .field("notes", &VisualsUISubState::notes)
      .field("notesTween", &VisualsUISubState::notesTween)
      .field("noteY", &VisualsUISubState::noteY)
      .field("changedMusic", &VisualsUISubState::changedMusic)
      .method("changeSelection", &VisualsUISubState::changeSelection, {rt::Value(0)})
      .method("changeNoteSkin", &VisualsUISubState::changeNoteSkin)
      .method("onChangeNoteSkin", &VisualsUISubState::onChangeNoteSkin)
      .method("onChangeHideHUD", &VisualsUISubState::onChangeHideHUD)
      .method("onChangeFPSCounter", &VisualsUISubState::onChangeFPSCounter)
      .method("onChangePauseMusic", &VisualsUISubState::onChangePauseMusic)
      .method("destroy", &VisualsUISubState::destroy)
      .constructor<>();
}
