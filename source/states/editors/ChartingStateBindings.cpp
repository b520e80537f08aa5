// The names the chart editor gives scripts and the by-name door: its fields,
// the class-level values kept between visits, and the operations of its parts
// under the editor's own method names.
#include "keel/audio/AudioBuffer.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUISlider.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/util/PxTimer.h"
#include "runtime/ClassBuilder.h"
#include "source/objects/AttachedSprite.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "source/states/editors/ChartEventsTab.h"
#include "source/states/editors/ChartWaveform.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorDialogBindings.h"
#include "source/states/editors/EditorKit.h"
#include "source/states/editors/EditorStatusLine.h"

using game::ChartingState;
using S = ChartingState;
using V = rt::Value;

namespace {

// Runs first in the bindings of the six tab builders (`addSongUI` to `addDataUI`). A script can
// call those by name at a moment of its own choosing, while `UI_box` is a null reference until the
// screen has made it. If the check throws, the builder after it is not reached and the screen
// stays as it was. A further builder bound below needs the same call ahead of it.
void tabBox(S& s) { game::EditorKit::requireTabBox(s.UI_box.get(), "the chart editor"); }

// The per-row extremes of a buffer's samples (its own, or the bytes given)
// from `time` to `endTime`, added into `array` when one is given, which is
// then the result.
V waveformData(S&, rt::Ref<keel::AudioBuffer> buffer, rt::Ref<rt::Bytes> bytes, double time, double endTime,
               double multiply, V array, V steps) {
  // Null means that no list was given; anything else must be a list, because the last step writes
  // through `asArray()`. Refusing here, before the samples are read, leaves the caller's value
  // untouched.
  if (!array.isNull() && !array.isArray()) throw rt::Exception("waveformData: the rows are a list");
  game::ChartWaveform::Pcm pcm;
  // Bytes given by the caller win, and the buffer is asked for its samples only without them. The
  // local reference also keeps the chosen block alive until the return, which `pcm` relies on, as
  // it holds no reference of its own.
  rt::Ref<rt::Bytes> data = bytes ? bytes : buffer ? buffer->samples() : nullptr;
  // The buffer is required even when bytes are given, because the sample rate and channel count
  // come from nowhere else. Bytes with a null buffer therefore leave `pcm` as it was constructed,
  // and the calls below get no samples from them.
  if (buffer && data) {
    // A bare pointer into the block that `data` holds: `data` must not be reassigned or released
    // before the last use of `pcm`.
    pcm.data = data->data.data();
    pcm.size = data->size();
    pcm.sampleRate = buffer->sampleRate;
    pcm.channels = buffer->channels;
  }
  // Stays empty when `steps` is null, so that a row count left out reaches the waveform code as
  // "not given" and not as 0.
  std::optional<int32_t> rows;
  if (!steps.isNull()) rows = steps.toInt();
  // Two cases end here. Without a list there is nothing to add to, so null goes in place of the
  // rows and the result is a new list. With a list but no sample data the same call is made: the
  // caller's list is neither read nor changed, and the value returned is a separate one.
  if (array.isNull() || !pcm.data) return rt::ValueTraits<game::WavData>::to(
      game::ChartWaveform::waveformData(pcm, time, endTime, multiply, nullptr, rows));
  // The rows are converted into a native copy and the extremes are added to that copy. Until the
  // assignment below the script's list keeps its old content, so a conversion that throws leaves
  // it whole.
  game::WavData into = rt::ValueTraits<game::WavData>::from(array);
  game::ChartWaveform::waveformData(pcm, time, endTime, multiply, &into, rows);
  // Replaces the content of the caller's list object and not the object itself, so every holder of
  // that list sees the new rows. Only the outer list keeps its identity: the entries it held
  // before give way to those the conversion has just made.
  array.asArray()->items = rt::ValueTraits<game::WavData>::to(into).asArray()->items;
  return array;
}

}  // namespace

