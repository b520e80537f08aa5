// Steps, beats and sections of the beat-aware state and substate: the hooks
// and their order for moves of the clock, across a tempo change, with the
// note offset, and over charts with odd sections.
#include <gtest/gtest.h>

#include "pixie/PxG.h"
#include "game/screens/ScreenFixture.h"
#include "source/backend/SaveVariables.h"
#include "source/objects/PlayStateLink.h"

using namespace screens;
using game::Conductor;
using Lines = std::vector<std::string>;

namespace {

template <class T>
struct BeatBase : ::testing::Test {
  rt::Value song;
  std::function<rt::Value()> readerBefore;  // the program's, given back after the test
  void SetUp() override {
    journal.clear();
    Conductor::set_bpm(120);  // 125 ms a step
    Conductor::bpmChangeMap = rt::make<rt::Array>();
    Conductor::songPosition = 0;
    game::ClientPrefs::data->noteOffset = 0;
    readerBefore = game::BeatTracking::songInPlay;
    game::BeatTracking::songInPlay = [this] { return song; };
    screen = rt::make<T>();
  }
  void TearDown() override {
    game::BeatTracking::songInPlay = readerBefore;
    game::ClientPrefs::data->noteOffset = 0;
    Conductor::bpmChangeMap = rt::make<rt::Array>();
  }
  // One frame with the clock at a step; the journal of that frame.
  Lines at(double step) {
    journal.clear();
    Conductor::songPosition = step * 125;
    screen->update(1.0 / 60);
    return journal;
  }
  rt::Ref<T> screen;
};

using Kinds = ::testing::Types<RecordingState, RecordingSubstate>;
TYPED_TEST_SUITE(BeatBase, Kinds);

}  // namespace

TYPED_TEST(BeatBase, HooksFireForNewPositiveStepsOnly) {
  EXPECT_EQ(this->at(-1), Lines{});
  EXPECT_EQ(this->screen->curBeat, -1);
  EXPECT_EQ(this->at(0), Lines{});  // from -1 to 0: nothing
  EXPECT_EQ(this->at(1), Lines{"state step 1"});
  EXPECT_EQ(this->at(1.5), Lines{});  // the same step
  EXPECT_EQ(this->at(3), Lines{"state step 3"});
  EXPECT_EQ(this->at(4), (Lines{"state step 4", "state beat 1"}));
  EXPECT_EQ(this->at(6), Lines{"state step 6"});  // a jump gives one stepHit for the new step
  EXPECT_EQ(this->at(3), Lines{"state step 3"});  // back
  EXPECT_EQ(this->at(8), (Lines{"state step 8", "state beat 2"}));
  EXPECT_EQ(this->screen->curSection, 0);  // no chart: no sections
  EXPECT_EQ(this->at(100), (Lines{"state step 100", "state beat 25"}));
  EXPECT_EQ(this->screen->curSection, 0);
}

TYPED_TEST(BeatBase, StepHasItsFractionAndTheOffsetDelaysIt) {
  // A tempo change at 2 s (step 16) to 240 BPM: 62.5 ms a step.
  this->song = rt::Json::parse(
      R"({"bpm":120,"notes":[{"sectionBeats":4},{"sectionBeats":4,"changeBPM":true,"bpm":240},{"sectionBeats":4}]})");
  Conductor::mapBPMChanges(this->song);
  ASSERT_EQ(Conductor::bpmChangeMap->items.size(), 1u);
  Conductor::songPosition = 2000 + 3.999 * 62.5;
  this->screen->update(0.016);
  EXPECT_NEAR(this->screen->curDecStep, 16 + 3.999, 1e-9);
  EXPECT_EQ(this->screen->curStep, 19);
  EXPECT_NEAR(this->screen->curDecBeat, (16 + 3.999) / 4, 1e-9);

  // 20 ms of offset, 10 ms after the change: the change is chosen by the clock
  // (240 BPM), the step is taken 20 ms earlier, so it falls before step 16.
  game::ClientPrefs::data->noteOffset = 20;
  Conductor::songPosition = 2010;
  this->screen->update(0.016);
  EXPECT_NEAR(this->screen->curDecStep, 16 - 10 / 62.5, 1e-9);
  EXPECT_EQ(this->screen->curStep, 15);
}

