// The Section tab's edits on a chart: copy and paste with their shift and the
// Notes / Events switches, clear, swap, copy from an earlier (or later)
// section, duet and mirror, with the section window's edges.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Array.h"
#include "runtime/json/Json.h"
#include "source/states/editors/ChartSectionTab.h"

namespace {

using game::ChartSectionTab;
using rt::Value;

// Four 4-beat sections at 150 BPM (1600 ms each, 100 ms a step); section 2
// holds two notes (one with a fifth element), events at its start, inside
// it and at the next section's start.
const char* const kChart = R"({"bpm":150,"events":[
  [3200,[["Hey!","BF",""]]],[3400,[["Play Sound","tick","0.5"],["Hey!","",""]]],[4800,[["Set GF Speed","2",""]]]],
  "notes":[
  {"sectionNotes":[[100,1,0,""]]},
  {"sectionNotes":[]},
  {"sectionNotes":[[3300,0,0,""],[3700,6,200,"Hurt Note","extra"]]},
  {"sectionNotes":[[4900,3,0,""]]}]})";

Value chart() { return rt::Json::parse(kChart); }
std::string notesOf(const Value& song, int sec) {
  return rt::Json::stringify(song.get("notes").at(size_t(sec)).get("sectionNotes"));
}
std::string events(const Value& song) { return rt::Json::stringify(song.get("events")); }

TEST(ChartSectionEdits, CopyHoldsTheSectionsOwnNotesAndCopiesOfTheEventsInsideItsWindow) {
  Value song = chart();
  rt::Ref<rt::Array> copied = ChartSectionTab::copy(song, 2);
  // The event at 4800 starts section 3 and is not copied; the one at 3200 starts section 2 and is.
  EXPECT_EQ(rt::Json::stringify(Value(copied)),
            R"([[3300,0,0,""],[3700,6,200,"Hurt Note","extra"],[3200,-1,[["Hey!","BF",""]]],)"
            R"([3400,-1,[["Play Sound","tick","0.5"],["Hey!","",""]]]])");
  // The notes are the chart's own lists; the event records are copies.
  EXPECT_EQ(copied->items[0].asObject(), song.get("notes").at(2).get("sectionNotes").at(0).asObject());
  EXPECT_NE(copied->items[2].at(2).at(0).asObject(), song.get("events").at(0).at(1).at(0).asObject());
}

struct PasteCase {
  const char* what;
  int32_t into;
  bool notes, events;
  const char* notesAfter;
  size_t eventCount;
};

TEST(ChartSectionEdits, PasteShiftsByTheSectionsBetweenAndHonoursTheSwitches) {
  // Copied from section 2; the shift is 100 ms x 16 steps x (target - 2).
  const PasteCase cases[] = {
      {"into section 3, both", 3, true, true,
       R"([[4900,3,0,""],[4900,0,0,""],[5300,6,200,"Hurt Note","extra"]])", 5},
      {"into section 0: a negative shift", 0, true, false, R"([[100,1,0,""],[100,0,0,""],[500,6,200,"Hurt Note","extra"]])",
       3},
      {"events only", 3, false, true, R"([[4900,3,0,""]])", 5},
      {"notes only", 3, true, false, R"([[4900,3,0,""],[4900,0,0,""],[5300,6,200,"Hurt Note","extra"]])", 3},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.what);
    Value song = chart();
    rt::Ref<rt::Array> copied = ChartSectionTab::copy(song, 2);
    ChartSectionTab::paste(song, c.into, copied.get(), 100.0 * 16 * (c.into - 2), c.notes, c.events);
    EXPECT_EQ(notesOf(song, c.into), c.notesAfter);
    EXPECT_EQ(song.get("events").length(), c.eventCount);
  }
  // The pasted events keep their names and values, shifted by one section.
  Value song = chart();
  ChartSectionTab::paste(song, 3, ChartSectionTab::copy(song, 2).get(), 1600, false, true);
  EXPECT_EQ(rt::Json::stringify(song.get("events").at(3)), R"([4800,[["Hey!","BF",""]]])");
  EXPECT_EQ(rt::Json::stringify(song.get("events").at(4)), R"([5000,[["Play Sound","tick","0.5"],["Hey!","",""]]])");
}

TEST(ChartSectionEdits, PasteIntoTheCopiedSectionDoublesItAndWritesWhatTheNotesHoldThen) {
  Value song = chart();
  rt::Ref<rt::Array> copied = ChartSectionTab::copy(song, 2);
  // A note changed after the copy is pasted as it is now, and a deleted one still is.
  song.get("notes").at(2).get("sectionNotes").at(0).asArray()->items[1] = Value(2);
  song.get("notes").at(2).get("sectionNotes").asArray()->items.pop_back();
  ChartSectionTab::paste(song, 2, copied.get(), 0, true, false);
  EXPECT_EQ(notesOf(song, 2), R"([[3300,2,0,""],[3300,2,0,""],[3700,6,200,"Hurt Note","extra"]])");
  // Nothing copied, nothing pasted.
  auto empty = rt::make<rt::Array>();
  ChartSectionTab::paste(song, 2, empty.get(), 0, true, true);
  ChartSectionTab::paste(song, 2, nullptr, 0, true, true);
  EXPECT_EQ(song.get("notes").at(2).get("sectionNotes").length(), 3u);
  // A fifth element is carried whatever value it holds, an empty text too; a null one is not.
  Value fifth = rt::Json::parse(R"({"notes":[{"sectionNotes":[[0,1,0,"",""],[10,2,0,"",null]]}]})");
  ChartSectionTab::paste(fifth, 0, ChartSectionTab::copy(fifth, 0).get(), 0, true, false);
  EXPECT_EQ(notesOf(fifth, 0), R"([[0,1,0,"",""],[10,2,0,"",null],[0,1,0,"",""],[10,2,0,""]])");
}

