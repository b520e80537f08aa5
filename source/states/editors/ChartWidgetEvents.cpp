#include "source/states/editors/ChartWidgetEvents.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/ui/PxInputText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartChartingTab.h"
#include "source/states/editors/ChartGrid.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorStatusLine.h"

namespace game {

using pixie::PxG;
using rt::Value;

namespace {

bool isEventEntry(const Value& entry) { return entry.isArray() && entry.at(2).isNull(); }

}  // namespace

void ChartWidgetEvents::getEvent(const std::string& id, const rt::Ref<rt::Object>& sender) {
  if (!sender) return;
  if (id == pixie::PxUICheckBox::CLICK_EVENT) {
    if (auto* box = sender->as<pixie::PxUICheckBox>()) checkBox(box->get_text(), box->get_checked());
  } else if (id == pixie::PxUINumericStepper::CHANGE_EVENT) {
    if (auto* s = sender->as<pixie::PxUINumericStepper>()) stepper(s->name, s->get_value());
  } else if (id == pixie::PxUIInputText::CHANGE_EVENT) {
    if (auto* field = sender->as<pixie::PxUIInputText>()) inputText(field, field->get_text());
  }
}

void ChartWidgetEvents::checkBox(const std::string& label, bool checked) {
  Value section = ed.currentSection();
  if (section.isNull()) return;
  if (label == "Must hit section" || label == "GF section") {
    section.set(label == "GF section" ? "gfSection" : "mustHitSection", Value(checked));
    ed.grid.updateGrid();
    ed.grid.updateHeads();
  } else if (label == "Change BPM") {
    section.set("changeBPM", Value(checked));
    // The stepper shows the tempo in force while the section changes none
    // (its stored tempo may be an old one): that is the tempo it now keeps.
    if (checked && ed.stepperSectionBPM) section.set("bpm", Value(ed.stepperSectionBPM->get_value()));
    tempoMapChanged();
    // Unticked, the section plays at the tempo in force before it again.
    redrawAtTempo();
    if (PxG::log) PxG::log->add(Value("changed bpm shit"));
  } else if (label == "Alt Animation") {
    section.set("altAnim", Value(checked));
  }
}

void ChartWidgetEvents::tempoMapChanged() {
  // The song's clock counts beats from the sections' tempo changes: one made,
  // moved or taken back here counts at once (the snapped keys, the beat shown
  // and a test play read it), not only once the editor is opened again.
  Conductor::mapBPMChanges(ed._song);
}

void ChartWidgetEvents::redrawAtTempo() {
  // The grid takes the section's tempo as it lays out the notes; the
  // waveform covers the section's time at that tempo, so it follows too.
  ed.grid.updateGrid();
  ed.waveform.updateWaveform();
}

void ChartWidgetEvents::stepper(const std::string& name, double value) {
  if (name == "inst_volume") {
    ChartChartingTab::applyVolume(ed.music(), value, ed.check_mute_inst.get());
  } else if (name == "voices_volume") {
    ChartChartingTab::applyVolume(ed.vocals.get(), value, ed.check_mute_vocals.get());
  } else if (name == "voices_opp_volume") {
    ChartChartingTab::applyVolume(ed.opponentVocals.get(), value, ed.check_mute_vocals_opponent.get());
  } else if (name == "note_susLength") {
    if (ed.curSelectedNote.isArray() && !ed.curSelectedNote.at(2).isNull()) {
      ed.curSelectedNote.asArray()->items[2] = Value(value);
      ed.grid.updateGrid();
    }
  } else if (name == "song_bpm") {
    ed._song.set("bpm", Value(value));
    Conductor::mapBPMChanges(ed._song);
    Conductor::set_bpm(value);
    if (ed.stepperSusLength) ed.stepperSusLength->stepSize = std::ceil(Conductor::stepCrochet / 2);
    // The tabs that show the tempo show the new one; the waveform is drawn
    // again for the section's new length in time.
    if (ed.metronomeStepper) ed.metronomeStepper->set_value(value);
    ed.updateSectionUI();
    redrawAtTempo();
  } else if (name == "song_speed") {
    ed._song.set("speed", Value(value));
  } else if (name == "section_beats" || name == "section_bpm") {
    Value section = ed.currentSection();
    if (section.isNull()) return;
    if (name == "section_beats") {
      section.set("sectionBeats", Value(value));
      ed.grid.reloadGridLayer();
      tempoMapChanged();
    } else {
      section.set("bpm", Value(value));
      tempoMapChanged();
      redrawAtTempo();
    }
  }
}

void ChartWidgetEvents::inputText(const rt::Object* field, const std::string& text) {
  const std::pair<const rt::Object*, const char*> chartFields[] = {
      {ed.noteSplashesInputText.get(), "splashSkin"},         {ed.noteSkinInputText.get(), "arrowSkin"},
      {ed.gameOverCharacterInputText.get(), "gameOverChar"},  {ed.gameOverSoundInputText.get(), "gameOverSound"},
      {ed.gameOverLoopInputText.get(), "gameOverLoop"},       {ed.gameOverEndInputText.get(), "gameOverEnd"}};
  for (const auto& [f, key] : chartFields)
    if (f && f == field) {
      ed._song.set(key, Value(text));
      return;
    }
  const bool value1 = field == ed.value1InputText.get(), value2 = field == ed.value2InputText.get();
  if (!(value1 || value2) || !field) return;
  // Only an event entry has a record to change; a selected note has none.
  if (!isEventEntry(ed.curSelectedNote) || ed.curEventSelected < 0) return;
  Value record = ed.curSelectedNote.at(1).at(size_t(ed.curEventSelected));
  if (!record.isArray()) return;
  rt::Array* r = record.asArray();
  while (r->items.size() < 3) r->push(Value(""));
  r->items[value1 ? 1 : 2] = Value(text);
  ed.grid.updateGrid();
}

double ChartWidgetEvents::parseStrumTime(const std::string& text) {
  const std::string t = rt::StringTools::trim(text);
  if (t.empty()) return -1;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (errno == ERANGE || end != t.c_str() + t.size() || !std::isfinite(v) || v < 0) return -1;
  // "-0" is the start of the song.
  return v == 0 ? 0 : v;
}

void ChartWidgetEvents::applyStrumTime() {
  const Value entry = ed.curSelectedNote;
  pixie::PxUIInputText* field = ed.strumTimeInputText.get();
  if (!field || !entry.isArray() || entry.length() == 0) return;
  const auto showEntryTime = [&] { field->set_text(entry.at(0).toString()); };
  const double time = parseStrumTime(field->get_text());
  const int32_t target = time < 0 ? -1 : ChartTiming::sectionAtTime(ed._song, time);
  if (target < 0) {
    showEntryTime();
    return;
  }
  if (entry.at(0).isNumber() && entry.at(0).toFloat() == time) {
    showEntryTime();
    return;
  }
  entry.asArray()->items[0] = Value(time);
  if (!isEventEntry(entry)) {
    // The note goes into the section that holds its new time.
    Value sections = ed._song.get("notes");
    Value to = sections.at(size_t(target)).get("sectionNotes");
    for (size_t i = 0; i < sections.length(); ++i) {
      Value notes = sections.at(i).get("sectionNotes");
      if (!notes.isArray()) continue;
      auto& items = notes.asArray()->items;
      auto it = std::find_if(items.begin(), items.end(), [&](const Value& v) { return v.asObject() == entry.asObject(); });
      if (it == items.end()) continue;
      if (int32_t(i) == target) break;
      if (!to.isArray()) {
        to = Value(rt::make<rt::Array>());
        sections.at(size_t(target)).set("sectionNotes", to);
      }
      items.erase(it);
      to.asArray()->push(entry);
      break;
    }
  }
  showEntryTime();
  ed.grid.updateGrid();
}

std::string ChartWidgetEvents::outOfRange(const std::string& what, const std::string& typed, double lo, double hi) {
  const std::string t = rt::StringTools::trim(typed);
  if (t.empty()) return {};
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || std::isnan(v) || (v >= lo && v <= hi)) return {};
  const Value used(v > hi ? hi : lo);
  return what + ": " + t + " is " + (v > hi ? "above " : "below ") + used.toString() + ", the " +
         (v > hi ? "highest" : "lowest") + " it takes: " + used.toString() + " is used";
}

