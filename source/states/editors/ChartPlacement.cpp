/*
 * Turns clicks and key presses in the chart editor into edits of the song's note and event
 * entries, and drives the notes' look and sounds while the chart plays. The edits work on the
 * entries themselves, and the sprites follow: a method changes the song or the selection, has the
 * grid rebuild, and refreshes the input fields. The selection is shared through
 * `ed.curSelectedNote`, which refers to the same array object as the song, so a write through it
 * changes the chart. Playback steps just the notes whose state can change, found in a timeline
 * sorted by time that holds until the grid rebuilds. The last functions find the note types
 * offered by folders on disk.
 */
#include "source/states/editors/ChartPlacement.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUICheckBox.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Conductor.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"
#include "source/states/editors/ChartNoteLayer.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorStatusLine.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;
using rt::Value;

namespace {

// The third slot tells the kinds apart: a note is [time, lane, sustain, type], an event [time,
// records]. A note entry whose sustain is null therefore counts as an event.
bool isEvent(const Value& entry) { return entry.isArray() && entry.at(2).isNull(); }
bool isNote(const Value& entry) { return entry.isArray() && !entry.at(2).isNull(); }

// The two numbers are one time only when they are equal as floats.
bool sameTime(const Value& v, double t) { return v.isNumber() && v.toFloat() == t; }

}  // namespace

// Turns a sprite back into the lane its entry stores. Lanes 0 to 3 belong to the side the section
// focuses on and 4 to 7 to the other: noteData 2 with mustPress false in a must-hit section gives
// 6. Events keep -1.
int32_t ChartPlacement::laneOf(const Note& note) const {
  int32_t lane = note.noteData;
  if (lane > -1 && note.mustPress != ed.sectionMustHit) lane += 4;
  return lane;
}

// Without both a time and a lane, the two are first read from the cursor, and either one given
// then replaces its own. A negative lane makes an event, any other a note in the current section.
void ChartPlacement::addNote(std::optional<double> strum, std::optional<int32_t> data, std::optional<int32_t> type) {
  const int32_t G = ChartingState::GRID_SIZE;
  double time = 0;
  int32_t lane = -1;
  if (!strum || !data) {
    // The arrow's height is scaled by the section's beats over 4, so in a section of 2 beats the
    // same y stands for half the offset it has in one of 4.
    time = ed.grid.getStrumTime(ed.dummyArrow->y * (ed.getSectionBeats() / 4), false) + ed.sectionStartTime();
    // The first column, left of one cell's width, gives -1 and so an event; an x of 2.5 cells
    // gives floor(1.5), lane 1.
    lane = PxG::mouse ? int32_t(std::floor((double(PxG::mouse->x) - G) / G)) : -1;
  }
  if (strum) time = *strum;
  if (data) lane = *data;
  const int32_t typeIndex = type ? *type : ed.currentType;
  // An index outside the list leaves the type null instead of reading past its end.
  const Value typeName = typeIndex >= 0 && size_t(typeIndex) < ed.curNoteTypes.size()
                             ? Value(ed.curNoteTypes[size_t(typeIndex)])
                             : Value();
  if (lane < 0) {
    const int32_t id = ed.eventDropDown ? Value(ed.eventDropDown->get_selectedId()).toInt() : 0;
    const std::string name =
        id >= 0 && size_t(id) < ed.eventStuff.size() ? ed.eventStuff[size_t(id)].first : std::string();
    // A click places an event of the kind chosen: without one it would be nameless.
    if (name.empty() && !data) {
      if (ed.statusLine) ed.statusLine->show("No event placed: choose its kind on the Events tab first", true);
      return;
    }
    auto record = rt::make<rt::Array>();
    record->push(Value(name));
    record->push(Value(ed.value1InputText ? ed.value1InputText->get_text() : std::string()));
    record->push(Value(ed.value2InputText ? ed.value2InputText->get_text() : std::string()));
    // Records sit in a list of their own because one event entry can hold several; a new entry
    // starts with one.
    auto records = rt::make<rt::Array>();
    records->push(Value(record));
    auto entry = rt::make<rt::Array>();
    entry->push(Value(time));
    entry->push(Value(records));
    ed._song.get("events").asArray()->push(Value(entry));
    ed.curSelectedNote = Value(entry);
    ed.curEventSelected = 0;
  } else {
    // A section without a note list gets one, stored back at once so that the pushes below reach
    // the song.
    Value notes = ed.currentSection().get("sectionNotes");
    if (!notes.isArray()) {
      notes = Value(rt::make<rt::Array>());
      ed.currentSection().set("sectionNotes", notes);
    }
    auto make = [&](int32_t l) {
      auto entry = rt::make<rt::Array>();
      entry->push(Value(time));
      entry->push(Value(l));
      entry->push(Value(0));
      entry->push(typeName);
      notes.asArray()->push(Value(entry));
      return entry;
    };
    ed.curSelectedNote = Value(make(lane));
    // Control also places the note on the other side, lane 1 with 5 or lane 6 with 2. The
    // selection stays on the first of the pair.
    if (ChartControls::held(PxKey::CONTROL)) make((lane + 4) % 8);
  }
  // Runs before the fields are filled, since it brings the record index into range for the new
  // selection.
  changeEventSelected();
  if (ed.strumTimeInputText) ed.strumTimeInputText->set_text(ed.curSelectedNote.at(0).toString());
  ed.grid.updateGrid();
  updateNoteUI();
}

