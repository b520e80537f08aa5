// Section timing of the chart editor: section lengths and start times from
// each section's beats and tempo changes, a broken tempo keeping the one in
// force, and the step the music is in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/json/Json.h"
#include "source/backend/BPMChange.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartTiming.h"

namespace {

using game::ChartTiming;
using rt::Value;

Value chart(const char* json) { return rt::Json::parse(json); }

struct StartCase {
  const char* what;
  const char* chart;
  int32_t section;
  double start;
};

TEST(ChartTiming, TheSectionWhoseSpanHoldsATime) {
  // Sections of 2000, 1000 (a change to 240) and 0 beats, then 2000 ms at 240 again.
  const Value song = chart(R"({"bpm":120,"notes":[{},{"changeBPM":true,"bpm":240},{"sectionBeats":0},{"sectionBeats":8}]})");
  const std::pair<double, int32_t> cases[] = {{0, 0},       {1999.5, 0}, {2000, 1}, {2999, 1}, {3000, 3},
                                              {4999.9, 3},  {5000, -1},  {-1, -1},  {1e300, -1}};
  for (const auto& [time, section] : cases) EXPECT_EQ(ChartTiming::sectionAtTime(song, time), section) << time;
  EXPECT_EQ(ChartTiming::sectionAtTime(chart(R"({"bpm":120})"), 0), -1);
}

TEST(ChartTiming, SectionStartTimes) {
  const StartCase cases[] = {
      {"four 4-beat sections at 120", R"({"bpm":120,"notes":[{},{},{},{},{}]})", 3, 6000},
      {"the next section", R"({"bpm":120,"notes":[{},{},{},{},{}]})", 4, 8000},
      {"section 0 and before", R"({"bpm":120,"notes":[{},{}]})", 0, 0},
      {"a negative index", R"({"bpm":120,"notes":[{},{}]})", -2, 0},
      {"a change to 240 shortens its own section",
       R"({"bpm":120,"notes":[{},{"changeBPM":true,"bpm":240},{},{}]})", 2, 3000},
      {"and every later start", R"({"bpm":120,"notes":[{},{"changeBPM":true,"bpm":240},{},{}]})", 3, 4000},
      {"3.5 beats at 120", R"({"bpm":120,"notes":[{"sectionBeats":3.5},{}]})", 1, 1750},
      {"missing sections add nothing", R"({"bpm":120,"notes":[{}]})", 5, 2000},
      {"tempo 0 keeps the tempo in force", R"({"bpm":120,"notes":[{"changeBPM":true,"bpm":0},{}]})", 1, 2000},
      {"a missing tempo keeps it", R"({"bpm":120,"notes":[{"changeBPM":true},{}]})", 1, 2000},
      {"a tempo below 1 keeps it", R"({"bpm":120,"notes":[{"changeBPM":true,"bpm":0.5},{}]})", 1, 2000},
      {"a text tempo keeps it", R"({"bpm":120,"notes":[{"changeBPM":true,"bpm":"fast"},{}]})", 1, 2000},
      {"an unchanged section's tempo is not read", R"({"bpm":120,"notes":[{"bpm":60},{}]})", 1, 2000},
      {"a chart without a tempo plays at 100", R"({"notes":[{},{}]})", 1, 2400},
      {"a section of negative beats lasts none", R"({"bpm":120,"notes":[{},{"sectionBeats":-4},{}]})", 2, 2000},
  };
  for (const StartCase& c : cases) {
    const double t = ChartTiming::sectionStartTime(chart(c.chart), c.section);
    EXPECT_TRUE(std::isfinite(t)) << c.what;
    EXPECT_DOUBLE_EQ(t, c.start) << c.what;
  }
}

TEST(ChartTiming, SectionBeatsAndTempoInForce) {
  const Value song = chart(R"({"bpm":150,"notes":[{"sectionBeats":3},{"changeBPM":true,"bpm":0},
                              {"changeBPM":true,"bpm":90},{"sectionBeats":null}]})");
  EXPECT_EQ(ChartTiming::sectionBeats(song, 0), 3);
  EXPECT_EQ(ChartTiming::sectionBeats(song, 1), 4);   // no "sectionBeats"
  EXPECT_EQ(ChartTiming::sectionBeats(song, 3), 4);   // null
  EXPECT_EQ(ChartTiming::sectionBeats(song, 9), 4);   // past the end
  EXPECT_EQ(ChartTiming::sectionBeats(song, -1), 4);  // before the start
  EXPECT_EQ(ChartTiming::tempoAt(song, 0), 150);
  EXPECT_EQ(ChartTiming::tempoAt(song, 1), 150);  // tempo 0 keeps 150
  EXPECT_EQ(ChartTiming::tempoAt(song, 2), 90);
  EXPECT_EQ(ChartTiming::tempoAt(song, 3), 90);
}

