/*
 * Turns the mouse and keyboard state of one frame into edits, seeks and departures of the chart
 * editor. The mouse moves the grid cursor and passes clicks to the placement code; the keys drive
 * playback, zoom, snap, sections and the ways out to the hub, the full song or the test play. Song
 * positions by snap are worked out in one helper from the editor's beat, so that beat must be
 * current before a seek. The snap and the section are static members of ChartingState, and
 * goWithoutAutosave_ links the mouse step, which clears it, with the two exits that set it.
 */
#include "source/states/editors/ChartControls.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/ui/PxInputText.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/backend/StageData.h"
#include "source/objects/AttachedSprite.h"
#include "source/objects/Note.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/LoadingState.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/EditorPlayState.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;
using rt::Value;

// Without a keyboard manager a key reads as up, here and in hit().
bool ChartControls::held(int32_t key) {
  return PxG::keys && PxG::keys->checkStatus(key, pixie::PxInputState::PRESSED);
}
bool ChartControls::hit(int32_t key) {
  return PxG::keys && PxG::keys->checkStatus(key, pixie::PxInputState::JUST_PRESSED);
}

bool ChartControls::overGrid(double x, double y) const {
  const pixie::PxSprite* g = ed.gridBG.get();
  if (!g) return false;
  // The bottom comes from the section's length, four rows to a beat times the zoom, and not from
  // the sprite's height: 4 beats at zoom 1 make 16 rows. Whatever the sprite shows below that is
  // outside.
  const double bottom = g->y + ChartingState::GRID_SIZE * ed.getSectionBeats() * 4 * ed.zoom();
  return g->x < x && x < g->x + const_cast<pixie::PxSprite*>(g)->get_width() && g->y < y && y < bottom;
}

void ChartControls::mouse() {
  pixie::PxMouse* m = PxG::mouse.get();
  // "Press Backspace again" means the very next press: anything else pressed
  // first (an edit, a click) makes the next Backspace ask again.
  if (goWithoutAutosave_ != -1) {
    // The key that was refused does not clear the mark itself, so its second press still finds it.
    const int32_t key = PxG::keys ? PxG::keys->firstJustPressed() : -1;
    if ((key != -1 && key != goWithoutAutosave_) || (m && m->_leftButton && m->_leftButton->get_justPressed()))
      goWithoutAutosave_ = -1;
  }
  // This return stands after the reset above, so a pending second press is forgotten even when
  // there is no cursor to draw.
  if (!m || !ed.dummyArrow) return;
  const int32_t G = ChartingState::GRID_SIZE;
  const double x = m->x, y = m->y;
  if (overGrid(x, y)) {
    ed.dummyArrow->set_visible(true);
    // Rounds down to the cell's left edge; were G 40, x 95 would give 80. This fits the columns
    // only while the grid itself starts at a multiple of G.
    ed.dummyArrow->x = std::floor(x / G) * G;
    if (held(PxKey::SHIFT)) {
      ed.dummyArrow->y = y;
    } else {
      // The height of one snap: at 16 it is G, at 32 half of it, at 8 twice. The division is done
      // in doubles, because 24 / 16 as integers would give 1 instead of 1.5.
      const double cell = double(G) / (double(ChartingState::quantization) / 16);
      ed.dummyArrow->y = std::floor(y / cell) * cell;
    }
  } else {
    ed.dummyArrow->set_visible(false);
  }
  if (!m->_leftButton || !m->_leftButton->get_justPressed()) return;
  // Notes come before the empty grid, so a click on an existing note does not also add a new one
  // beneath it.
  if (m->overlaps(ed.curRenderedNotes.get())) {
    // The step may rebuild the group: walk the notes as they were at the click.
    std::vector<rt::Ref<Note>> live;
    // The copied references keep the notes alive while the group they came from is rebuilt.
    for (const auto& n : ed.curRenderedNotes->members)
      if (Note* note = n ? n->as<Note>() : nullptr; note && note->exists && note->alive) live.emplace_back(note);
    // A step that changed the chart rebuilt the group: the notes of the old one
    // are gone (or stand for other entries of the new one).
    const uint64_t shown = ed.grid.rebuilds();
    for (const rt::Ref<Note>& note : live)
      if (ed.grid.rebuilds() == shown) ed.placement.noteClickStep(*note);
  } else if (overGrid(x, y)) {
    if (PxG::log) PxG::log->add(Value("added note"));
    ed.placement.addNote();
  }
}

