/*
 * Edits one section of a chart and ties those edits to the buttons of a tab. The static functions
 * work on a chart and a section index; notes are found through the section's own list, events
 * through the chart-wide list by the section's time window. The button methods call them with the
 * editor's chart, the current section and the tab's check boxes, then rebuild the grid so the
 * change shows. Pasting relies on the buffer and source index left in the editor by an earlier
 * copySection.
 */
#include "source/states/editors/ChartSectionTab.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorKit.h"

namespace game {

ChartSectionTab::ChartSectionTab(ChartingState& editor) : ed(editor) {}
ChartSectionTab::~ChartSectionTab() = default;

using rt::Value;

namespace {

// Null for a chart without a notes list and for an index outside it, which callers take as "no
// such section".
Value sectionAt(const Value& song, int32_t sec) {
  Value notes = song.get("notes");
  if (!notes.isArray() || sec < 0 || size_t(sec) >= notes.length()) return {};
  return notes.at(size_t(sec));
}

// The section's note list, made when the section has none.
rt::Array* notesOf(Value section) {
  // Null comes back only for a section that cannot hold members. Otherwise the list returned is
  // the chart's own, so pushing to it edits the chart.
  if (!section.isRecord() && !section.isObject()) return nullptr;
  Value list = section.get("sectionNotes");
  if (!list.isArray()) {
    list = Value(rt::make<rt::Array>());
    section.set("sectionNotes", list);
  }
  return list.asArray();
}

rt::Array* eventsOf(Value song) {
  // Like notesOf, this stores a new list in the chart when there is none, so even a read such as
  // copy can leave an empty events list behind.
  Value list = song.get("events");
  if (!list.isArray()) {
    list = Value(rt::make<rt::Array>());
    song.set("events", list);
  }
  return list.asArray();
}

// An element that is not there counts as 0, so an event entry that is an empty list is treated as
// lying at time 0.
double numberAt(const Value& entry, size_t i) { return entry.isArray() && i < entry.length() ? entry.at(i).toFloat() : 0; }

// New lists [name, value 1, value 2] of an event entry's records.
Value copyRecords(const Value& records) {
  // Fresh lists keep a pasted event's records apart from the source's: changing one leaves the
  // other alone. Each record comes out with exactly three elements: ["a", "b"] becomes ["a", "b",
  // ""], and a fourth element is dropped.
  auto out = rt::make<rt::Array>();
  if (records.isArray())
    for (const Value& r : records.asArray()->items) {
      auto copy = rt::make<rt::Array>();
      for (size_t i = 0; i < 3; ++i) copy->push(r.isArray() && i < r.length() ? r.at(i) : Value(""));
      out->push(Value(copy));
    }
  return Value(out);
}

// A new note [time, lane, sustain, type] from an entry: the elements after the
// time as the entry holds them (no null type is made up for a note without one).
rt::Ref<rt::Array> noteLike(const Value& entry, double time, const Value& lane, size_t upTo = 4) {
  auto n = rt::make<rt::Array>();
  n->push(Value(time));
  n->push(lane);
  // The lower of the two limits ends the copy: an entry [1000, 2, 0] gives three elements, and one
  // with five gives four unless upTo is raised.
  for (size_t i = 2; i < upTo && i < entry.length(); ++i) n->push(entry.at(i));
  return n;
}

// Calls each with the entry and its elements, which may be changed in place. Entries shorter than
// time and lane are skipped. The callback must not add to the same section's list, since growing
// it would invalidate the loop.
template <class Each>
void eachNote(const Value& song, int32_t sec, Each each) {
  rt::Array* notes = notesOf(sectionAt(song, sec));
  if (!notes) return;
  for (Value& n : notes->items)
    if (n.isArray() && n.length() >= 2) each(n, n.asArray()->items);
}

// The event entries whose time lies in [start, end).
template <class Each>
void eachEventIn(const Value& song, double start, double end, Each each) {
  rt::Array* events = eventsOf(song);
  // The count is taken first: what `each` appends is not walked again.
  const size_t count = events->items.size();
  for (size_t i = 0; i < count; ++i) {
    // Held by value, not by reference: an append made by the callback may move the list's storage.
    const Value e = events->items[i];
    const double t = numberAt(e, 0);
    if (e.isArray() && t >= start && t < end) each(e, t);
  }
}

}  // namespace

rt::Ref<rt::Array> ChartSectionTab::copy(const Value& song, int32_t sec) {
  auto out = rt::make<rt::Array>();
  // The entry itself goes into the buffer, so a later swap or mirror of the source section also
  // changes what a paste will write.
  eachNote(song, sec, [&](const Value& n, std::vector<Value>&) { out->push(n); });
  eachEventIn(song, ChartTiming::sectionStartTime(song, sec), ChartTiming::sectionStartTime(song, sec + 1),
              [&](const Value& e, double t) {
                auto pseudo = rt::make<rt::Array>();
                pseudo->push(Value(t));
                // A lane of -1 marks the entry as an event; paste tells the two kinds apart by
                // this sign alone.
                pseudo->push(Value(-1));
                pseudo->push(copyRecords(e.length() > 1 ? e.at(1) : Value()));
                out->push(Value(pseudo));
              });
  return out;
}

void ChartSectionTab::paste(const Value& song, int32_t sec, const rt::Array* copied, double shift, bool notes,
                            bool events) {
  // Entries are told apart by lane: a negative one is an event and goes to the chart's list, the
  // rest are notes for the section. Each kind is skipped when its flag is off. Nothing is sorted
  // here; new entries go at the end of their lists.
  if (!copied || copied->items.empty()) return;
  rt::Array* target = notesOf(sectionAt(song, sec));
  // A missing section ends the paste for events too, although they are not stored in it.
  if (!target) return;
  // Walked over a copy of the list: a paste into the copied section grows it.
  const std::vector<Value> items = copied->items;
  for (const Value& c : items) {
    if (!c.isArray() || c.length() < 2) continue;
    const double t = numberAt(c, 0) + shift;
    if (c.at(1).toFloat() < 0) {
      if (!events) continue;
      auto entry = rt::make<rt::Array>();
      entry->push(Value(t));
      entry->push(copyRecords(c.length() > 2 ? c.at(2) : Value()));
      eventsOf(song)->push(Value(entry));
    } else if (notes) {
      rt::Ref<rt::Array> n = noteLike(c, t, c.at(1));
      // noteLike stops after the type, so a fifth element is carried over here, and only when it
      // holds something, which keeps a trailing null out of the chart.
      if (c.length() > 4 && !c.at(4).isNull()) n->push(c.at(4));
      target->push(Value(n));
    }
  }
}

// Notes go by giving the section a new empty list, events by removing those inside its time window
// from the chart's list. A section that does not exist leaves both untouched.
void ChartSectionTab::clear(const Value& song, int32_t sec, bool notes, bool events) {
  Value section = sectionAt(song, sec);
  if (section.isNull()) return;
  // A section that is no record (a number or text in a broken chart) has no
  // notes to clear; its time span still bounds the events.
  if (notes && (section.isRecord() || section.isObject())) section.set("sectionNotes", Value(rt::make<rt::Array>()));
  if (events) {
    const double start = ChartTiming::sectionStartTime(song, sec), end = ChartTiming::sectionStartTime(song, sec + 1);
    std::vector<Value>& list = eventsOf(song)->items;
    // Walked from the end, so that an erase shifts only entries already looked at. Entries that
    // are not lists stay.
    for (size_t i = list.size(); i-- > 0;) {
      const double t = numberAt(list[i], 0);
      if (list[i].isArray() && t >= start && t < end) list.erase(list.begin() + std::ptrdiff_t(i));
    }
  }
}

// Moves each note to the same lane of the other half: lane 2 becomes 6, and 6 becomes fmod(10, 8)
// = 2. Doing it twice restores the section.
void ChartSectionTab::swap(const Value& song, int32_t sec) {
  eachNote(song, sec, [](const Value&, std::vector<Value>& n) { n[1] = Value(std::fmod(n[1].toFloat() + 4, 8)); });
}

// Reverses the four lanes within each half and keeps the half: lane 0 becomes 3, and lane 5
// becomes 3 - 1 + 4 = 6.
void ChartSectionTab::mirror(const Value& song, int32_t sec) {
  eachNote(song, sec, [](const Value&, std::vector<Value>& n) {
    const double lane = n[1].toFloat();
    n[1] = Value(3 - std::fmod(lane, 4) + (lane > 3 ? 4 : 0));
  });
}

void ChartSectionTab::duet(const Value& song, int32_t sec) {
  // Twins are gathered first and added after the walk, since adding during it would break the loop
  // over the same list.
  std::vector<Value> twins;
  eachNote(song, sec, [&](const Value& entry, std::vector<Value>& n) {
    const int32_t lane = n[1].toInt();
    // A twin keeps time, sustain and type and takes the matching lane of the other half: 1 gives
    // 5, 7 gives 3. A note that already has a partner there still gets a twin.
    twins.push_back(Value(noteLike(entry, n[0].toFloat(), Value(lane > 3 ? lane - 4 : lane + 4))));
  });
  if (rt::Array* notes = notesOf(sectionAt(song, sec)))
    for (Value& t : twins) notes->push(t);
}

bool ChartSectionTab::copyLast(const Value& song, int32_t curSec, int32_t count, double stepCrochet) {
  if (count == 0) return false;
  // With section 5 open, a count of 2 reads from section 3 and a count of -2 from section 7.
  const int32_t target = std::max(curSec, count), source = target - count;
  Value from = sectionAt(song, source), to = sectionAt(song, target);
  // A source or target past the chart's sections: nothing to copy from or into.
  if (from.isNull() || to.isNull()) return false;
  // The distance is the target's own length times the count: at 125 ms a step and 4 beats, one
  // section back is 125 * 4 * 4 * 1 = 2000 ms. A negative count makes it negative, moving the
  // copies earlier.
  const double shift = stepCrochet * ChartTiming::sectionBeats(song, target) * 4 * count;
  std::vector<Value> added;
  eachNote(song, source, [&](const Value& entry, std::vector<Value>& n) {
    added.push_back(Value(noteLike(entry, n[0].toFloat() + shift, n[1])));
  });
  if (rt::Array* notes = notesOf(to))
    for (Value& n : added) notes->push(n);
  eachEventIn(song, ChartTiming::sectionStartTime(song, curSec - count),
              ChartTiming::sectionStartTime(song, curSec + 1 - count), [&](const Value& e, double t) {
                auto entry = rt::make<rt::Array>();
                entry->push(Value(t + shift));
                entry->push(copyRecords(e.length() > 1 ? e.at(1) : Value()));
                eventsOf(song)->push(Value(entry));
              });
  return true;
}

// ---------------------------------------------------------------- the editor's actions

void ChartSectionTab::copySection() {
  ed.notesCopied = copy(ed._song, ChartingState::curSec);
  ed.sectionToCopy = ChartingState::curSec;
}

void ChartSectionTab::pasteSection() {
  if (!ed.notesCopied || ed.notesCopied->items.empty()) return;
  // The distance from the copied section to this one, taking the current section's length for
  // every section between: at 125 ms a step and 4 beats, pasting two sections later adds 125 * 4 *
  // 4 * 2 = 4000 ms. Pasting into an earlier section gives a negative shift.
  const double shift = Conductor::stepCrochet * ed.getSectionBeats() * 4 * (ChartingState::curSec - ed.sectionToCopy);
  paste(ed._song, ChartingState::curSec, ed.notesCopied.get(), shift, check_copyNotes->get_checked(),
        check_copyEvents->get_checked());
  ed.grid.updateGrid();
}

void ChartSectionTab::clearSection() {
  clear(ed._song, ChartingState::curSec, check_copyNotes->get_checked(), check_copyEvents->get_checked());
  ed.grid.updateGrid();
  // The selected note or event may be among those just cleared, so the tabs that show the
  // selection are refreshed as well.
  ed.placement.updateNoteUI();
}

void ChartSectionTab::swapSection() {
  swap(ed._song, ChartingState::curSec);
  ed.grid.updateGrid();
}

void ChartSectionTab::copyLastSection() {
  const double v = stepperCopyLast ? stepperCopyLast->get_value() : 0;
  // Converting NaN or infinity to an integer is undefined in C++, so such a value ends here. A
  // fraction is cut toward zero: 1.9 copies from one section back, and 0.5 becomes 0, which
  // copyLast turns down.
  if (!std::isfinite(v)) return;
  if (copyLast(ed._song, ChartingState::curSec, int32_t(std::trunc(v)), Conductor::stepCrochet)) ed.grid.updateGrid();
}

void ChartSectionTab::duetNotes() {
  duet(ed._song, ChartingState::curSec);
  ed.grid.updateGrid();
}

void ChartSectionTab::mirrorNotes() {
  mirror(ed._song, ChartingState::curSec);
  ed.grid.updateGrid();
}

void ChartSectionTab::addSectionUI() {
  using namespace pixie;
  auto tab = EditorKit::page(ed.UI_box, "Section");
  Value sec = ed.currentSection();
  // A null name leaves the box's name as it was made. The two copy boxes use that: they are read
  // directly when a button is pressed.
  auto box = [](double x, double y, const char* text, const char* name) {
    auto b = rt::make<PxUICheckBox>(x, y, Value(), Value(), text, 100);
    if (name) b->name = name;
    return b;
  };
  ed.check_mustHitSection = box(10, 15, "Must hit section", "check_mustHit");
  ed.check_mustHitSection->set_checked(sec.get("mustHitSection").toBool());
  ed.check_gfSection = box(10, 37, "GF section", "check_gf");
  ed.check_gfSection->set_checked(sec.get("gfSection").toBool());
  ed.check_altAnim = box(130, 37, "Alt Animation", "check_altAnim");
  ed.check_altAnim->set_checked(sec.get("altAnim").toBool());
  ed.stepperBeats = rt::make<PxUINumericStepper>(10, 100, 1, 4, 1, 7, 2);
  ed.stepperBeats->name = "section_beats";
  ed.stepperBeats->set_value(ed.getSectionBeats());
  ed.check_changeBPM = box(10, 130, "Change BPM", "check_changeBPM");
  ed.check_changeBPM->set_checked(sec.get("changeBPM").toBool());
  // A section tempo of 0 would make every later section start at infinity: the least is 1.
  ed.stepperSectionBPM = rt::make<PxUINumericStepper>(10, 150, 1, Conductor::get_bpm(), 1, 999, 1);
  ed.stepperSectionBPM->name = "section_bpm";
  // Shows the section's own tempo only while its tempo change is on; otherwise the stepper starts
  // from the tempo in force.
  ed.stepperSectionBPM->set_value(ed.check_changeBPM->get_checked() ? sec.get("bpm").toFloat() : Conductor::get_bpm());

  // Turns a member function into a button action. The action holds this object's address, so the
  // tab object has to outlive its buttons.
  auto act = [this](void (ChartSectionTab::*f)()) { return [this, f] { (this->*f)(); }; };
  auto copyButton = EditorKit::button(10, 190, "Copy Section", act(&ChartSectionTab::copySection));
  auto pasteButton = EditorKit::button(110, 190, "Paste Section", act(&ChartSectionTab::pasteSection));
  auto clearButton = EditorKit::button(210, 190, "Clear", act(&ChartSectionTab::clearSection));
  clearButton->set_color(int32_t(0xFFFF0000));
  if (PxText* t = clearButton->textLabel()) t->set_color(int32_t(0xFFFFFFFF));
  check_copyNotes = box(10, 215, "Notes", nullptr);
  // Both boxes start checked, so paste and clear act on notes and events until one is switched
  // off.
  check_copyNotes->set_checked(true);
  check_copyEvents = box(110, 215, "Events", nullptr);
  check_copyEvents->set_checked(true);
  auto swapButton = EditorKit::button(10, 255, "Swap section", act(&ChartSectionTab::swapSection));
  auto copyLastButton = EditorKit::button(10, 285, "Copy last section", act(&ChartSectionTab::copyLastSection));
  copyLastButton->setGraphicSize(80, 30);
  copyLastButton->updateHitbox();
  stepperCopyLast = rt::make<PxUINumericStepper>(110, 285, 1, 1, -999, 999, 0);
  auto duetButton = EditorKit::button(10, 330, "Duet Notes", act(&ChartSectionTab::duetNotes));
  auto mirrorButton = EditorKit::button(110, 330, "Mirror Notes", act(&ChartSectionTab::mirrorNotes));

  for (const rt::Ref<PxUINumericStepper>& s : {ed.stepperBeats, ed.stepperSectionBPM, stepperCopyLast})
    ed.blockPressWhileTypingOnStepper.push_back(s);
  tab->add(EditorKit::label(10, 85, "Beats per Section:"));
  for (const rt::Ref<PxSprite>& w : std::initializer_list<rt::Ref<PxSprite>>{
           ed.stepperBeats, ed.stepperSectionBPM, ed.check_mustHitSection, ed.check_gfSection, ed.check_altAnim,
           ed.check_changeBPM, copyButton, pasteButton, clearButton, check_copyNotes, check_copyEvents, swapButton,
           stepperCopyLast, copyLastButton, duetButton, mirrorButton})
    tab->add(w);
  ed.UI_box->addGroup(tab);
}

}  // namespace game
