// The chart editor's keys that move through the song by the snap and the
// vortex number keys that place and take away notes under the strum line,
// on a shipped song with its music paused, one key press a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "pixie/sound/PxSound.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "runtime/json/Json.h"
#include "source/backend/Conductor.h"
#include "tests/game/charting/ChartEditorFixture.h"

namespace charttest {
namespace {

class ChartSeekingTest : public ChartEditorTest {
 protected:
  ChartingState* onSong() {
    useShippedSong("dusklight");
    ChartingState* e = open();
    if (!e || !e->music()) return nullptr;
    e->music()->pause();
    return e;
  }
  // Puts the music at a step (of the song's first tempo) and lets a frame read it.
  void atStep(ChartingState* e, double step) {
    e->music()->set_time(step * game::Conductor::stepCrochet);
    frame();
  }
  double step(ChartingState* e) { return e->music()->get_time() / game::Conductor::stepCrochet; }
};

TEST_F(ChartSeekingTest, UpAndDownMoveOneSnapFromTheRoundedBeatEveryPress) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  ASSERT_TRUE(e->_song.get("notes").at(0).get("changeBPM").isNull() ||
              !e->_song.get("notes").at(0).get("changeBPM").toBool());
  struct Case {
    int32_t snap;
    int32_t key;
    std::vector<double> steps;  // where the music is after each press, from step 13.6
  };
  // The beat is rounded to the snap, then moved one snap: from beat 3.4 at
  // 16th snaps the rounded beat is 3.5, so Down reaches step 15 and Up step 13.
  const Case cases[] = {
      {16, PxKey::DOWN, {15, 16, 17}},
      {16, PxKey::UP, {13, 12, 11}},
      {32, PxKey::DOWN, {14, 14.5, 15}},
      {32, PxKey::UP, {13, 12.5, 12}},
      {192, PxKey::DOWN, {164 / 12.0, 165 / 12.0, 166 / 12.0}},
      {192, PxKey::UP, {162 / 12.0, 161 / 12.0, 160 / 12.0}},
  };
  for (const Case& c : cases) {
    ChartingState::quantization = c.snap;
    atStep(e, 13.6);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      tap(c.key);
      EXPECT_NEAR(step(e), c.steps[i], 0.01) << c.snap << "th, press " << i + 1 << (c.key == PxKey::UP ? " up" : " down");
    }
  }
  // The mouse wheel by snap takes the same steps (a notch up goes back).
  ChartingState::quantization = 32;
  e->mouseQuant = true;
  atStep(e, 13.6);
  stage().handleMouseMove(200, 300);
  stage().handleMouseWheel(0, 1);
  frames(2);
  EXPECT_NEAR(step(e), 13, 0.01);
}

// A tempo change at beat 4 (the start of section 1): the snapped keys step
// over it one snap a press both ways, from the rounded beat of the tempo in
// force, and land where the line of that beat is drawn.
class ChartSeekingAcrossATempoChange : public ChartSeekingTest {
 protected:
  // The shipped song with the tempo `before` and a change to `after` in section 1.
  ChartingState* onChange(double before, double after) {
    useShippedSong("dusklight");
    Value song = game::PlayStateLink::SONG;
    song.set("bpm", Value(before));
    Value notes = song.get("notes");
    for (size_t i = 0; i < notes.length(); ++i) {
      notes.at(i).set("sectionBeats", Value(4));
      notes.at(i).set("changeBPM", Value(i == 1));
      notes.at(i).set("bpm", Value(i == 0 ? before : after));
    }
    ChartingState* e = open();
    if (!e || !e->music()) return nullptr;
    e->music()->pause();
    // The editor takes its vortex mode from the save it opens with; these
    // tests choose it themselves.
    if (ChartingState::vortex) e->check_vortex->toggle();
    beforeMs = 60000 / before;
    afterMs = 60000 / after;
    return e;
  }
  double timeOf(double beat) const { return beat < 4 ? beat * beforeMs : 4 * beforeMs + (beat - 4) * afterMs; }
  double beatOf(double time) const { return time < 4 * beforeMs ? time / beforeMs : 4 + (time - 4 * beforeMs) / afterMs; }
  double beatNow(ChartingState* e) const { return beatOf(e->music()->get_time()); }
  void atBeat(ChartingState* e, double beat) {
    e->music()->set_time(timeOf(beat));
    frames(3);  // the grid follows the strum line a section a frame
  }
  // The beat the status text shows.
  double beatShown() {
    const std::string s = status();
    const size_t at = s.find("Beat: ");
    return at == std::string::npos ? -1 : std::atof(s.c_str() + at + 6);
  }
  double beforeMs = 0, afterMs = 0;
};