TEST(ChartTiming, StepOfTheMusicCountsFromTheLastChangeBeforeIt) {
  game::Conductor::bpmChangeMap = rt::make<rt::Array>();
  EXPECT_EQ(ChartTiming::stepAt(1000, 125), 8);  // no change: from 0
  EXPECT_EQ(ChartTiming::stepAt(0, 125), 0);
  EXPECT_EQ(ChartTiming::stepAt(1000, 0), 0);  // no step length: no step counted
  game::Conductor::bpmChangeMap->push(Value(rt::make<game::BPMChange>(16, 2000.0, 240.0, 62.5)));
  // At the change's own time it is not yet taken; 1 ms later it is.
  EXPECT_EQ(ChartTiming::stepAt(2000, 125), 16);
  EXPECT_EQ(ChartTiming::stepAt(2001, 62.5), 16);
  EXPECT_EQ(ChartTiming::stepAt(2125, 62.5), 18);
  EXPECT_EQ(ChartTiming::stepAt(std::numeric_limits<double>::infinity(), 62.5), 16);
  // With its fraction: the same count, not cut to the step.
  const Value song = chart(R"({"bpm":120})");
  EXPECT_DOUBLE_EQ(ChartTiming::stepsAt(song, 2125 + 31.25, 62.5).decimal, 18.5);
  EXPECT_EQ(ChartTiming::stepsAt(song, 2125 + 31.25, 62.5).step, 18);
  EXPECT_DOUBLE_EQ(ChartTiming::stepsAt(song, std::numeric_limits<double>::infinity(), 62.5).decimal, 16);
  game::Conductor::bpmChangeMap = rt::make<rt::Array>();
}

TEST(ChartTiming, TheFractionalStepIsTheBeatCountersAcrossATempoChange) {
  // 105 BPM, then 210 from beat 4; the grid has set the clock to the tempo
  // of the section it shows, which is not the one in force at every time.
  const Value song = chart(R"({"bpm":105,"notes":[{},{"changeBPM":true,"bpm":210},{}]})");
  game::Conductor::mapBPMChanges(song);
  const double beat = 60000.0 / 105, change = 4 * beat;
  struct Case {
    double time, gridTempo, step;
  };
  const Case cases[] = {
      {change, 210, 16},                // the change's own time: its own step, not 32
      {change, 105, 16},
      {change - beat / 4, 210, 15},     // before it, at the chart's tempo whatever the grid shows
      {change + beat / 4, 105, 18},     // after it, at the change's own step length
      {0, 210, 0},
  };
  for (const Case& c : cases) {
    game::Conductor::set_bpm(c.gridTempo);
    EXPECT_NEAR(ChartTiming::stepsAt(song, c.time, game::Conductor::stepCrochet).decimal, c.step, 1e-9)
        << c.time << " at a grid of " << c.gridTempo;
  }
  // And back from a beat to its time, with the chart's tempo before the change.
  game::Conductor::set_bpm(210);
  EXPECT_NEAR(ChartTiming::timeOfBeat(song, 3.75), 3.75 * beat, 1e-9);
  EXPECT_NEAR(ChartTiming::timeOfBeat(song, 4.5), change + 0.5 * 60000.0 / 210, 1e-9);
  game::Conductor::bpmChangeMap = rt::make<rt::Array>();
}

}  // namespace