// Finds the entry behind a sprite by time and lane, as the sprite holds no link to it. When
// nothing else matches, the selection stays as it was.
void ChartPlacement::selectNote(const Note& note) {
  const double t = note.strumTime;
  if (note.noteData > -1) {
    const int32_t lane = laneOf(note);
    Value notes = ed.currentSection().get("sectionNotes");
    if (notes.isArray())
      for (const Value& entry : rt::Ref<rt::Array>(notes.asArray())->items) {
        // Passing over the entry already selected lets a second click reach the other of two notes
        // stacked at one time and lane.
        if (!entry.isArray() || entry.asObject() == ed.curSelectedNote.asObject() || entry.length() <= 2) continue;
        if (sameTime(entry.at(0), t) && entry.at(1).isNumber() && entry.at(1).toFloat() == lane) {
          ed.curSelectedNote = entry;
          break;
        }
      }
  } else {
    Value events = ed._song.get("events");
    if (events.isArray())
      for (const Value& entry : rt::Ref<rt::Array>(events.asArray())->items) {
        if (!entry.isArray() || entry.asObject() == ed.curSelectedNote.asObject()) continue;
        if (sameTime(entry.at(0), t)) {
          ed.curSelectedNote = entry;
          // Starts on the entry's last record. An entry with no records gives -1 here, which
          // changeEventSelected turns into 0.
          ed.curEventSelected = int32_t(entry.at(1).length()) - 1;
          break;
        }
      }
  }
  changeEventSelected();
  ed.grid.updateGrid();
  updateNoteUI();
}

// Removes one matching entry, so of several duplicates the first in the list goes and the rest
// stay.
void ChartPlacement::deleteNote(const Note& note) {
  const double t = note.strumTime;
  // Answers whether the removed entry was the selected one, not whether something was removed. The
  // selection is dropped with it, so no later edit goes to an entry that has left the song.
  auto removeFirst = [&](const Value& list, auto matches) {
    if (!list.isArray()) return false;
    auto& items = list.asArray()->items;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].isArray() && matches(items[i])) {
        const bool selected = items[i].asObject() == ed.curSelectedNote.asObject();
        if (selected) ed.curSelectedNote = Value();
        items.erase(items.begin() + std::ptrdiff_t(i));
        return selected;
      }
    return false;
  };
  if (note.noteData > -1) {
    const int32_t lane = laneOf(note);
    removeFirst(ed.currentSection().get("sectionNotes"), [&](const Value& e) {
      return sameTime(e.at(0), t) && e.at(1).isNumber() && e.at(1).toFloat() == lane;
    });
  } else if (removeFirst(ed._song.get("events"), [&](const Value& e) { return sameTime(e.at(0), t); })) {
    // With the selection now null, this resets the record index and shows "None".
    changeEventSelected();
  }
  ed.grid.updateGrid();
}