TEST_F(ChartSeekingAcrossATempoChange, UpAndDownStepOverTheChangeOneSnapAPress) {
  struct Tempo {
    double before, after;
  };
  for (const Tempo t : {Tempo{105, 210}, Tempo{210, 105}}) {
    ChartingState* e = onChange(t.before, t.after);
    ASSERT_TRUE(e);
    ASSERT_EQ(game::Conductor::bpmChangeMap->size(), 1u);
    for (const int32_t snap : {16, 32, 192}) {
      ChartingState::quantization = snap;
      const double i = 4.0 / snap;
      for (const int32_t key : {PxKey::DOWN, PxKey::UP}) {
        const bool down = key == PxKey::DOWN;
        atBeat(e, down ? 4 - 2 * i : 4 + 2 * i);
        for (int32_t press = 1; press <= 4; ++press) {
          tap(key);
          const double want = down ? 4 - 2 * i + press * i : 4 + 2 * i - press * i;
          EXPECT_NEAR(beatNow(e), want, i / 10) << t.before << " to " << t.after << ", " << snap << "th, "
                                                << (down ? "down" : "up") << " press " << press;
        }
      }
    }
  }
}

TEST_F(ChartSeekingAcrossATempoChange, TheWheelAndTheVortexKeysTakeTheSameSnaps) {
  ChartingState* e = onChange(105, 210);
  ASSERT_TRUE(e);
  ChartingState::quantization = 16;
  // The wheel by snap: a notch down goes forward, over the change's line.
  e->mouseQuant = true;
  atBeat(e, 3.75);
  stage().handleMouseMove(200, 300);
  for (const double want : {4.0, 4.25}) {
    stage().handleMouseWheel(0, -1);
    frames(2);
    EXPECT_NEAR(beatNow(e), want, 0.02);
  }
  stage().handleMouseWheel(0, 1);
  frames(2);
  stage().handleMouseWheel(0, 1);
  frames(2);
  EXPECT_NEAR(beatNow(e), 3.75, 0.02);
  e->mouseQuant = false;
  // The vortex moves tween the music to the same lines.
  e->check_vortex->toggle();
  ASSERT_TRUE(ChartingState::vortex);
  atBeat(e, 3.75);
  for (const double want : {4.0, 4.25}) {
    tap(PxKey::DOWN);
    run(0.2);
    EXPECT_NEAR(beatNow(e), want, 0.02);
  }
  for (const double want : {4.0, 3.75}) {
    tap(PxKey::UP);
    run(0.2);
    EXPECT_NEAR(beatNow(e), want, 0.02);
  }
}

