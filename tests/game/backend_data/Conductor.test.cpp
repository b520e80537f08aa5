// The song clock: time to steps and beats and back across tempo changes, the
// change map built from a chart's sections, and the judgement of timing errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/Reflect.h"
#include "runtime/Traits.h"
#include "runtime/json/Json.h"
#include "source/backend/BPMChange.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Rating.h"

using game::BPMChange;
using game::Conductor;
using rt::Value;

namespace {

class ConductorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Conductor::set_bpm(100);
    Conductor::bpmChangeMap = rt::make<rt::Array>();
  }
  void TearDown() override { SetUp(); }
};

// A chart of sections given as JSON text, each "beats" long, some changing tempo.
Value chart(const std::string& sections, double bpm = 100) {
  return rt::Json::parse("{\"bpm\": " + rt::floatToString(bpm) + ", \"notes\": [" + sections + "]}");
}

}  // namespace

TEST_F(ConductorTest, SettingTheTempoSetsBeatAndStepLengths) {
  Conductor::set_bpm(150);
  EXPECT_DOUBLE_EQ(Conductor::crochet, 400);
  EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
  // Scripts writing the tempo by name go through the same setter.
  rt::reflect::setProperty(Value(&Conductor::staticClass()), "bpm", Value(200));
  EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 75);
  EXPECT_DOUBLE_EQ(rt::reflect::getProperty(Value(&Conductor::staticClass()), "bpm").toFloat(), 200);
}

TEST_F(ConductorTest, TimeToStepsWithoutChanges) {
  struct Case {
    double time, step, stepRounded, beat;
    int beatRounded;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {1500, 10, 10, 2.5, 2},
      {1500.9, 10.006, 10, 2.5015, 2},
      {1575.5, 10.503333, 10.5, 2.625833, 2},
      {-300, -2, -2, -0.5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(Conductor::getStep(c.time), c.step, 1e-6);
    EXPECT_NEAR(Conductor::getStepRounded(c.time), c.stepRounded, 1e-6);
    EXPECT_NEAR(Conductor::getBeat(c.time), c.beat, 1e-6);
    EXPECT_EQ(Conductor::getBeatRounded(c.time), c.beatRounded);
  }
  // The fallback is a new record of the current tempo at step 0 and time 0.
  Value a = Conductor::getBPMFromSeconds(1000), b = Conductor::getBPMFromSeconds(1000);
  EXPECT_NE(a.asObject(), b.asObject());
  EXPECT_EQ(a.get("stepTime").toInt(), 0);
  EXPECT_DOUBLE_EQ(a.get("songTime").toFloat(), 0);
  EXPECT_DOUBLE_EQ(a.get("bpm").toFloat(), 100);
  EXPECT_DOUBLE_EQ(a.get("stepCrochet").toFloat(), 150);
}

TEST_F(ConductorTest, MapOfAChartAndConversionsAcrossItsChanges) {
  // 100 bpm for 4 beats, then 200 bpm for 4 beats, then 2 beats more at 200
  // (asked again: no entry), then 50 bpm.
  Conductor::mapBPMChanges(chart(
      "{\"sectionBeats\": 4}, {\"sectionBeats\": 4, \"changeBPM\": true, \"bpm\": 200},"
      "{\"sectionBeats\": 2, \"changeBPM\": true, \"bpm\": 200}, {\"changeBPM\": true, \"bpm\": 50}"));
  ASSERT_EQ(Conductor::bpmChangeMap->size(), 2u);
  auto* first = Conductor::bpmChangeMap->items[0].objectAs<BPMChange>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->stepTime, 16);
  EXPECT_DOUBLE_EQ(first->songTime, 2400);
  EXPECT_DOUBLE_EQ(first->bpm, 200);
  EXPECT_DOUBLE_EQ(first->stepCrochet, 75);
  auto* second = Conductor::bpmChangeMap->items[1].objectAs<BPMChange>();
  EXPECT_EQ(second->stepTime, 40);
  EXPECT_DOUBLE_EQ(second->songTime, 2400 + 24 * 75);
  EXPECT_EQ(first->toString(), "{ stepTime: 16, songTime: 2400, bpm: 200, stepCrochet: 75 }");

  struct Case {
    double time, step;
  };
  const Case cases[] = {{0, 0}, {2399, 15.993333}, {2400, 16}, {2700, 20}, {4200, 40}, {4500, 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(Conductor::getStep(c.time), c.step, 1e-6);
    // Back from beats to time.
    EXPECT_NEAR(Conductor::beatToSeconds(Conductor::getStep(c.time) / 4), c.time, 1e-6);
  }
  EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(5), 2700);
  EXPECT_DOUBLE_EQ(Conductor::getCrotchetAtTime(2400), 300);
  EXPECT_DOUBLE_EQ(Conductor::getCrotchetAtTime(2399.9), 600);
  // A change that starts exactly at the step is in force.
  EXPECT_EQ(Conductor::getBPMFromStep(16).asObject(), Conductor::bpmChangeMap->items[0].asObject());
}