bool ChartControls::blocked() {
  bool typing = EditorKit::typing();
  for (const auto& input : ed.blockPressWhileTypingOn)
    if (input && input->get_hasFocus()) typing = true;
  if (!typing)
    for (const auto& stepper : ed.blockPressWhileTypingOnStepper)
      if (stepper && stepper->text_field && stepper->text_field->get_hasFocus()) typing = true;
  // The volume keys go off only while a field has the focus. The open lists are checked after
  // that, so a dropped list blocks the editor's keys but leaves the volume keys on.
  if (typing) {
    ClientPrefs::toggleVolumeKeys(false);
  } else {
    ClientPrefs::toggleVolumeKeys(true);
    for (const auto& menu : ed.blockPressWhileScrolling)
      if (menu && menu->get_dropped()) typing = true;
  }
  // The focus is released but `typing` stays true for this frame. Otherwise the Enter that ends
  // the typing could also be taken by keys() as the command to play the chart.
  if (typing && hit(PxKey::ENTER)) {
    for (const auto& input : ed.blockPressWhileTypingOn)
      if (input && input->get_hasFocus()) input->set_hasFocus(false);
    // A stepper's field has taken its value on Enter: it lets the keys go
    // too, or the editor's shortcuts would be typed into it.
    for (const auto& stepper : ed.blockPressWhileTypingOnStepper)
      if (stepper && stepper->text_field && stepper->text_field->get_hasFocus()) stepper->text_field->set_hasFocus(false);
    if (pixie::PxInputText* other = pixie::PxUIInput::focus()) other->set_hasFocus(false);
  }
  return typing;
}

double ChartControls::snappedTime(bool forward) const {
  // A snap a script set to nothing (0 or below) moves nowhere.
  if (ChartingState::quantization <= 0) return ed.musicTime();
  // s is the number of snaps in a beat. At quantization 16 it is 4, so beat 2.3 rounds to 2.25 and
  // then moves to 2.5 forward or 2.0 back. Rounding goes to the nearest snap, so beat 2.45 counts
  // as 2.5 and moves forward to 2.75.
  const double s = ChartingState::quantization / 4.0;
  const double beat = std::round(ed.curDecBeat * s) / s + (forward ? 1 / s : -1 / s);
  return ChartTiming::timeOfBeat(ed._song, beat);
}

bool ChartControls::autosavedBeforeLeaving(int32_t key, const char* again) {
  // Leaving keeps the chart only in its autosave (a song played from here
  // carries it along, but a game ended in it loses it): one that cannot be
  // written keeps the editor open and says why; pressed again, the key goes
  // without it.
  const std::string failed = ed.loading.autosaveSong();
  // The autosave is tried anew on each press, so a second press still saves if the cause has gone.
  // The mark holds one key: a refused Enter gives Backspace no leave to go, and the other way
  // round.
  if (failed.empty() || goWithoutAutosave_ == key) return true;
  goWithoutAutosave_ = key;
  if (ed.statusLine) ed.statusLine->show("Autosave failed: " + failed + ". " + again, true);
  return false;
}

void ChartControls::leaveToHub() {
  // The check comes before any change, so a refused exit leaves the editor as it was.
  if (!autosavedBeforeLeaving(PxKey::BACKSPACE, "Press Backspace again to leave without it.")) return;
  PlayState::chartingMode = false;
  MasterEditorMenu::leaveEditor();
  if (PxG::mouse) PxG::mouse->set_visible(false);
}

void ChartControls::playChart() {
  if (!autosavedBeforeLeaving(PxKey::ENTER, "Press Enter again to play the chart without it.")) return;
  if (PxG::mouse) PxG::mouse->set_visible(false);
  // The chart is handed over before the stage directory is loaded and the play state is made.
  PlayStateLink::SONG = ed._song;
  // The song is a test of the chart: it keeps no score, week or achievement,
  // and its end comes back here.
  PlayState::chartingMode = true;
  if (pixie::PxSound* m = ed.music()) m->stop();
  if (ed.vocals) ed.vocals->stop();
  if (ed.opponentVocals) ed.opponentVocals->stop();
  StageData::loadDirectory(ed._song);
  LoadingState::loadAndSwitchState(rt::make<PlayState>());
}

// Unlike playChart, this opens a substate, so the editor stays underneath, and a failed autosave
// does not hold it back.
void ChartControls::testPlay() {
  if (pixie::PxSound* m = ed.music()) m->stop();
  for (pixie::PxSound* v : {ed.vocals.get(), ed.opponentVocals.get()})
    if (v) {
      v->pause();
      v->set_volume(0);
    }
  // A failed autosave is said on the status line; the test play goes on.
  const std::string failed = ed.loading.autosaveSong();
  if (!failed.empty() && ed.statusLine) ed.statusLine->show("Autosave failed: " + failed, true);
  ed.playtesting = true;
  // The time is taken from the Conductor because the music has already been stopped above. It is
  // noted, like the music's end callback and loop flag, before the substate opens.
  ed.playtestingTime = Conductor::songPosition;
  ed.playtestingOnComplete = ed.music() ? ed.music()->onComplete : nullptr;
  ed.playtestingLooped = ed.music() && ed.music()->looped;
  ed.openSubState(rt::make<EditorPlayState>(ed.playbackSpeed));
}