// The tempo change made in the Section tab rather than in the file: the
// song's clock takes it (and its place, after a change of section length)
// at once, so the snapped keys and the beat shown follow it without the
// editor being opened again.
TEST_F(ChartSeekingAcrossATempoChange, ATempoChangeMadeInTheSectionTabMovesTheSnapsAtOnce) {
  ChartingState* e = onChange(105, 105);  // section 1 asks for the tempo in force: no change
  ASSERT_TRUE(e);
  ASSERT_EQ(game::Conductor::bpmChangeMap->size(), 0u);
  e->changeSection(1);
  frame();
  e->check_changeBPM->set_checked(true);
  e->getEvent(pixie::PxUICheckBox::CLICK_EVENT, e->check_changeBPM, Value());
  e->stepperSectionBPM->set_value(210);
  e->getEvent(pixie::PxUINumericStepper::CHANGE_EVENT, e->stepperSectionBPM, Value());
  afterMs = 60000 / 210.0;
  EXPECT_EQ(game::Conductor::bpmChangeMap->size(), 1u);
  ChartingState::quantization = 16;
  atBeat(e, 4.5);
  EXPECT_NEAR(beatShown(), 4.5, 0.02) << status();
  for (const double want : {4.75, 5.0}) {
    tap(PxKey::DOWN);
    EXPECT_NEAR(beatNow(e), want, 0.02);
  }
  // Section 0 made three beats long: the change comes a beat sooner.
  e->changeSection(0);
  frame();
  e->stepperBeats->set_value(3);
  e->getEvent(pixie::PxUINumericStepper::CHANGE_EVENT, e->stepperBeats, Value());
  e->music()->set_time(3 * beforeMs + 1.5 * afterMs);
  frames(3);
  EXPECT_NEAR(beatShown(), 4.5, 0.02) << status();
  // Unticked, the section plays at the tempo before it again.
  e->changeSection(1);
  frame();
  e->check_changeBPM->set_checked(false);
  e->getEvent(pixie::PxUICheckBox::CLICK_EVENT, e->check_changeBPM, Value());
  EXPECT_EQ(game::Conductor::bpmChangeMap->size(), 0u);
}

TEST_F(ChartSeekingTest, TheBeatLineKeepsTheFractionOfTheBeat) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  atStep(e, 12.375 * 4);
  EXPECT_NE(status().find("\n\nBeat: 12.3\n"), std::string::npos) << status();
  EXPECT_NE(status().find("\n\nStep: 49\n"), std::string::npos) << status();
}

TEST_F(ChartSeekingTest, AVortexNumberKeyPlacesANoteUnderTheStrumLineAndTheSameKeyTakesItAway) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  // Vortex mode as its box in the Charting tab sets it (the editor reads it from the save as it opens).
  e->check_vortex->toggle();
  ASSERT_TRUE(ChartingState::vortex);
  e->_song.get("notes").at(0).set("sectionNotes", rt::Json::parse("[]"));
  e->grid.updateGrid();
  e->music()->set_time(400);
  frames(2);
  tap(PxKey::THREE);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(e)), "[[400,2,0]]");
  tap(PxKey::THREE);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(e)), "[]");
  // Another lane's note stays when a key takes away the one beside it.
  tap(PxKey::SIX);
  tap(PxKey::THREE);
  tap(PxKey::THREE);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(e)), "[[400,5,0]]");
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

TEST_F(ChartSeekingTest, WithoutAnInstrumentalTheKeysReachEverySectionOfTheChart) {
  // A song folder with no audio: the music has no length, and the chart's
  // three sections (2000 ms each at 120 BPM) are the whole song.
  game::PlayStateLink::SONG = rt::Json::parse(
      R"({"song":"px-no-audio-anywhere","bpm":120,"notes":[{"sectionNotes":[[0,1,0]]},)"
      R"({"sectionNotes":[[2000,2,0]]},{"sectionNotes":[[4000,3,0]]}],"events":[]})");
  ChartingState* e = open();
  ASSERT_TRUE(e && e->music());
  ASSERT_EQ(e->musicLength(), 0);
  ChartingState::vortex = false;  // whatever an earlier editor saved: Down seeks by the snap
  for (int32_t want : {1, 2}) {
    tap(PxKey::D);
    frames(3);
    EXPECT_EQ(ChartingState::curSec, want);
    EXPECT_EQ(e->musicTime(), 2000 * want);
  }
  // The section's own note is on the grid, and a snap down stays inside the chart.
  ASSERT_EQ(e->curRenderedNotes->members.size(), 1u);
  tap(PxKey::DOWN);
  frames(2);
  EXPECT_EQ(ChartingState::curSec, 2);
  EXPECT_GT(e->musicTime(), 4000);
  tap(PxKey::A);
  frames(2);
  EXPECT_EQ(ChartingState::curSec, 1);
  // Past the last section's end the position goes back to the start, as at the end of the audio.
  e->music()->set_time(6001);
  frames(2);
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_EQ(e->musicTime(), 0);
}

}  // namespace
}  // namespace charttest
