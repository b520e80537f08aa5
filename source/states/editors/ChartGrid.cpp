/*
 * Turns the current section of the chart, and a dimmed preview of the next, into sprites.
 * reloadGridLayer builds the backgrounds and lines and ends in updateGrid; updateGrid alone is
 * enough when just the notes changed. It hands the old sprites back to the pool, sets the tempo,
 * and lets renderNotes gather new ones from the chart and add them to the five groups in one go.
 * Positions rest on ed.gridBG, the zoom and Conductor::stepCrochet, so the grid and the tempo must
 * be in place before a note is set up.
 */
#include "source/states/editors/ChartGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/addons/display/PxGridOverlay.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/util/PxSave.h"
#include "prism/display/BitmapData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "source/states/editors/AttachedPxText.h"
#include "source/states/editors/ChartNoteLayer.h"
#include "source/states/editors/ChartPlacement.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/ChartingState.h"

namespace game {

using rt::Value;

namespace {

// Carries v linearly from the range a1..b1 to a2..b2 without clamping, so values outside the first
// range land outside the second. The first range must not be empty.
double remap(double v, double a1, double b1, double a2, double b2) { return a2 + (b2 - a2) / (b1 - a1) * (v - a1); }

// One pixel is stretched to the wanted size, so a line as tall as both grids needs no tall bitmap.
// The hitbox is updated after the sizing so that it matches the stretched sprite.
rt::Ref<pixie::PxSprite> bar(double x, double y, int32_t w, int32_t h, int32_t colour) {
  auto s = rt::make<pixie::PxSprite>(x, y);
  s->makeGraphic(1, 1, colour);
  s->setGraphicSize(w, h);
  s->updateHitbox();
  s->set_antialiasing(false);
  return s;
}

std::string nullText(const Value& v) { return v.isNull() ? std::string("null") : v.toString(); }

}  // namespace

int32_t ChartGrid::rowsFor(double beats) const {
  // Four rows a beat at zoom 1: 4 beats give 16 rows, and 32 at zoom 2. A length of 0.2 beats
  // gives 0.8, cut to 0 and raised to 1. The negated test below also catches NaN, for which each
  // comparison is false.
  const double rows = std::trunc(beats * 4 * ed.zoom());
  // A section shorter than one row (or one of a broken length) still gets one row.
  if (!(rows >= 1)) return 1;
  return rows > 100000 ? 100000 : int32_t(rows);
}

rt::Ref<pixie::PxSprite> ChartGrid::makeGrid(double beats) const {
  const int32_t rows = rowsFor(beats);
  // A bitmap is held to its largest side: a long section at a close zoom
  // asks for more rows than that. Each pixel row then stands for a few grid
  // rows, and the grid keeps the height of all its rows, where the notes,
  // the strum line and a click's time are placed.
  const int32_t perPixel = (rows + prism::BitmapData::kMaxSide - 1) / prism::BitmapData::kMaxSide;
  // Both divisions round up. Were the largest side 1000, 2500 rows would give 3 rows a pixel and
  // 834 pixel rows, each scaled by 2500/834 so that the sprite is still 2500 rows tall.
  const int32_t pixelRows = (rows + perPixel - 1) / perPixel;
  rt::Ref<pixie::PxSprite> g = pixie::PxGridOverlay::create(1, 1, ed.columns, pixelRows);
  if (!g) g = rt::make<pixie::PxSprite>();
  g->set_antialiasing(false);
  g->scale->set(ChartingState::GRID_SIZE, double(ChartingState::GRID_SIZE) * rows / pixelRows);
  g->updateHitbox();
  return g;
}

void ChartGrid::reloadGridLayer() {
  const int32_t G = ChartingState::GRID_SIZE;
  // The members are destroyed before the group is emptied, as clearing first would leave nothing
  // to walk over. ed.gridBG and ed.nextGridBG point at destroyed sprites until they are replaced
  // below.
  ed.gridLayer->forEachAlive([](pixie::PxBasic* m) { m->destroy(); });
  ed.gridLayer->clear();
  ed.gridBG = makeGrid(ed.getSectionBeats());
  double H = std::trunc(ed.gridBG->get_height());
  // The next section is previewed only if it starts no later than the music ends. Otherwise a
  // transparent pixel takes its place, so ed.nextGridBG is set either way.
  const bool next = ed.sectionStartTime(1) <= ed.musicLength();
  if (next) {
    ed.nextGridBG = makeGrid(ed.getSectionBeats(ChartingState::curSec + 1));
    H = std::trunc(ed.gridBG->get_height() + ed.nextGridBG->get_height());
  } else {
    ed.nextGridBG = rt::make<pixie::PxSprite>();
    ed.nextGridBG->makeGraphic(1, 1, 0x00000000);
  }
  ed.nextGridBG->y = ed.gridBG->get_height();
  ed.gridLayer->add(ed.nextGridBG);
  ed.gridLayer->add(ed.gridBG);
  if (next) {
    // Black at 0.4 alpha dims the next grid. It is added after both grids because later members
    // draw on top, and the lines follow for the same reason.
    auto shade = bar(0, ed.gridBG->get_height(), G * 9, int32_t(ed.nextGridBG->get_height()), int32_t(0xFF000000));
    shade->set_alpha(0.4);
    ed.gridLayer->add(shade);
  }
  // Four columns in from the right edge, this line parts the two halves of the lanes; the one
  // added after the beat lines parts the event column from the first lane. Both run the full
  // height H of the two grids.
  ed.gridLayer->add(bar(ed.gridBG->x + ed.gridBG->get_width() - 4 * G, 0, 2, int32_t(H), int32_t(0xFF000000)));
  if (ChartingState::vortex) {
    // A beat line for each beat the grid shows: a section of a billion beats
    // has a grid of its first rows only, and no more lines than it has rows.
    const double rows = rowsFor(ed.getSectionBeats()), beatRows = 4 * ed.zoom(), beatHeight = G * beatRows;
    const double beats = std::min(std::trunc(ed.getSectionBeats()), rows);
    for (int32_t i = 1; i < beats && beatRows * i < rows; ++i) {
      auto line = rt::make<pixie::PxSprite>(ed.gridBG->x, beatHeight * i);
      line->makeGraphic(1, 1, 0x44FF0000);
      line->scale->x = ed.gridBG->get_width();
      line->updateHitbox();
      ed.gridLayer->add(line);
    }
  }
  ed.gridLayer->add(bar(ed.gridBG->x + G, 0, 2, int32_t(H), int32_t(0xFF000000)));
  updateGrid();
  // The lengths this layer was built for are recorded, with 0 standing for no next section.
  ed.lastSecBeats = ed.getSectionBeats();
  ed.lastSecBeatsNext = next ? ed.getSectionBeats(ChartingState::curSec + 1) : 0;
  if (ChartWaveform::anyWanted()) ed.waveform.updateWaveform();
}

void ChartGrid::clearRendered() {
  // The count goes up before the sprites are handed back, since from then on the pool may give the
  // same sprite to a different note.
  ++rebuilds_;
  if (ed.curRenderedNotes) pool.takeBackNotes(*ed.curRenderedNotes);
  if (ed.curRenderedSustains) pool.takeBackTails(*ed.curRenderedSustains);
  if (ed.curRenderedNoteType) pool.takeBackLabels(*ed.curRenderedNoteType);
  if (ed.nextRenderedNotes) pool.takeBackNotes(*ed.nextRenderedNotes);
  if (ed.nextRenderedSustains) pool.takeBackTails(*ed.nextRenderedSustains);
  tellLayers();
}

void ChartGrid::tellLayers() {
  for (pixie::PxTypedGroup* g : {ed.curRenderedNotes.get(), ed.curRenderedSustains.get(), ed.curRenderedNoteType.get(),
                                 ed.nextRenderedNotes.get(), ed.nextRenderedSustains.get()})
    if (ChartNoteLayer* layer = g ? g->as<ChartNoteLayer>() : nullptr) layer->changed();
}

void ChartGrid::updateGrid() {
  // Emptying comes first so that the sprites just dropped can be used again by renderNotes. The
  // tempo is set before rendering because tail heights and note positions are worked out from
  // Conductor::stepCrochet.
  clearRendered();
  ed.sectionMustHit = ed.currentSection().get("mustHitSection").toBool();
  Conductor::set_bpm(ChartTiming::tempoAt(ed._song, ChartingState::curSec));
  renderNotes();
}

void ChartGrid::renderNotes() {
  if (!ed.gridBG) return;
  // The sprites join their groups together at the end, in the order made:
  // a section of many notes costs one pass over each group, not one a note.
  auto& [notesMade, tailsMade, labelsMade, nextMade, nextTailsMade] = made_;
  auto emptyMade = [&] {
    for (auto* list : {&made_.notes, &made_.tails, &made_.labels, &made_.next, &made_.nextTails}) list->clear();
  };
  emptyMade();  // empty unless a rebuild before this one was cut short
  const Value section = ed.currentSection();
  const bool mustHit = section.get("mustHitSection").toBool();
  // Both times are taken once here and passed on, as finding a section's start walks over the
  // sections before it.
  const double start = ed.sectionStartTime(), end = ed.sectionStartTime(1);
  Value entries = section.get("sectionNotes");
  if (entries.isArray())
    for (const Value& entry : rt::Ref<rt::Array>(entries.asArray())->items) {
      if (!entry.isArray()) continue;
      // setupNoteData may rewrite or remove the entry's fourth slot, so the type is looked at only
      // after this call.
      rt::Ref<Note> note = setupNoteData(entry, false, start);
      notesMade.emplace_back(note);
      if (note->sustainLength > 0) tailsMade.emplace_back(setupSusNote(*note));
      if (entry.length() > 3 && !entry.at(3).isNull() && note->noteType && !note->noteType->empty()) {
        // The label shows the type's position in ed.curNoteTypes, and "?" stays for a type the
        // list does not hold.
        std::string text = "?";
        const std::string type = entry.at(3).toString();
        for (size_t i = 0; i < ed.curNoteTypes.size(); ++i)
          if (ed.curNoteTypes[i] == type) {
            text = std::to_string(i);
            break;
          }
        rt::Ref<AttachedPxText> label = pool.typeLabel(text);
        labelsMade.emplace_back(label);
        label->sprTracker = note;
      }
      // Lanes 0 to 3 belong to the side the section is set to and lanes above 3 to the other: with
      // mustHitSection on, lane 2 is the player's and lane 5 the opponent's.
      note->mustPress = mustHit;
      if (entry.at(1).toFloat() > 3) note->mustPress = !note->mustPress;
    }

  Value events = ed._song.get("events");
  rt::Ref<rt::Array> eventList = events.isArray() ? rt::Ref<rt::Array>(events.asArray()) : rt::make<rt::Array>();
  for (const Value& entry : eventList->items) {
    if (!entry.isArray() || !entry.at(0).isNumber()) continue;
    const double t = entry.at(0).toFloat();
    // The range takes its start and leaves out its end. With a section from 0 to 2000 ms, an event
    // at 2000 belongs to the next section and is not drawn twice. The negated form also drops a
    // NaN time.
    if (!(start <= t && t < end)) continue;
    rt::Ref<Note> note = setupNoteData(entry, false, start);
    notesMade.emplace_back(note);
    std::string text = "Event: " + note->eventName + " (" + Value(std::floor(note->strumTime)).toString() +
                       " ms)\nValue 1: " + note->eventVal1 + "\nValue 2: " + note->eventVal2;
    if (note->eventLength > 1) text = std::to_string(note->eventLength) + " Events:\n" + note->eventName;
    rt::Ref<AttachedPxText> label = pool.eventLabel(text);
    if (note->eventLength > 1) label->yAdd += 8;
    labelsMade.emplace_back(label);
    label->sprTracker = note;
  }

  Value notes = ed._song.get("notes");
  // The length is made signed before 1 is taken off, so an empty list gives -1 and no next section
  // instead of wrapping to a huge number.
  if (ChartingState::curSec < int32_t(notes.length()) - 1) {
    Value nextNotes = notes.at(size_t(ChartingState::curSec + 1)).get("sectionNotes");
    if (nextNotes.isArray())
      for (const Value& entry : rt::Ref<rt::Array>(nextNotes.asArray())->items) {
        if (!entry.isArray()) continue;
        // The start passed is still the current section's, which places these notes below the
        // current grid, over the next one.
        rt::Ref<Note> note = setupNoteData(entry, true, start);
        note->set_alpha(0.6);
        nextMade.emplace_back(note);
        if (note->sustainLength > 0) nextTailsMade.emplace_back(setupSusNote(*note));
      }
  }
  const double nextStart = end, nextEnd = ed.sectionStartTime(2);
  for (const Value& entry : eventList->items) {
    if (!entry.isArray() || !entry.at(0).isNumber()) continue;
    const double t = entry.at(0).toFloat();
    if (!(nextStart <= t && t < nextEnd)) continue;
    rt::Ref<Note> note = setupNoteData(entry, true, start);
    note->set_alpha(0.6);
    nextMade.emplace_back(note);
  }
  ed.curRenderedNotes->addAll(notesMade);
  ed.curRenderedSustains->addAll(tailsMade);
  ed.curRenderedNoteType->addAll(labelsMade);
  ed.nextRenderedNotes->addAll(nextMade);
  ed.nextRenderedSustains->addAll(nextTailsMade);
  // Letting go of the references here keeps made_ from holding sprites beyond the life of their
  // groups.
  emptyMade();
  tellLayers();
}

rt::Ref<Note> ChartGrid::setupNoteData(const Value& entry, bool isNextSection) {
  return setupNoteData(entry, isNextSection, ed.sectionStartTime());
}

rt::Ref<Note> ChartGrid::setupNoteData(const Value& entry, bool isNextSection, double sectionStart) {
  const int32_t G = ChartingState::GRID_SIZE;
  // The entry must be an array, which renderNotes checks before it calls; the slots are read and
  // changed through this pointer.
  rt::Array* list = entry.asArray();
  int32_t lane = entry.at(1).isNumber() ? entry.at(1).toInt() : 0;
  const double time = entry.at(0).toFloat();
  const Value sustain = entry.at(2);
  rt::Ref<Note> note = sustain.isNull() ? pool.eventMarker(time, lane) : pool.note(time, lane);
  if (!sustain.isNull()) {
    // An older chart may store the type as a number. It is replaced in the chart itself by the
    // name at that position, so 2 becomes the third of ed.curNoteTypes; a number outside the list
    // becomes null, and the slot is then removed below.
    if (list->items.size() > 3 && !list->items[3].isString()) {
      const Value old = list->items[3];
      const int32_t i = old.isNull() ? 0 : old.toInt();
      list->items[3] = i >= 0 && size_t(i) < ed.curNoteTypes.size() ? Value(ed.curNoteTypes[size_t(i)]) : Value();
    }
    if (list->items.size() > 3 && (list->items[3].isNull() || list->items[3].toString().empty()))
      list->items.erase(list->items.begin() + 3);
    note->sustainLength = sustain.toFloat();
    note->set_noteType(list->items.size() > 3 ? std::optional<std::string>(list->items[3].toString()) : std::nullopt);
  } else {
    const Value records = entry.at(1);
    note->eventName = ChartPlacement::getEventName(records);
    note->eventLength = int32_t(records.isArray() ? records.length() : 0);
    if (note->eventLength < 2) {
      // An entry with no records shows empty values.
      const Value first = note->eventLength == 1 ? records.at(0) : Value();
      note->eventVal1 = note->eventLength == 1 ? nullText(first.at(1)) : std::string();
      note->eventVal2 = note->eventLength == 1 ? nullText(first.at(2)) : std::string();
    }
    // Lane -1 makes x come out as 0, the event column, and the side swap below leaves event
    // markers where they are.
    lane = -1;
  }
  note->setGraphicSize(G, G);
  note->updateHitbox();
  note->x = (lane + 1) * G;
  const int32_t sec = ChartingState::curSec;
  if (isNextSection) {
    Value notes = ed._song.get("notes");
    // Lanes are relative to the section's own side, so when the next section faces the other way
    // its notes swap halves to line up with the current columns. Lane 5 sits at 6 cells and moves
    // to 2, the column of lane 1; lane 1 moves the opposite way.
    if (notes.at(size_t(sec)).get("mustHitSection") != notes.at(size_t(sec + 1)).get("mustHitSection")) {
      if (lane > 3) note->x -= G * 4;
      else if (!sustain.isNull()) note->x += G * 4;
    }
  }
  const double beats = ed.getSectionBeats(isNextSection ? sec + 1 : sec);
  // The lower bound of -150 keeps a note timed far before its section just above the grid.
  note->y = getYfromStrumNotes(time - sectionStart, beats);
  if (note->y < -150) note->y = -150;
  return note;
}

rt::Ref<pixie::PxSprite> ChartGrid::setupSusNote(const Note& note) {
  const int32_t G = ChartingState::GRID_SIZE;
  const double z = ed.zoom();
  const double S = Conductor::stepCrochet;
  // At zoom 1 this is one cell a step plus half a cell: a sustain of 2 steps gives 2.5 cells. The
  // least height there is one cell, and the negated test puts NaN on that least height too.
  double height = std::floor(remap(note.sustainLength, 0, 16 * S, 0, G * 16 * z) + G * z - G * 0.5);
  const double minHeight = std::trunc(G * z * 0.5 + G * 0.5);
  if (!(height >= minHeight)) height = minHeight;
  if (height < 1) height = 1;
  if (height > 1e6) height = 1e6;
  return pool.tail(note.x + G * 0.5 - 4, note.y + G * 0.5, int32_t(height));
}

double ChartGrid::getYfromStrum(double strumTime, bool doZoomCalc) const {
  const double z = doZoomCalc ? ed.zoom() : 1;
  // Sixteen steps are spread over the grid's height, whatever number of beats the section has.
  // getStrumTime is the inverse, but only when both are called with the same doZoomCalc.
  return remap(strumTime, 0, 16 * Conductor::stepCrochet, ed.gridBG->y, ed.gridBG->y + ed.gridBG->get_height() * z);
}

double ChartGrid::getStrumTime(double y, bool doZoomCalc) const {
  const double z = doZoomCalc ? ed.zoom() : 1;
  return remap(y, ed.gridBG->y, ed.gridBG->y + ed.gridBG->get_height() * z, 0, 16 * Conductor::stepCrochet);
}

double ChartGrid::getYfromStrumNotes(double strumTime, double beats) const {
  const double G = ChartingState::GRID_SIZE, z = ed.zoom();
  // The beats cancel out for a section of nonzero length, leaving one cell a step times the zoom:
  // 4 steps at zoom 1 land 4 cells below the grid's top.
  return G * beats * 4 * z * (strumTime / (beats * 4 * Conductor::stepCrochet)) + ed.gridBG->y;
}

void ChartGrid::updateHeads() {
  if (!ed.leftIcon || !ed.rightIcon) return;
  const Value sec = ed.currentSection();
  auto icon = [this](const char* key) {
    Value v = ed.characterData->get(key);
    return v.isNull() ? std::string("face") : v.toString();
  };
  const bool mustHit = sec.get("mustHitSection").toBool();
  // The left icon is the side the section is set to. The gfSection flag is applied last because it
  // overrides the left icon whichever side that is.
  ed.leftIcon->changeIcon(icon(mustHit ? "iconP1" : "iconP2"));
  ed.rightIcon->changeIcon(icon(mustHit ? "iconP2" : "iconP1"));
  if (sec.get("gfSection").toBool()) ed.leftIcon->changeIcon("gf");
}

}  // namespace game