// Toggles a note at the strum line: one of lane d's direction under its receptor is deleted,
// otherwise a new one is placed at time cs. A negative d skips the search and places an event.
void ChartPlacement::doANoteThing(double cs, int32_t d, int32_t style) {
  bool deleted = false;
  if (d >= 0 && size_t(d) < ed.strumLineNotes->members.size()) {
    auto* receptor = ed.strumLineNotes->members[size_t(d)]->as<pixie::PxSprite>();
    if (receptor && receptor->overlaps(ed.curRenderedNotes.get())) {
      // One pixel inside the receptor's corner, so a note that merely touches its edge is not
      // taken for a hit.
      auto point = pixie::PxBasePoint::get(receptor->x + 1, ed.strumLine->y + 1);
      // A copy that holds references, because deleteNote rebuilds the grid and changes the group's
      // members during the loop.
      std::vector<rt::Ref<Note>> live;
      for (const auto& m : ed.curRenderedNotes->members)
        if (Note* n = m ? m->as<Note>() : nullptr; n && n->exists && n->alive) live.emplace_back(n);
      // Testing `deleted` first keeps the notes left in the copy from being examined after that
      // rebuild. Directions repeat every four lanes, so d 6 looks for noteData 2.
      for (const rt::Ref<Note>& n : live)
        if (!deleted && n->overlapsPoint(point, true) && n->noteData == d % 4) {
          deleteNote(*n);
          deleted = true;
        }
      point->put();
    }
  }
  if (!deleted) addNote(cs, d, style);
}

void ChartPlacement::changeNoteSustain(double value) {
  if (isNote(ed.curSelectedNote)) {
    rt::Array* entry = ed.curSelectedNote.asArray();
    const Value sustain = entry->items[2];
    if (sustain.isNumber()) {
      // The change is rounded up and the result held at 0 or more: 100 with 62.5 gives 163, with
      // -62.5 it gives 38. Whole lengths are stored as integers, but just below 2e9, where the
      // cast to int32_t cannot overflow.
      const double s = std::max(sustain.toFloat() + std::ceil(value), 0.0);
      entry->items[2] = s == std::floor(s) && std::abs(s) < 2e9 ? Value(int32_t(s)) : Value(s);
    }
  }
  updateNoteUI();
  ed.grid.updateGrid();
}

// Moves through the selected entry's records and wraps at both ends: with 3 records, 2 plus 1
// gives 0, and 0 minus 1 gives 2. A change of 0 still pulls an index left from another entry into
// range.
void ChartPlacement::changeEventSelected(int32_t change) {
  if (isEvent(ed.curSelectedNote)) {
    const int32_t count = int32_t(ed.curSelectedNote.at(1).length());
    ed.curEventSelected += change;
    if (ed.curEventSelected < 0) ed.curEventSelected = count - 1;
    else if (ed.curEventSelected >= count) ed.curEventSelected = 0;
    // With no records the wrap above can leave -1, so the index is put back to 0.
    if (count == 0) ed.curEventSelected = 0;
    // An entry with no records shows none of none.
    if (ed.selectedEventText)
      ed.selectedEventText->set_text("Selected Event: " + std::to_string(count ? ed.curEventSelected + 1 : 0) + " / " +
                                     std::to_string(count));
  } else {
    ed.curEventSelected = 0;
    if (ed.selectedEventText) ed.selectedEventText->set_text("Selected Event: None");
  }
  updateNoteUI();
}

// Copies the selection into the input fields; with nothing selected they keep what they show.
void ChartPlacement::updateNoteUI() {
  const Value& sel = ed.curSelectedNote;
  if (!sel.isArray()) return;
  if (isNote(sel)) {
    if (ed.stepperSusLength) ed.stepperSusLength->set_value(sel.at(2).toFloat());
    // A note without a type leaves currentType alone, so the type chosen for the next note
    // survives. A typed one moves it: a type "X" at index 3 shows as "3. X", while an index of 0
    // or below shows a blank label.
    if (!sel.at(3).isNull()) {
      const std::string type = sel.at(3).toString();
      ed.currentType = ed.curNoteTypes.indexOf(type);
      if (ed.noteTypeDropDown)
        ed.noteTypeDropDown->set_selectedLabel(ed.currentType <= 0 ? std::string()
                                                                   : std::to_string(ed.currentType) + ". " + type);
    }
  } else {
    // An event entry with no records shows empty fields.
    const Value record = ed.curSelectedNote.at(1).at(size_t(std::max(ed.curEventSelected, 0)));
    const auto text = [](const Value& v) { return v.isNull() ? std::string() : v.toString(); };
    if (ed.eventDropDown) {
      ed.eventDropDown->set_selectedLabel(text(record.at(0)));
      // The id is read back after the label is set, as it picks the description that belongs to
      // the event just shown.
      const int32_t id = Value(ed.eventDropDown->get_selectedId()).toInt();
      if (id > 0 && size_t(id) < ed.eventStuff.size() && ed.descText) ed.descText->set_text(ed.eventStuff[size_t(id)].second);
    }
    if (ed.value1InputText) ed.value1InputText->set_text(text(record.at(1)));
    if (ed.value2InputText) ed.value2InputText->set_text(text(record.at(2)));
  }
  if (ed.strumTimeInputText) ed.strumTimeInputText->set_text(sel.at(0).toString());
}

