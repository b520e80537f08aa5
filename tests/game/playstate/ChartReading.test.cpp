// What the play state reads out of a chart before it makes any object: the
// notes with their sides, sustain pieces and types, the event notes, and
// how the built-in events read their values. Broken entries are skipped
// with a message, never taken half.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/ChartLimits.h"
#include "source/states/ChartNotes.h"
#include "source/backend/EventNoteRecord.h"
#include "source/states/EventValues.h"
#include "source/states/editors/ChartingState.h"

using game::ChartNotes;
using game::EventNoteRecord;
using game::EventValues;
using game::PlannedNote;
using rt::Value;

namespace {

// Log lines written while it lives.
struct LogCapture {
  // The hook captures `this`, so the object must stay where it was built for as long as it lives.
  // Use one at a time: the destructor clears the hook instead of putting an earlier one back, so
  // an inner capture would end the outer one too.
  LogCapture() {
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  }
  ~LogCapture() { rt::Log::setHook(nullptr); }
  std::vector<std::string> lines;
};

// The text is spliced in unquoted between the brackets, so it has to be a comma-separated run of
// valid JSON sections. Entries that are valid JSON but no section can be passed the same way.
Value chart(const std::string& sections) { return rt::Json::parse("{\"notes\": [" + sections + "]}"); }

}  // namespace

// A lane of 4 or more belongs to the other side of the section and folds back by 4: lane 5 in the
// opponent's section is the player's lane 1, and 7.0 in the player's section is the opponent's
// lane 3. The partner's flag goes only to the section's own side, so the note at 200 does not get
// it. A section without mustHitSection counts as the opponent's.
TEST(ChartNotes, SidesLanesAndTheThirdCharacter) {
  // Section one is the opponent's and the partner's; section two the player's.
  Value song = chart(R"({"mustHitSection": false, "gfSection": true, "sectionNotes": [[100, 1, 0], [200, 5, 0]]},
                        {"mustHitSection": true, "sectionNotes": [[300, 2, 0], [400, 7.0, 0]]},
                        {"sectionNotes": [[500, 3, 0]]})");
  std::vector<PlannedNote> notes = ChartNotes::plan(song, 100);
  struct Want { double time; int lane; bool player, gf; };
  const std::vector<Want> want = {{100, 1, false, true}, {200, 1, true, false}, {300, 2, true, false},
                                  {400, 3, false, false}, {500, 3, false, false}};
  ASSERT_EQ(notes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].strumTime, want[i].time);
    EXPECT_EQ(notes[i].noteData, want[i].lane);
    EXPECT_EQ(notes[i].mustPress, want[i].player);
    EXPECT_EQ(notes[i].gfNote, want[i].gf);
    EXPECT_FALSE(notes[i].isSustainNote);
  }
}

// With a step of 100 ms, a sustain of 250 holds two whole steps, giving pieces at 1000 and 1100
// and the cap at 1200. A sustain of 90 holds no whole step and so gets no cap either; a negative
// one gives no pieces, yet the head keeps the length as written.
TEST(ChartNotes, SustainsBecomeOnePiecePerStepAndAnEndCap) {
  struct Case { double sustain; std::vector<double> pieceTimes; };
  const std::vector<Case> cases = {
      {0, {}}, {90, {}}, {100, {1000, 1100}}, {250, {1000, 1100, 1200}}, {-50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sustain);
    Value song = chart(R"({"mustHitSection": true, "sectionNotes": [[1000, 2, )" + rt::floatToString(c.sustain) +
                       R"(, "Hey!"]]})");
    std::vector<PlannedNote> notes = ChartNotes::plan(song, 100);
    ASSERT_EQ(notes.size(), 1 + c.pieceTimes.size());
    EXPECT_EQ(notes[0].sustainLength, c.sustain);
    for (size_t k = 0; k < c.pieceTimes.size(); ++k) {
      const PlannedNote& p = notes[k + 1];
      EXPECT_TRUE(p.isSustainNote);
      // A piece names its head by index in the returned list, and each piece points at the head
      // itself, not at the piece before it.
      EXPECT_EQ(p.head, 0);
      EXPECT_EQ(p.strumTime, c.pieceTimes[k]);
      EXPECT_EQ(p.noteData, 2);
      EXPECT_TRUE(p.mustPress);
      EXPECT_EQ(p.noteType, "Hey!");
      // Only the head carries the length; a piece that had one too could be taken for a hold of
      // its own.
      EXPECT_EQ(p.sustainLength, 0);
    }
  }
}