// The exits return at once, so no other key of the frame acts on an editor being left. A refused
// exit ends the frame's keys in the same way.
bool ChartControls::keys(double elapsed) {
  pixie::PxSound* music = ed.music();
  if (hit(PxKey::ESCAPE)) {
    testPlay();
    return false;
  } else if (hit(PxKey::ENTER)) {
    playChart();
    return false;
  }
  const Value& sel = ed.curSelectedNote;
  // A selection whose entry 1 is a number of -1 or below takes no sustain, so E and Q pass it by.
  const bool onEntry = sel.isArray() && !(sel.at(1).isNumber() && sel.at(1).toFloat() <= -1);
  if (hit(PxKey::E) && onEntry) ed.placement.changeNoteSustain(Conductor::stepCrochet);
  if (hit(PxKey::Q) && onEntry) ed.placement.changeNoteSustain(-Conductor::stepCrochet);
  if (hit(PxKey::BACKSPACE)) {
    leaveToHub();
    return false;
  }
  if (hit(PxKey::Z) && held(PxKey::CONTROL)) ed.undo();
  // Z with Control is undo, so the zoom has to exclude it or one press would do both.
  if (hit(PxKey::Z) && ed.curZoom > 0 && !held(PxKey::CONTROL)) {
    --ed.curZoom;
    ed.updateZoom();
  }
  // The size is made signed before the subtraction; an empty list then gives -1 and not a huge
  // unsigned limit.
  if (hit(PxKey::X) && ed.curZoom < int32_t(ed.zoomList.size()) - 1) {
    ++ed.curZoom;
    ed.updateZoom();
  }
  if (hit(PxKey::TAB) && ed.UI_box) {
    const int32_t n = ed.UI_box->get_numTabs();
    if (n > 0) {
      // Going back is written as n - 1 steps forward, which keeps the remainder from turning
      // negative: with 5 tabs, tab 0 goes to (0 + 4) % 5 = 4.
      const int32_t step = held(PxKey::SHIFT) ? n - 1 : 1;
      ed.UI_box->set_selected_tab((ed.UI_box->get_selected_tab() + step) % n);
    }
  }
  if (hit(PxKey::SPACE)) {
    if (ed.vocals) ed.vocals->play();
    if (ed.opponentVocals) ed.opponentVocals->play();
    ed.pauseAndSetVocalsTime();
    // The voices get their second play() only when the music starts; when it was playing, it is
    // paused and they are left as pauseAndSetVocalsTime put them.
    if (music && !music->get_playing()) {
      music->play();
      if (ed.vocals) ed.vocals->play();
      if (ed.opponentVocals) ed.opponentVocals->play();
    } else if (music) {
      music->pause();
    }
  }
  if (hit(PxKey::R) && !held(PxKey::ALT)) ed.resetSection(held(PxKey::SHIFT));
  if (PxG::mouse && PxG::mouse->wheel != 0 && music) {
    music->pause();
    const int32_t wheel = PxG::mouse->wheel;
    // A positive wheel goes back in time, by 0.8 of a step per notch: 80 ms for a step of 100 ms.
    // By snap, the move is one snap whatever the number of notches.
    if (!ed.mouseQuant) music->set_time(music->get_time() - wheel * Conductor::stepCrochet * 0.8);
    else music->set_time(snappedTime(wheel <= 0));
    ed.pauseAndSetVocalsTime();
  }
  if ((held(PxKey::W) || held(PxKey::S)) && music) {
    music->pause();
    const double factor = held(PxKey::CONTROL) ? 0.25 : held(PxKey::SHIFT) ? 4 : 1;
    // Scaled by the frame time, so the speed does not depend on the frame rate: 700 ms of song per
    // second, 175 with Control, 2800 with Shift. Control wins when both are held, and W wins over
    // S.
    const double amount = 700 * elapsed * factor;
    music->set_time(music->get_time() + (held(PxKey::W) ? -amount : amount));
    ed.pauseAndSetVocalsTime();
  }
  if (!ChartingState::vortex && (hit(PxKey::UP) || hit(PxKey::DOWN)) && music) {
    music->pause();
    // The step is updated first because snappedTime starts from the editor's current beat. With Up
    // and Down pressed together, Up wins.
    ed.updateCurStep();
    music->set_time(snappedTime(!hit(PxKey::UP)));
  }
  const int32_t snaps = int32_t(ed.quantizations.size());
  if (hit(PxKey::RIGHT)) {
    // The index wraps at both ends, and quantization must be set along with it: the cursor and
    // snappedTime read only the latter.
    if (++ChartingState::curQuant >= snaps) ChartingState::curQuant = 0;
    ChartingState::quantization = ed.quantizations[size_t(ChartingState::curQuant)];
  }
  if (hit(PxKey::LEFT)) {
    if (--ChartingState::curQuant < 0) ChartingState::curQuant = snaps - 1;
    ChartingState::quantization = ed.quantizations[size_t(ChartingState::curQuant)];
  }
  // A snap index kept from an earlier visit stays inside the list.
  if (ChartingState::curQuant < 0 || ChartingState::curQuant >= snaps) {
    ChartingState::curQuant = 3;
    ChartingState::quantization = ed.quantizations[3];
  }
  if (ed.quant && ed.quant->animation) ed.quant->animation->play(std::string("q"), true, false, ChartingState::curQuant);

  if (ChartingState::vortex) {
    const int32_t style = held(PxKey::SHIFT) ? 3 : ed.currentType;
    const double t = Conductor::songPosition;
    static constexpr int32_t kLanes[8] = {PxKey::ONE, PxKey::TWO,   PxKey::THREE, PxKey::FOUR,
                                          PxKey::FIVE, PxKey::SIX, PxKey::SEVEN, PxKey::EIGHT};
    for (int32_t i = 0; i < 8; ++i)
      if (hit(kLanes[i])) ed.placement.doANoteThing(t, i, style);
    if ((hit(PxKey::UP) || hit(PxKey::DOWN)) && music) {
      music->pause();
      ed.updateCurStep();
      const double target = snappedTime(!hit(PxKey::UP));
      auto options = rt::make<rt::Record>();
      options->set("ease", Value(rt::fn([](rt::Args a) -> Value {
                     return Value(pixie::PxEase::circOut(a.empty() ? 1 : a[0].toFloat()));
                   })));
      // The tween's callback owns a reference to the sound, so the sound outlives its last setting
      // of the time.
      rt::Ref<pixie::PxSound> keep(music);
      pixie::PxTween::num(music->get_time(), target, 0.1, Value(options), [keep](double v) { keep->set_time(v); });
      ed.pauseAndSetVocalsTime();
      if (ed.curSelectedNote.isArray()) {
        bool changed = false;
        for (int32_t i = 0; i < 8; ++i)
          if (held(kLanes[i]) && ed.curSelectedNote.at(1).isNumber() && ed.curSelectedNote.at(1).toFloat() == i &&
              ed.curSelectedNote.length() > 2) {
            // Measured to the target and not to the music's time, which the tween is still moving.
            // For a note at 1000.6, a step of 150 and a target of 1450 the sustain is 1450 - 1000
            // - 150 = 300.
            const double sustain =
                target - std::trunc(ed.curSelectedNote.at(0).toFloat()) - Conductor::stepCrochet;
            // A sustain never goes below 0.
            ed.curSelectedNote.asArray()->items[2] = Value(std::max(sustain, 0.0));
            changed = true;
          }
        if (changed) {
          ed.grid.updateGrid();
          ed.placement.updateNoteUI();
        }
      }
    }
  }
  const int32_t k = held(PxKey::SHIFT) ? 4 : 1;
  if (hit(PxKey::D)) ed.changeSection(ChartingState::curSec + k);
  if (hit(PxKey::A)) {
    // From the first section, A goes round to the last one.
    if (ChartingState::curSec <= 0) ed.changeSection(int32_t(ed._song.get("notes").length()) - 1);
    else ed.changeSection(ChartingState::curSec - k);
  }
  return true;
}

void ChartControls::speedKeys() {
  if (!held(PxKey::SHIFT)) {
    if (hit(PxKey::LBRACKET)) ed.playbackSpeed -= 0.01;
    if (hit(PxKey::RBRACKET)) ed.playbackSpeed += 0.01;
  } else {
    if (held(PxKey::LBRACKET)) ed.playbackSpeed -= 0.01;
    if (held(PxKey::RBRACKET)) ed.playbackSpeed += 0.01;
  }
  // Alt is read last, so it overrides the step just made above and sets the rate to exactly 1.
  // Without Shift a press changes the rate once, by 0.01; with Shift it changes on every frame the
  // key is held.
  if (held(PxKey::ALT) && (held(PxKey::LBRACKET) || held(PxKey::RBRACKET))) ed.playbackSpeed = 1;
}

}  // namespace game