void ChartPlacement::clearEvents() {
  ed._song.set("events", Value(rt::make<rt::Array>()));
  ed.grid.updateGrid();
}

// Joins the names of an entry's records, so records named A and B give "A, B". Anything but a list
// gives an empty string.
std::string ChartPlacement::getEventName(const Value& records) {
  std::string out;
  const size_t n = records.isArray() ? records.length() : 0;
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ", ";
    const Value name = records.at(i).at(0);
    out += name.isNull() ? std::string("null") : name.toString();
  }
  return out;
}

// Orders two entries by their first slot with -1, 0 or 1; a null time counts as 0.
int32_t ChartPlacement::sortByTime(const Value& a, const Value& b) {
  const double x = a.at(0).isNull() ? 0 : a.at(0).toFloat(), y = b.at(0).isNull() ? 0 : b.at(0).toFloat();
  return x < y ? -1 : x > y ? 1 : 0;
}

// A plain click deletes the note under the cursor, Control selects it, and Alt selects it and
// writes its type slot. Control is tested first, so it wins when both are held.
void ChartPlacement::noteClickStep(Note& note) {
  if (!PxG::mouse || !PxG::mouse->overlaps(&note)) return;
  if (ChartControls::held(PxKey::CONTROL)) {
    selectNote(note);
  } else if (ChartControls::held(PxKey::ALT)) {
    selectNote(note);
    if (ed.curSelectedNote.isArray()) {
      const Value type = ed.currentType >= 0 && size_t(ed.currentType) < ed.curNoteTypes.size()
                             ? Value(ed.curNoteTypes[size_t(ed.currentType)])
                             : Value();
      // The type belongs at index 3. Padding with nulls keeps the third slot of an event null, so
      // isEvent still recognises the entry.
      rt::Array* entry = ed.curSelectedNote.asArray();
      while (entry->items.size() < 3) entry->push(Value());
      if (entry->items.size() > 3) entry->items[3] = type;
      else entry->push(type);
    }
    ed.grid.updateGrid();
  } else {
    deleteNote(note);
  }
}

// With "gf" as player1 the sound depends on the direction, noteData 2 giving "GF_3"; otherwise the
// note names its own. The caller has already turned away events, whose noteData is negative.
std::string ChartPlacement::hitSoundKey(const Note& note) const {
  if (ed._song.get("player1").toString() == "gf") return "GF_" + std::to_string(note.noteData % 4 + 1);
  return note.hitsound;
}