// A test play from late in a chart of more notes than the limit showed none:
// the notes before its start filled the limit and were then cut.
TEST(ChartNotes, APlanFromATimeLeavesOutEarlierHeadsWithTheirPiecesBeforeTheLimit) {
  // The limit is shared by the whole test program. It is put back straight after the plan is made,
  // because a failing ASSERT below would return early and leave it at 10 for later tests.
  const size_t limit = game::ChartLimits::maxNotes;
  game::ChartLimits::maxNotes = 10;
  std::string early;
  for (int i = 0; i < 20; ++i) early += (i ? ", [" : "[") + std::to_string(i * 10) + ", 0, 0]";
  Value song = chart(R"({"sectionNotes": [)" + early + R"(, [150, 1, 300]]},
                        {"sectionNotes": [[1000, 2, 0], [1100, 3, 0], [1200, 1, 0]]})");
  // The last argument is the start time, and a head exactly on it stays in. The 20 short notes at
  // 0 to 190 are twice the limit, so the three wanted heads only appear if earlier ones are
  // dropped before counting.
  std::vector<PlannedNote> notes = ChartNotes::plan(song, 100, 0, 1000);
  game::ChartLimits::maxNotes = limit;
  // The held note at 150 reaches past 1000 with its pieces: they go with it.
  ASSERT_EQ(notes.size(), 3u);
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].strumTime, 1000 + 100.0 * double(i));
    EXPECT_FALSE(notes[i].isSustainNote);
  }
}