TEST(ChartSectionEdits, ClearTakesTheChosenKindsInsideTheWindowOnly) {
  struct Case {
    bool notes, events;
    const char* notesAfter;
    const char* eventsAfter;
  } const cases[] = {
      {true, true, "[]", R"([[4800,[["Set GF Speed","2",""]]]])"},
      {true, false, "[]", nullptr},
      {false, true, R"([[3300,0,0,""],[3700,6,200,"Hurt Note","extra"]])", R"([[4800,[["Set GF Speed","2",""]]]])"},
  };
  for (const Case& c : cases) {
    Value song = chart();
    const std::string before = events(song);
    ChartSectionTab::clear(song, 2, c.notes, c.events);
    EXPECT_EQ(notesOf(song, 2), c.notesAfter);
    EXPECT_EQ(events(song), c.eventsAfter ? c.eventsAfter : before);
    EXPECT_EQ(notesOf(song, 3), R"([[4900,3,0,""]])");
  }
}

TEST(ChartSectionEdits, SwapMirrorAndDuetMoveLanesBetweenAndWithinTheSides) {
  Value song = rt::Json::parse(R"({"bpm":120,"events":[[10,[["Hey!","",""]]]],"notes":[{"sectionNotes":[
    [0,0,0,""],[1,1,0,""],[2,2,0,""],[3,3,0,""],[4,4,0,""],[5,5,0,""],[6,6,0,""],[7,7,0,""]]}]})");
  auto lanes = [&] {
    std::string out;
    for (const Value& n : song.get("notes").at(0).get("sectionNotes").asArray()->items) out += n.at(1).toString();
    return out;
  };
  ChartSectionTab::swap(song, 0);
  EXPECT_EQ(lanes(), "45670123");
  ChartSectionTab::swap(song, 0);
  EXPECT_EQ(lanes(), "01234567");
  ChartSectionTab::mirror(song, 0);
  EXPECT_EQ(lanes(), "32107654");
  ChartSectionTab::mirror(song, 0);
  EXPECT_EQ(lanes(), "01234567");
  ChartSectionTab::duet(song, 0);
  EXPECT_EQ(lanes(), "0123456745670123");
  // Each twin is at its note's time; the events are untouched.
  EXPECT_EQ(song.get("notes").at(0).get("sectionNotes").at(10).at(0).toFloat(), 2);
  EXPECT_EQ(events(song), R"([[10,[["Hey!","",""]]]])");
}

TEST(ChartSectionEdits, CopyLastReadsTheSectionCountPlacesAwayAndIgnoresMissingSections) {
  struct Case {
    const char* what;
    int32_t cur, count;
    bool done;
    int32_t target;
    const char* notesAfter;
    size_t eventCount;
  } const cases[] = {
      // Section 2's notes into 3, one section (1600 ms) later, with section 2's events.
      {"one back from 3", 3, 1, true, 3, R"([[4900,3,0,""],[4900,0,0,""],[5300,6,200,"Hurt Note"]])", 5},
      // Count above the current section: section 0 into section 2, no events (the window lies before 0).
      {"count 2 in section 0", 0, 2, true, 2,
       R"([[3300,0,0,""],[3700,6,200,"Hurt Note","extra"],[3300,1,0,""]])", 3},
      // A negative count copies a later section back, with its events.
      {"one ahead from 1", 1, -1, true, 1, R"([[1700,0,0,""],[2100,6,200,"Hurt Note"]])", 5},
      {"count 0", 3, 0, false, 3, R"([[4900,3,0,""]])", 3},
      {"a target past the last section", 0, 9, false, 0, R"([[100,1,0,""]])", 3},
      {"a source past the last section", 2, -5, false, 2, R"([[3300,0,0,""],[3700,6,200,"Hurt Note","extra"]])", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value song = chart();
    EXPECT_EQ(ChartSectionTab::copyLast(song, c.cur, c.count, 100), c.done);
    EXPECT_EQ(notesOf(song, c.target), c.notesAfter);
    EXPECT_EQ(song.get("events").length(), c.eventCount);
  }
}

TEST(ChartSectionEdits, ACopyLastWithNoShiftStillEnds) {
  // A step of 0 ms gives a shift of 0: the copied events land in the window walked, once.
  Value song = chart();
  EXPECT_TRUE(ChartSectionTab::copyLast(song, 3, 1, 0));
  EXPECT_EQ(song.get("events").length(), 5u);
}

TEST(ChartSectionEdits, EditsOfASectionThatIsNoRecordChangeNothingElse) {
  // A broken chart: its sections 1 and 2 are a number and a text.
  Value song = rt::Json::parse(R"({"bpm":150,"events":[[1700,[["Hey!","BF",""]]]],
    "notes":[{"sectionNotes":[[100,1,0,""]]},700,"Hurt Note",{"sectionNotes":[[4900,3]]}]})");
  for (int32_t sec : {1, 2}) {
    ChartSectionTab::clear(song, sec, true, true);
    ChartSectionTab::swap(song, sec);
    ChartSectionTab::duet(song, sec);
  }
  EXPECT_EQ(rt::Json::stringify(song.get("notes")),
            R"([{"sectionNotes":[[100,1,0,""]]},700,"Hurt Note",{"sectionNotes":[[4900,3]]}])");
  // The number's window (1600 to 3200 ms) still bounds the events cleared.
  EXPECT_EQ(events(song), "[]");
}

}  // namespace