// Works out one note's look afresh from the song position, so it also undoes the dimming when the
// position moves back. `played` is shared by the notes of one frame.
void ChartPlacement::notePlaybackStep(Note& note, std::array<bool, 4>& played, double elapsed) {
  note.set_alpha(1);
  const Value& sel = ed.curSelectedNote;
  if (sel.isArray()) {
    const int32_t lane = laneOf(note);
    if (sameTime(sel.at(0), note.strumTime) &&
        ((sel.at(2).isNull() && lane < 0) || (!sel.at(2).isNull() && sel.at(1).toFloat() == lane))) {
      ed.colorSine += elapsed;
      // Swings between 0.4 and 1.0 once every two seconds of colorSine, so the selected note's
      // grey runs from 102 to 255.
      const double v = 0.7 + std::sin(M_PI * ed.colorSine) * 0.3;
      const int32_t c = std::clamp(int32_t(std::lround(v * 255)), 0, 255);
      note.set_color(int32_t(0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | uint32_t(c)));
    }
  }
  if (note.strumTime > Conductor::songPosition) return;
  note.set_alpha(0.4);
  pixie::PxSound* music = ed.music();
  // Past here come just the notes passed since the last frame while the music plays; a seek with
  // the music stopped dims notes without flashes or sounds.
  if (!(note.strumTime > ed.lastConductorPos) || !music || !music->get_playing() || note.noteData < 0) return;
  const int32_t direction = note.noteData % 4;
  const int32_t lane = laneOf(note);
  // The column the note is drawn in: a lane outside the eight is drawn but flashes no receptor.
  const int32_t column = int32_t(std::lround(note.x / ChartingState::GRID_SIZE)) - 1;
  if (lane >= 0 && lane < 8 && column == lane && size_t(lane) < ed.strumLineNotes->members.size())
    if (auto* receptor = ed.strumLineNotes->members[size_t(lane)]->as<StrumNote>()) {
      receptor->playAnim("confirm", true);
      // Sustain is in milliseconds and the receptor's timer in seconds, shortened by the playback
      // speed: 500 ms at speed 2 holds for (0.5 + 0.15) / 2 = 0.325 s.
      receptor->resetAnim = (note.sustainLength / 1000 + 0.15) / ed.playbackSpeed;
    }
  // One sound per direction and frame, whichever side it comes from, so a pair in lanes 1 and 5 is
  // not played twice at once.
  if (played[size_t(direction)] || !note.hitsoundChartEditor) return;
  const bool side = note.mustPress ? ed.playSoundBf && ed.playSoundBf->get_checked()
                                   : ed.playSoundDad && ed.playSoundDad->get_checked();
  if (!side || !PxG::sound) return;
  if (rt::Ref<pixie::PxSound> s = PxG::sound->play(editorSound(hitSoundKey(note))))
    s->set_pan(lane < 4 ? -0.3 : 0.3);
  played[size_t(direction)] = true;
}

// Steps the rendered notes for one frame. The short path visits the notes due in the timeline; the
// full pass visits all of them and rebuilds the timeline when it no longer fits the group.
void ChartPlacement::playbackStep(double elapsed) {
  std::array<bool, 4> played{};
  const std::vector<pixie::PxTypedGroup::Member>& members = ed.curRenderedNotes->members;
  const double pos = Conductor::songPosition, last = ed.lastConductorPos;
  auto step = [&](pixie::PxBasic* m) {
    if (Note* n = m ? m->as<Note>() : nullptr; n && n->exists && n->alive) notePlaybackStep(*n, played, elapsed);
  };
  // The timeline holds slots into the members, so it counts as current while the rebuild count,
  // storage and size are those it was built from. Equal sizes also keep each slot in bounds.
  const bool current = stepped_ && timelineBuild_ == ed.grid.rebuilds() && timelineStorage_ == members.data() &&
                       timelineSize_ == members.size();
  if (current && std::isfinite(pos) && std::isfinite(last) && std::isfinite(steppedAt_)) {
    // A note changes its dimming when the position crosses its time, and
    // flashes and sounds when the position passed it since the last frame.
    const double from = std::min({steppedAt_, last, pos}), to = std::max(steppedAt_, pos);
    due_.clear();
    auto it = std::upper_bound(timeline_.begin(), timeline_.end(), from,
                               [](double t, const Timed& e) { return t < e.time; });
    for (; it != timeline_.end() && it->time <= to; ++it) due_.emplace_back(it->slot, it->note);
    // The selected note pulses on every frame, so it is due even when the position is nowhere near
    // it.
    if (const Value& sel = ed.curSelectedNote; sel.isArray() && sel.at(0).isNumber()) {
      const double t = sel.at(0).toFloat();
      auto at = std::lower_bound(timeline_.begin(), timeline_.end(), t,
                                 [](const Timed& e, double v) { return e.time < v; });
      for (; at != timeline_.end() && at->time == t; ++at) due_.emplace_back(at->slot, at->note);
    }
    // Slot order matches the full pass, which decides the note that sounds first in a direction.
    // Dropping repeats keeps a note that is both due and selected from advancing its pulse twice.
    std::sort(due_.begin(), due_.end());
    due_.erase(std::unique(due_.begin(), due_.end()), due_.end());
    // The remembered pointers are compared, not followed. A slot that now holds another member
    // sends the frame to the full pass.
    const bool intact = std::all_of(due_.begin(), due_.end(),
                                    [&](const auto& d) { return members[d.first].get() == d.second; });
    if (intact) {
      // The grid's layer keeps the notes' quads: the ones stepped here may change their looks.
      ChartNoteLayer* layer = ed.curRenderedNotes->as<ChartNoteLayer>();
      for (const auto& d : due_) {
        if (layer) layer->touched(d.first);
        step(members[d.first].get());
      }
      steppedAt_ = pos;
      return;
    }
  }
  if (ChartNoteLayer* layer = ed.curRenderedNotes->as<ChartNoteLayer>()) layer->touchedAll();
  for (const auto& m : members) step(m.get());
  buildTimeline();
  // A position that is not finite is kept too, and makes the next frame take the full pass again.
  steppedAt_ = pos;
  stepped_ = true;
}