// The quoted names are what scripts look up, so renaming a C++ member must leave its string alone.
// A method pointer carries no default arguments, so the values in braces repeat the header's:
// `changeSection` has `{0, true}` in both places, and a change to one needs the other. The braces
// cover the last parameters: for `waveformData` they are `multiply`, `array` and `steps`, while
// the buffer, the bytes and both times must be passed. Overloaded methods go through a lambda that
// picks one, as `getSectionBeats` does by whether its section is null.
RT_REFLECT(ChartingState, "states.editors.ChartingState") {
  // The static fields are one set for the class, so a value written by a script is still there on
  // the next visit. The instance fields are bound straight to the members, with no rebuild
  // attached: after changing `_song` a script has to call `updateGrid` itself, and until then
  // `sectionMustHit` still shows what the last rebuild read.
  c.staticField("noteTypeList", &S::noteTypeList)
      .staticField("goToPlayState", &S::goToPlayState)
      .staticField("curSec", &S::curSec)
      .staticField("lastSection", &S::lastSection)
      .staticField("lastSong", &S::lastSong)
      .staticField("GRID_SIZE", &S::GRID_SIZE)
      .staticField("quantization", &S::quantization)
      .staticField("curQuant", &S::curQuant)
      .staticField("vortex", &S::vortex)
      .field("ignoreWarnings", &S::ignoreWarnings)
      .field("curNoteTypes", &S::curNoteTypes)
      .field("undos", &S::undos)
      .field("redos", &S::redos)
      .field("eventStuff", &S::eventStuff)
      .field("UI_box", &S::UI_box)
      .field("bpmTxt", &S::bpmTxt)
      .field("camPos", &S::camPos)
      .field("strumLine", &S::strumLine)
      .field("quant", &S::quant)
      .field("strumLineNotes", &S::strumLineNotes)
      .field("curSong", &S::curSong)
      .field("amountSteps", &S::amountSteps)
      .field("bullshitUI", &S::bullshitUI)
      .field("highlight", &S::highlight)
      .field("CAM_OFFSET", &S::CAM_OFFSET)
      .field("dummyArrow", &S::dummyArrow)
      .field("curRenderedSustains", &S::curRenderedSustains)
      .field("curRenderedNotes", &S::curRenderedNotes)
      .field("curRenderedNoteType", &S::curRenderedNoteType)
      .field("nextRenderedSustains", &S::nextRenderedSustains)
      .field("nextRenderedNotes", &S::nextRenderedNotes)
      .field("gridBG", &S::gridBG)
      .field("nextGridBG", &S::nextGridBG)
      .field("daquantspot", &S::daquantspot)
      .field("curEventSelected", &S::curEventSelected)
      .field("curUndoIndex", &S::curUndoIndex)
      .field("curRedoIndex", &S::curRedoIndex)
      .field("_song", &S::_song)
      .field("curSelectedNote", &S::curSelectedNote)
      .field("playbackSpeed", &S::playbackSpeed)
      .field("vocals", &S::vocals)
      .field("opponentVocals", &S::opponentVocals)
      .field("leftIcon", &S::leftIcon)
      .field("rightIcon", &S::rightIcon)
      .field("value1InputText", &S::value1InputText)
      .field("value2InputText", &S::value2InputText)
      .field("currentSongName", &S::currentSongName)
      .field("zoomTxt", &S::zoomTxt)
      .field("zoomList", &S::zoomList)
      .field("curZoom", &S::curZoom)
      .field("blockPressWhileTypingOn", &S::blockPressWhileTypingOn)
      .field("blockPressWhileTypingOnStepper", &S::blockPressWhileTypingOnStepper)
      .field("blockPressWhileScrolling", &S::blockPressWhileScrolling)
      .field("waveformSprite", &S::waveformSprite)
      .field("gridLayer", &S::gridLayer)
      .field("quantizations", &S::quantizations)
      .field("text", &S::text)
      .field("mouseQuant", &S::mouseQuant)
      .field("check_mute_inst", &S::check_mute_inst)
      .field("check_mute_vocals", &S::check_mute_vocals)
      .field("check_mute_vocals_opponent", &S::check_mute_vocals_opponent)
      .field("check_vortex", &S::check_vortex)
      .field("check_warnings", &S::check_warnings)
      .field("playSoundBf", &S::playSoundBf)
      .field("playSoundDad", &S::playSoundDad)
      .field("UI_songTitle", &S::UI_songTitle)
      .field("stageDropDown", &S::stageDropDown)
      .field("stepperBeats", &S::stepperBeats)
      .field("check_mustHitSection", &S::check_mustHitSection)
      .field("check_gfSection", &S::check_gfSection)
      .field("check_changeBPM", &S::check_changeBPM)
      .field("stepperSectionBPM", &S::stepperSectionBPM)
      .field("check_altAnim", &S::check_altAnim)
      .field("sectionToCopy", &S::sectionToCopy)
      .field("notesCopied", &S::notesCopied)
      .field("stepperSusLength", &S::stepperSusLength)
      .field("strumTimeInputText", &S::strumTimeInputText)
      .field("noteTypeDropDown", &S::noteTypeDropDown)
      .field("currentType", &S::currentType)
      .field("eventDropDown", &S::eventDropDown)
      .field("descText", &S::descText)
      .field("selectedEventText", &S::selectedEventText)
      .field("metronome", &S::metronome)
      .field("mouseScrollingQuant", &S::mouseScrollingQuant)
      .field("metronomeStepper", &S::metronomeStepper)
      .field("metronomeOffsetStepper", &S::metronomeOffsetStepper)
      .field("disableAutoScrolling", &S::disableAutoScrolling)
      .field("instVolume", &S::instVolume)
      .field("voicesVolume", &S::voicesVolume)
      .field("voicesOppVolume", &S::voicesOppVolume)
      .field("sliderRate", &S::sliderRate)
      .field("gameOverCharacterInputText", &S::gameOverCharacterInputText)
      .field("gameOverSoundInputText", &S::gameOverSoundInputText)
      .field("gameOverLoopInputText", &S::gameOverLoopInputText)
      .field("gameOverEndInputText", &S::gameOverEndInputText)
      .field("noteSkinInputText", &S::noteSkinInputText)
      .field("noteSplashesInputText", &S::noteSplashesInputText)
      .field("playtesting", &S::playtesting)
      .field("playtestingTime", &S::playtestingTime)
      .field("playtestingOnComplete", &S::playtestingOnComplete)
      .field("updatedSection", &S::updatedSection)
      .field("lastConductorPos", &S::lastConductorPos)
      .field("colorSine", &S::colorSine)
      .field("lastSecBeats", &S::lastSecBeats)
      .field("lastSecBeatsNext", &S::lastSecBeatsNext)
      .field("columns", &S::columns)
      .field("waveformPrinted", &S::waveformPrinted)
      .field("lastWaveformHeight", &S::lastWaveformHeight)
      .field("wavData", &S::wavData)
      .field("characterData", &S::characterData)
      .field("characterFailed", &S::characterFailed)
      .field("missingText", &S::missingText)
      .field("missingTextTimer", &S::missingTextTimer)
      .field("statusLine", &S::statusLine)
      .field("sectionMustHit", &S::sectionMustHit)
      .field("shownTitle", &S::shownTitle)
      .method("sectionStartTime", [](S& s, int32_t add) { return s.sectionStartTime(add); }, {V(0)})
      .method("getSectionBeats",
              [](S& s, V section) { return section.isNull() ? s.getSectionBeats() : s.getSectionBeats(section.toInt()); },
              {V()})
      .method("recalculateSteps", [](S& s, double add) { return s.recalculateSteps(add); }, {V(0.0)})
      .method("addSection", [](S& s, double beats) { s.addSection(beats); }, {V(4.0)})
      .method("strumLineUpdateY", &S::strumLineUpdateY)
      .method("updateZoom", &S::updateZoom)
      .method("pauseAndSetVocalsTime", &S::pauseAndSetVocalsTime)
      .method("changeSection", &S::changeSection, {V(0), V(true)})
      .method("resetSection", &S::resetSection, {V(false)})
      .method("updateSectionUI", &S::updateSectionUI)
      .method("addSongUI", [](S& s) { tabBox(s); s.songTab.addSongUI(); })
      .method("addSectionUI", [](S& s) { tabBox(s); s.sectionTab.addSectionUI(); })
      .method("addNoteUI", [](S& s) { tabBox(s); s.addNoteUI(); })
      .method("addEventsUI", [](S& s) { tabBox(s); s.eventsTab.addEventsUI(); })
      .method("addChartingUI", [](S& s) { tabBox(s); s.charting.addChartingUI(); })
      .method("addDataUI", [](S& s) { tabBox(s); s.dataTab.addDataUI(); })
      .method("generateUI", &S::generateUI)
      .method("undo", &S::undo)
      .method("redo", &S::redo)
      .method("reloadGridLayer", [](S& s) { s.grid.reloadGridLayer(); })
      .method("updateGrid", [](S& s) { s.grid.updateGrid(); })
      .method("updateHeads", [](S& s) { s.grid.updateHeads(); })
      .method("getYfromStrum", [](S& s, double t, bool zoom) { return s.grid.getYfromStrum(t, zoom); },
              {V(0.0), V(true)})
      .method("getStrumTime", [](S& s, double y, bool zoom) { return s.grid.getStrumTime(y, zoom); },
              {V(0.0), V(true)})
      .method("getYfromStrumNotes", [](S& s, double t, double beats) { return s.grid.getYfromStrumNotes(t, beats); })
      .method("setupNoteData",
              [](S& s, V entry, bool next) {
                // The list test comes first, so `at(0)` is asked only of a list. Only the time is
                // checked: `[1200, 3, 0]` passes and `["a", 3]` throws, while the later elements
                // go on to the grid unexamined.
                if (!entry.isArray() || !entry.at(0).isNumber())
                  throw rt::Exception("setupNoteData: a note or event entry is a list starting with its time");
                return s.grid.setupNoteData(entry, next);
              })
      .method("setupSusNote",
              [](S& s, rt::Ref<game::Note> n) { return n ? s.grid.setupSusNote(*n) : rt::Ref<pixie::PxSprite>(); })
      .method("setAllLabelsOffset",
              [](S&, rt::Ref<pixie::PxButton> b, double x, double y) {
                // The callee takes a reference, so a null button has to be stopped here; the call
                // then does nothing. `selectNote` and `deleteNote` treat a null note alike, and
                // `setupSusNote` answers it with a null sprite.
                if (b) game::ChartEventsTab::setAllLabelsOffset(*b, x, y);
              })
      .method("addNote",
              [](S& s, V strum, V data, V type) {
                // Each argument is judged on its own, so null stays distinct from 0:
                // `addNote(null, 0)` passes no time, a data of 0 and no type. The `std::optional`
                // has to be spelled out, because `std::nullopt` and a plain number have no common
                // type for the conditional.
                s.placement.addNote(strum.isNull() ? std::nullopt : std::optional<double>(strum.toFloat()),
                                    data.isNull() ? std::nullopt : std::optional<int32_t>(data.toInt()),
                                    type.isNull() ? std::nullopt : std::optional<int32_t>(type.toInt()));
              },
              {V(), V(), V()})
      .method("selectNote", [](S& s, rt::Ref<game::Note> n) { if (n) s.placement.selectNote(*n); })
      .method("deleteNote", [](S& s, rt::Ref<game::Note> n) { if (n) s.placement.deleteNote(*n); })
      .method("doANoteThing", [](S& s, double t, int32_t d, int32_t style) { s.placement.doANoteThing(t, d, style); })
      .method("changeNoteSustain", [](S& s, double v) { s.placement.changeNoteSustain(v); })
      .method("changeEventSelected", [](S& s, int32_t change) { s.placement.changeEventSelected(change); }, {V(0)})
      .method("updateNoteUI", [](S& s) { s.placement.updateNoteUI(); })
      .method("clearEvents", [](S& s) { s.placement.clearEvents(); })
      .method("getEventName", [](S&, V records) { return game::ChartPlacement::getEventName(records); })
      .method("sortByTime", [](S&, V a, V b) { return game::ChartPlacement::sortByTime(a, b); })
      .method("getNotes",
              [](S& s) {
                // A new outer list on each call, so adding to or removing from it leaves the
                // chart's sections as they are.
                auto out = rt::make<rt::Array>();
                // In the chart, `notes` is the list of section records; the notes themselves lie
                // one level deeper, under `sectionNotes`.
                V notes = s._song.get("notes");
                // No section is skipped, so entry `i` of the result belongs to section `i`, the
                // same numbering as `curSec`. A section with an empty note list still takes its
                // place.
                for (size_t i = 0; i < notes.length(); ++i) out->push(notes.at(i).get("sectionNotes"));
                return out;
              })
      .method("loadJson", [](S& s, const std::string& song) { s.loading.loadJson(song); })
      .method("loadSong", [](S& s) { s.loading.loadSong(); })
      .method("generateSong", [](S& s) { s.loading.generateSong(); })
      .method("loadCharacterFile", [](S& s, const std::string& name) { return s.loading.loadCharacterFile(name); })
      .method("updateJsonData", [](S& s) { s.loading.updateJsonData(); })
      .method("clearSong", [](S& s) { s.loading.clearSong(); })
      .method("autosaveSong", [](S& s) { s.loading.autosaveSong(); })
      .method("updateWaveform", [](S& s) { s.waveform.updateWaveform(); })
      .method("waveformData", &waveformData, {V(1.0), V(), V()})
      .method("saveLevel", [](S& s) { s.saving.saveLevel(); })
      .method("saveEvents", [](S& s) { s.saving.saveEvents(); })
      .constructor<>();
  // Registration runs for the class, when there may be no screen yet, so the helper gets a way to
  // reach the dialog from a given state and not a dialog. `DialogOutcomes::Save` fits the only
  // dialog bound here, the one owned by `saving`.
  game::bindFileDialog(c, [](S& s) { return s.saving.dialog.get(); }, game::DialogOutcomes::Save);
}