TYPED_TEST(BeatBase, AcrossATempoChangeEveryStepAndBeatComesOnceInTime) {
  this->song = rt::Json::parse(
      R"({"bpm":120,"notes":[{"sectionBeats":4},{"sectionBeats":4,"changeBPM":true,"bpm":240},{"sectionBeats":4},{"sectionBeats":4}]})");
  Conductor::mapBPMChanges(this->song);
  std::vector<std::pair<int, double>> steps;  // step and the clock when it came
  for (double t = 0; t < 4000; t += 1000.0 / 60) {
    journal.clear();
    Conductor::songPosition = t;
    this->screen->update(1.0 / 60);
    for (auto& line : journal)
      if (line.rfind("state step ", 0) == 0) steps.emplace_back(std::stoi(line.substr(11)), t);
  }
  // 16 steps of 125 ms, then 62.5 ms ones: 16 + 32 = 48 steps in 4 s.
  ASSERT_EQ(steps.size(), 47u);  // step 0 fires no hook
  for (size_t i = 0; i < steps.size(); ++i) {
    const int step = steps[i].first;
    EXPECT_EQ(step, int(i) + 1);
    const double due = step <= 16 ? step * 125.0 : 2000 + (step - 16) * 62.5;
    EXPECT_GE(steps[i].second, due - 1e-9) << step;
    EXPECT_LT(steps[i].second, due + 1000.0 / 60) << step;
  }
  EXPECT_EQ(this->screen->curSection, 2);  // sections of 16 steps at 16 and 32
  EXPECT_EQ(this->screen->stepsToDo, 48);
}

TYPED_TEST(BeatBase, SectionsAdvanceOnePerBoundaryAndRollBackQuietly) {
  this->song = chart({4, 2, 4, 4});
  EXPECT_EQ(this->at(1), Lines{"state step 1"});
  EXPECT_EQ(this->screen->stepsToDo, 16);
  EXPECT_EQ(this->at(16), (Lines{"state step 16", "state beat 4", "state section 1"}));
  EXPECT_EQ(this->screen->stepsToDo, 24);
  EXPECT_EQ(this->at(24), (Lines{"state step 24", "state beat 6", "state section 2"}));
  EXPECT_EQ(this->screen->stepsToDo, 40);
  // Two boundaries at once: both sections, after the step.
  EXPECT_EQ(this->at(57), (Lines{"state step 57", "state section 3", "state section 4"}));
  EXPECT_EQ(this->screen->curSection, 4);
  // Back to section 1: found again from the start, no hook for it.
  EXPECT_EQ(this->at(17), Lines{"state step 17"});
  EXPECT_EQ(this->screen->curSection, 1);
  EXPECT_EQ(this->screen->stepsToDo, 24);
  // A negative step leaves the sections as they are.
  EXPECT_EQ(this->at(-3), Lines{});
  EXPECT_EQ(this->screen->curSection, 1);
  EXPECT_EQ(this->screen->stepsToDo, 24);
}

TYPED_TEST(BeatBase, FirstFrameFarIntoTheSongCatchesUpEverySection) {
  this->song = chart({4, 4, 4, 4, 4, 4, 4, 4});
  EXPECT_EQ(this->at(100), (Lines{"state step 100", "state beat 25", "state section 1", "state section 2",
                                  "state section 3", "state section 4", "state section 5", "state section 6"}));
  EXPECT_EQ(this->screen->curSection, 6);
  EXPECT_EQ(this->screen->stepsToDo, 112);
}