// Notes with a NaN time are left out, since they would break the ordering that the sort and the
// binary searches rely on. Equal times keep the group's order.
void ChartPlacement::buildTimeline() {
  const std::vector<pixie::PxTypedGroup::Member>& members = ed.curRenderedNotes->members;
  timeline_.clear();
  for (size_t i = 0; i < members.size(); ++i)
    if (const Note* n = members[i] ? members[i]->as<Note>() : nullptr; n && !std::isnan(n->strumTime))
      timeline_.push_back({n->strumTime, uint32_t(i), n});
  std::stable_sort(timeline_.begin(), timeline_.end(), [](const Timed& a, const Timed& b) { return a.time < b.time; });
  timelineBuild_ = ed.grid.rebuilds();
  timelineStorage_ = members.data();
  timelineSize_ = members.size();
}

// Loads a sound on the first request for its key and answers from the list after that, so playback
// does not go back to the files for each note.
const Value& ChartPlacement::editorSound(const std::string& key) {
  for (const auto& [k, sound] : sounds_)
    if (k == key) return sound;
  // A missing sound stays missing for the screen's life, as its files do.
  return sounds_.emplace_back(key, Value(Paths::sound(key))).second;
}

// Lists the folders that exist: shared, global mods, the mods root, then the current mod. A
// current mod that is also global appears once, at its earlier place.
std::vector<std::string> ChartPlacement::noteTypeFolders() {
  std::vector<std::string> out;
  auto addFolder = [&out](const std::string& f) {
    if (rt::FileSystem::isDirectory(f) && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  };
  addFolder(Paths::getSharedPath("custom_notetypes/"));
  if (Mods::globalMods)
    for (const Value& mod : Mods::globalMods->items) addFolder(Paths::mods(mod.toString() + "/custom_notetypes/"));
  addFolder(Paths::mods("custom_notetypes/"));
  if (!Mods::currentModDirectory.empty()) addFolder(Paths::mods(Mods::currentModDirectory + "/custom_notetypes/"));
  return out;
}

// Built-in types come first and keep their indices, which matter because the editor numbers types
// by their place in the list. A name found again, as with foo.lua and foo.txt, is added once.
std::vector<std::string> ChartPlacement::noteTypesIn(const std::vector<std::string>& builtIn,
                                                     const std::vector<std::string>& folders) {
  std::vector<std::string> out = builtIn;
  for (const std::string& folder : folders) {
    std::vector<std::string> files;
    try {
      files = rt::FileSystem::readDirectory(folder);
    } catch (const std::exception&) {
      // A folder that cannot be read is passed over, and the others still add their types.
      continue;
    }
    for (const std::string& file : files) {
      // Lower case is used for the tests alone; the name is cut from the file as written, so
      // "Foo.LUA" gives "Foo".
      const std::string tested = rt::StringTools::trim(rt::StringTools::toLowerCase(file));
      size_t cut = 0;
      auto ends = [&tested](const std::string& s) {
        return tested.size() >= s.size() && tested.compare(tested.size() - s.size(), s.size(), s) == 0;
      };
      if (ends(".lua") || ends(".txt")) cut = 4;
      else if (ends(".tide")) cut = 5;
      if (!cut || tested == "readme.txt" || file.size() < cut) continue;
      const std::string name = file.substr(0, file.size() - cut);
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
  }
  return out;
}

}  // namespace game