void ChartWidgetEvents::attach() {
  if (ed.strumTimeInputText) ed.strumTimeInputText->onAction = [this](const char*) { applyStrumTime(); };
  // Each stepper's field first takes the typed number as the stepper does;
  // a number held to the range is then told.
  for (const auto& named : namedSteppers()) {
    const auto& stepper = named.first;
    if (!stepper || !stepper->text_field || !stepper->text_field->onAction) continue;
    pixie::PxInputText* field = stepper->text_field.get();
    auto takes = field->onAction;
    field->onAction = [this, stepper, field, takes, what = std::string(named.second)](const char* action) {
      const std::string typed = field->get_text();
      takes(action);
      const std::string said = outOfRange(what, typed, stepper->get_min(), stepper->get_max());
      if (!said.empty() && ed.statusLine) ed.statusLine->show(said, true);
    };
  }
}

void ChartWidgetEvents::detach() {
  if (ed.strumTimeInputText) ed.strumTimeInputText->onAction = nullptr;
  for (const auto& [stepper, what] : namedSteppers())
    if (stepper && stepper->text_field) stepper->text_field->onAction = nullptr;
}

std::vector<std::pair<pixie::PxUINumericStepper*, const char*>> ChartWidgetEvents::namedSteppers() const {
  return {{ed.songTab.stepperBPM.get(), "Song BPM"},     {ed.songTab.stepperSpeed.get(), "Song Speed"},
          {ed.stepperSectionBPM.get(), "Section BPM"},   {ed.stepperBeats.get(), "Beats per Section"},
          {ed.stepperSusLength.get(), "Sustain length"}, {ed.metronomeStepper.get(), "Metronome BPM"},
          {ed.metronomeOffsetStepper.get(), "Metronome offset"}};
}

}  // namespace game