TYPED_TEST(BeatBase, OddSectionsNeitherHangNorSkip) {
  struct Case {
    std::vector<double> beats;
    double step;
    int section, stepsToDo;
  } cases[] = {
      {{-1, 4}, 20, 1, 32},         // no sectionBeats: 4
      {{2.5, 2.625}, 21, 2, 37},    // halves round up: 10 and 11 steps, then 4 beats past the end
      {{4}, 40, 2, 48},             // past the end: 4 beats each
      {{0, 0, 4}, 3, 2, 16},        // zero-length sections are crossed at once
      {{0.1, -40, 4}, 10, 2, 16},   // under one step, and a negative length, count as zero
  };
  for (const Case& c : cases) {
    this->song = chart(c.beats);
    this->screen = rt::make<TypeParam>();
    this->at(c.step);
    EXPECT_EQ(this->screen->curSection, c.section) << c.step << " " << c.beats[0];
    EXPECT_EQ(this->screen->stepsToDo, c.stepsToDo) << c.step;
  }
  this->song = chart({1e300});
  this->screen = rt::make<TypeParam>();
  this->at(50);
  EXPECT_EQ(this->screen->curSection, 0);
  EXPECT_GT(this->screen->stepsToDo, 50);
}

TYPED_TEST(BeatBase, EverySectionOfTheChartGivesItsHitHoweverManyAFrameCrosses) {
  this->song = chart(std::vector<double>(400, 1));  // 400 one-beat sections
  const Lines lines = this->at(399 * 4 + 1);
  size_t hits = 0;
  for (const std::string& l : lines) hits += l.rfind("state section", 0) == 0;
  EXPECT_EQ(hits, 399u);
  EXPECT_EQ(this->screen->curSection, 399);
  EXPECT_EQ(lines.back(), "state section 399");
}

TYPED_TEST(BeatBase, AClockLeapPassesFarSectionsWithoutAHitEach) {
  // A leap of a hundred million steps: the chart's own two boundaries give
  // their hits, the sections past its end a frame's share, then the section
  // is found by counting.
  this->song = chart({4, 4, 4});
  const Lines lines = this->at(1e8);
  size_t hits = 0;
  for (const std::string& l : lines) hits += l.rfind("state section", 0) == 0;
  EXPECT_GT(hits, 2u);
  EXPECT_LE(hits, 2u + 256u);
  const int32_t step = this->screen->curStep;
  EXPECT_GT(this->screen->stepsToDo, step);
  EXPECT_LE(this->screen->stepsToDo, step + 16);
  EXPECT_EQ(this->screen->curSection, 3 + (step - 48) / 16);
  // At the counters' end (a tempo of 1e308 gives it) every frame still ends.
  this->at(1e12);
  this->at(1e12 + 1);
  EXPECT_GE(this->screen->curSection, 62'499'000);
}

// Without a reader of its own: the program's reads the play state's chart
// slot, also in a run that never made a play state (the chart editor opened
// from the hub has a chart loaded).
TEST(BeatState, SectionsFollowTheChartInPlayWithoutAPlayState) {
  ASSERT_TRUE(game::BeatTracking::songInPlay);
  const rt::Value before = game::PlayStateLink::SONG;
  Conductor::set_bpm(120);
  Conductor::bpmChangeMap = rt::make<rt::Array>();
  game::ClientPrefs::data->noteOffset = 0;
  journal.clear();
  auto state = rt::make<RecordingState>();
  game::PlayStateLink::SONG = chart({4, 4, 4});
  Conductor::songPosition = 40 * 125;
  state->update(1.0 / 60);
  EXPECT_EQ(state->curSection, 2);
  EXPECT_EQ(journal, (Lines{"state step 40", "state beat 10", "state section 1", "state section 2"}));
  game::PlayStateLink::SONG = before;
  Conductor::songPosition = 0;
}

TEST(BeatSubstate, TimeOnStateGrowsOnlyWhenNotPersistent) {
  auto sub = rt::make<RecordingSubstate>();
  game::MusicBeatState::timePassedOnState = 0;
  for (int i = 0; i < 120; ++i) sub->update(1.0 / 60);
  EXPECT_NEAR(game::MusicBeatState::timePassedOnState, 2, 1e-9);
  sub->persistentUpdate = true;
  sub->update(1.0);
  EXPECT_NEAR(game::MusicBeatState::timePassedOnState, 2, 1e-9);
  EXPECT_EQ(sub->lastBeat, 0);
  EXPECT_EQ(sub->lastStep, 0);
}