// A whole number is an index, also when written as 5.0; past the end or below zero it gives the
// empty type. Text is taken as the name itself, so "3" stays "3" and does not become "Hurt Note".
TEST(ChartNotes, NumberedTypesIndexTheBuiltInList) {
  const std::vector<std::pair<Value, std::string>> cases = {
      {Value(), ""},          {Value(0), ""},       {Value(3), "Hurt Note"}, {Value(5.0), "No Animation"},
      {Value(6), ""},         {Value(-1), ""},      {Value("3"), "3"},       {Value("Custom"), "Custom"},
      {Value(true), ""},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(ChartNotes::noteType(type), name) << type.toString();
}

TEST(ChartNotes, NumberedTypesReadTheChartEditorsListAsItIsNow) {
  // Scripts reach the list by the editor's name; play reads the same list.
  std::vector<std::string>& list = game::ChartingState::noteTypeList;
  // The list is static and other tests index into it, so its contents are copied here and restored
  // at the end.
  const std::vector<std::string> kept = list;
  list.push_back("Spin");
  // Index 6 was one past the end in the test above; the pushed name fills exactly that slot.
  EXPECT_EQ(ChartNotes::noteType(Value(6)), "Spin");
  // With the list empty even index 0 is out of range and must give the empty type, not read an
  // element.
  list.clear();
  EXPECT_EQ(ChartNotes::noteType(Value()), "");
  EXPECT_EQ(ChartNotes::noteType(Value(0)), "");
  list = kept;
}

TEST(ChartNotes, BrokenEntriesAreSkippedWithAMessage) {
  LogCapture log;
  Value song = chart(R"("not a section", {"sectionNotes": "nope"},
                        {"mustHitSection": true, "sectionNotes": [
                          "x", [], ["a", 1], [10, "b"], [20, -1, 0], [30, 1, "long"], [40, 0, 1e12]]})");
  std::vector<PlannedNote> notes = ChartNotes::plan(song, 100);
  // [30, 1, "long"] keeps a plain note; the huge sustain is cut, not taken whole.
  ASSERT_EQ(notes.size(), 2u + ChartNotes::kMaxPieces + 1);
  EXPECT_EQ(notes[0].strumTime, 30);
  EXPECT_EQ(notes[0].sustainLength, 0);
  EXPECT_EQ(notes[1].strumTime, 40);
  EXPECT_EQ(log.lines.size(), 6u);  // five bad entries, one cut sustain
  // A notes field that is no array, or none at all, gives an empty plan. These calls come after
  // the message count, so nothing they log can change it.
  EXPECT_TRUE(ChartNotes::plan(rt::Json::parse(R"({"notes": 5})"), 100).empty());
  EXPECT_TRUE(ChartNotes::plan(rt::Json::parse("{}"), 100).empty());
}

TEST(EventNotes, EachTripleOfAnEntryIsOneEventAtTheOffsetTime) {
  LogCapture log;
  Value entries = rt::Json::parse(R"([
      [1000, [["Hey!", "BF", "0.6"], ["Play Sound", "tick", null], ["Count", 3, true]]],
      [2000, []],
      ["soon", [["Hey!", "", ""]]],
      [3000, "Hey!"],
      [4000, [["Set Property", ["a"], ""], [7, "x", "y"], ["Lonely"]]]
  ])");
  std::vector<rt::Ref<EventNoteRecord>> got;
  for (const Value& e : entries.asArray()->items)
    for (auto& n : EventNoteRecord::fromEntry(e, 15, "the chart")) got.push_back(n);
  // Three events come from the first entry and one from the last; a triple that cannot be read is
  // dropped without taking its neighbours along.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0]->strumTime, 1015);
  EXPECT_EQ(got[0]->event, "Hey!");
  EXPECT_EQ(got[0]->value1, Value("BF"));
  // A null value stays null in the record and only reads as empty through text(), while numbers
  // and booleans are turned into text when the entry is read.
  EXPECT_TRUE(got[1]->value2.isNull());
  EXPECT_EQ(EventNoteRecord::text(got[1]->value2), "");
  EXPECT_EQ(got[2]->value1, Value("3"));
  EXPECT_EQ(got[2]->value2, Value("true"));
  EXPECT_EQ(got[3]->event, "Lonely");
  EXPECT_EQ(got[3]->strumTime, 4015);
  // One message each for the time "soon", the list that is only text, the array given as a value
  // and the name that is a number. The empty list at 2000 and the missing values of "Lonely" are
  // accepted silently.
  EXPECT_EQ(log.lines.size(), 4u);
}

