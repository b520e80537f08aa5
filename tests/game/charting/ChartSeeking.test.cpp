// The chart editor's keys that move through the song by the snap and the
// vortex number keys that place and take away notes under the strum line,
// on a shipped song with its music paused, one key press a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pixie/sound/PxSound.h"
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