TEST_F(ConductorTest, SectionLengthsRoundToWholeSteps) {
  struct Case {
    const char* section;
    int steps;
  };
  const Case cases[] = {
      {"{\"sectionBeats\": 2.5}", 10},
      {"{\"sectionBeats\": 2.625}", 11},  // 10.5 steps: halves go up
      {"{}", 16},
      {"{\"sectionBeats\": null}", 16},
      {"{\"sectionBeats\": \"8\"}", 16},  // not a number: the default length
      // No beats or fewer: no steps, as the song's beat counts it (not 16 steps back).
      {"{\"sectionBeats\": 0}, {\"sectionBeats\": 4}", 16},
      {"{\"sectionBeats\": -4}, {\"sectionBeats\": 4}", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    Conductor::mapBPMChanges(chart(std::string(c.section) + ", {\"changeBPM\": true, \"bpm\": 300}"));
    ASSERT_EQ(Conductor::bpmChangeMap->size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap->items[0].objectAs<BPMChange>()->stepTime, c.steps);
  }
  Value song = chart("{\"sectionBeats\": 3}");
  EXPECT_DOUBLE_EQ(Conductor::getSectionBeats(song, 0), 3);
  EXPECT_DOUBLE_EQ(Conductor::getSectionBeats(song, 1), 4);
  EXPECT_DOUBLE_EQ(Conductor::getSectionBeats(song, -1), 4);
}

TEST_F(ConductorTest, SectionsThatAskForNoUsableTempoAddNothing) {
  // The tempo already in force, a missing tempo, zero, a negative and a text tempo.
  Conductor::mapBPMChanges(chart(
      "{\"changeBPM\": true, \"bpm\": 100}, {\"changeBPM\": true}, {\"changeBPM\": true, \"bpm\": 0},"
      "{\"changeBPM\": true, \"bpm\": -20}, {\"changeBPM\": true, \"bpm\": \"fast\"}, {\"bpm\": 300}"));
  EXPECT_EQ(Conductor::bpmChangeMap->size(), 0u);
  // Charts of the wrong shape give an empty map.
  for (const char* text : {"{}", "{\"notes\": 5}", "{\"notes\": [1, null, \"x\"], \"bpm\": 100}"}) {
    Conductor::mapBPMChanges(rt::Json::parse(text));
    EXPECT_EQ(Conductor::bpmChangeMap->size(), 0u) << text;
  }
}

TEST_F(ConductorTest, AChartWithoutAUsableTempoMapsItsChangesAtTheTempoItPlaysAt) {
  // The song's clock plays such a chart at 100: its first section of 4 beats
  // lasts 2400 ms there, and the change of the second one starts then (not
  // at an endless, a negative or no time).
  for (const char* tempo : {"0", "-120", "null", "\"120\"", "0.5"}) {
    SCOPED_TRACE(tempo);
    const Value song = rt::Json::parse(std::string("{\"bpm\": ") + tempo +
                                       ", \"notes\": [{}, {\"changeBPM\": true, \"bpm\": 200}]}");
    EXPECT_DOUBLE_EQ(Conductor::songTempo(song), 100);
    Conductor::mapBPMChanges(song);
    ASSERT_EQ(Conductor::bpmChangeMap->size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap->items[0].toString(), "{ stepTime: 16, songTime: 2400, bpm: 200, stepCrochet: 75 }");
  }
  // A chart without its tempo that changes to 100 changes nothing.
  Conductor::mapBPMChanges(rt::Json::parse("{\"notes\": [{\"changeBPM\": true, \"bpm\": 100}]}"));
  EXPECT_EQ(Conductor::bpmChangeMap->size(), 0u);
}

TEST_F(ConductorTest, LookupOverScriptMadeEntries) {
  // Scripts may put records in; the later of two equal times wins, and an
  // entry without the compared field is skipped.
  Conductor::bpmChangeMap->push(rt::record({{"stepTime", Value(8)}, {"songTime", Value(1200.0)},
                                            {"bpm", Value(120.0)}, {"stepCrochet", Value(125.0)}}));
  Conductor::bpmChangeMap->push(Value(rt::make<BPMChange>(8, 1200.0, 60.0, 250.0)));
  Conductor::bpmChangeMap->push(rt::record({{"stepTime", Value(9)}, {"bpm", Value(1.0)}}));
  Conductor::bpmChangeMap->push(Value());
  EXPECT_DOUBLE_EQ(Conductor::getBPMFromSeconds(5000).get("bpm").toFloat(), 60);
  EXPECT_DOUBLE_EQ(Conductor::getBPMFromStep(8.5).get("bpm").toFloat(), 60);
  EXPECT_DOUBLE_EQ(Conductor::getBPMFromStep(9).get("bpm").toFloat(), 1);
  EXPECT_DOUBLE_EQ(Conductor::getBPMFromSeconds(1199).get("bpm").toFloat(), 100);
  EXPECT_NEAR(Conductor::getStep(1450), 9, 1e-9);
}

TEST_F(ConductorTest, JudgementAtTheWindowEdges) {
  game::ClientPrefs::data = rt::make<game::SaveVariables>();
  rt::Ref<rt::Array> ratings = game::Rating::loadDefault();
  struct Case {
    double error;
    const char* name;
  };
  const Case cases[] = {{0, "sick"},  {45, "sick"},   {45.01, "good"}, {90, "good"},
                        {135, "bad"}, {135.5, "shit"}, {300, "shit"},  {NAN, "shit"}};
  for (const Case& c : cases) EXPECT_EQ(Conductor::judgeNote(ratings.get(), c.error)->name, c.name) << c.error;

  EXPECT_EQ(Conductor::judgeNote(std::vector<rt::Ref<game::Rating>>{}, 10), nullptr);
  auto only = rt::make<game::Rating>("good");
  EXPECT_EQ(Conductor::judgeNote({only}, 1000), only);
  // By name, with the list scripts hand over.
  Value list(ratings);
  Value r = rt::reflect::callMethod(Value(&Conductor::staticClass()), "judgeNote", std::vector<Value>{list, Value(60)});
  EXPECT_EQ(r.get("name").toString(), "good");
}