// Blank text means no number but is not an error, which is why the two functions are checked
// apart. Trailing letters after a number are ignored, and a number too large for a double counts
// as unreadable, not as infinity.
TEST(EventValues, NumbersAndBlankValues) {
  struct Case { const char* text; std::optional<double> number; bool unreadable; };
  const std::vector<Case> cases = {{"", std::nullopt, false},     {"   ", std::nullopt, false},
                                   {"2.5", 2.5, false},           {" -1", -1.0, false},
                                   {"0.015x", 0.015, false},      {"fast", std::nullopt, true},
                                   {"1e309", std::nullopt, true},  {"-1e400", std::nullopt, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(EventValues::number(c.text), c.number) << c.text;
    EXPECT_EQ(EventValues::unreadable(c.text), c.unreadable) << c.text;
  }
  EXPECT_EQ(EventValues::roundHalfUp(2.5), 3);
  EXPECT_EQ(EventValues::roundHalfUp(0.4), 0);
  // Halves go towards positive infinity, so -1.5 gives -1, where std::round would give -2.
  EXPECT_EQ(EventValues::roundHalfUp(-1.5), -1);
}

// The four side readers differ on purpose-made inputs, so they cannot share one parser. "1" is the
// opponent for preload and change but the player for the other two. "1.6" rounds to 2 for play
// animation and is cut to 1 elsewhere. An unknown word falls to the player in the first pair and
// to the opponent in the second.
TEST(EventValues, TheCharacterAValueNames) {
  using E = EventValues;
  using Hey = E::Hey;
  const std::vector<std::pair<const char*, Hey>> hey = {
      {"BF", Hey::PlayerOnly}, {" daruverod", Hey::PlayerOnly}, {"0", Hey::PlayerOnly}, {"GF ", Hey::PartnerOnly},
      {"1", Hey::PartnerOnly}, {"partner", Hey::PartnerOnly},   {"", Hey::Both},       {"everyone", Hey::Both}};
  for (const auto& [v, want] : hey) EXPECT_EQ(E::heyTarget(v), want) << v;

  struct Side { const char* value; int32_t preload, change, playAnim, altIdle; };
  const std::vector<Side> sides = {
      {"", E::kPlayer, E::kPlayer, E::kOpponent, E::kOpponent},
      {"gf", E::kPartner, E::kPartner, E::kPartner, E::kPartner},
      {"GF ", E::kPlayer, E::kPartner, E::kPartner, E::kPartner},
      {"Dad", E::kOpponent, E::kOpponent, E::kOpponent, E::kOpponent},
      {"opponent", E::kOpponent, E::kOpponent, E::kOpponent, E::kOpponent},
      {"bf", E::kPlayer, E::kPlayer, E::kPlayer, E::kPlayer},
      {"1", E::kOpponent, E::kOpponent, E::kPlayer, E::kPlayer},
      {"2", E::kPartner, E::kPartner, E::kPartner, E::kPartner},
      {"1.6", E::kOpponent, E::kOpponent, E::kPartner, E::kPlayer},
      {"3", E::kNoSide, E::kNoSide, E::kOpponent, E::kOpponent},
      {"nobody", E::kPlayer, E::kPlayer, E::kOpponent, E::kOpponent},
  };
  for (const Side& s : sides) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(E::preloadSide(s.value), s.preload);
    EXPECT_EQ(E::changeSide(s.value), s.change);
    EXPECT_EQ(E::playAnimationSide(s.value), s.playAnim);
    EXPECT_EQ(E::altIdleSide(s.value), s.altIdle);
  }
}

// A shake needs both numbers above zero. A missing part counts as 0 and is still readable; a part
// that is no number also becomes 0 but clears readable, and the other part keeps its value.
TEST(EventValues, ScreenShakes) {
  struct Case { const char* value; double duration, intensity; bool shakes, readable; };
  const std::vector<Case> cases = {
      {"1, 0.05", 1, 0.05, true, true},  {"0.5", 0.5, 0, false, true},      {"", 0, 0, false, true},
      {"0.5,0.01", 0.5, 0.01, true, true}, {"0, 0.2", 0, 0.2, false, true}, {"-1, 0.2", -1, 0.2, false, true},
      {"long, 0.2", 0, 0.2, false, false}, {"1, hard", 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EventValues::Shake s = EventValues::shake(c.value);
    EXPECT_EQ(s.duration, c.duration);
    EXPECT_EQ(s.intensity, c.intensity);
    EXPECT_EQ(s.shakes(), c.shakes);
    EXPECT_EQ(s.readable, c.readable);
  }
}

TEST(EventValues, BuiltInNamesAndEarlyTriggers) {
  for (const char* n : {"Hey!", "Set GF Speed", "Add Camera Zoom", "Play Animation", "Camera Follow Pos",
                        "Alt Idle Animation", "Screen Shake", "Change Character", "Change Scroll Speed",
                        "Set Property", "Play Sound"})
    EXPECT_TRUE(EventValues::isBuiltIn(n)) << n;
  // Names match by exact case. An early trigger does not depend on being built in: "Kill Henchmen"
  // is not, yet it still asks for 280 ms.
  EXPECT_FALSE(EventValues::isBuiltIn("hey!"));
  EXPECT_FALSE(EventValues::isBuiltIn("Kill Henchmen"));
  EXPECT_EQ(EventValues::earlyTrigger("Kill Henchmen"), 280);
  EXPECT_EQ(EventValues::earlyTrigger("Hey!"), 0);
}
