// The delay and combo calibration: delay steps, holds and limits, nudges of
// the pop-ups, the beat reactions, the week-1 stage behind it, and leaving
// back to the options menu.
#include "OptionsFixture.h"
#include "pixie/PxCamera.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/OptionsState.h"
#include "source/states/stages/StageWeek1.h"

using game::ClientPrefs;
using game::NoteOffsetState;
using optest::PxKey;

namespace {

class Calibration : public optest::OptionsTest {
 protected:
  NoteOffsetState* open() {
    start([] { return rt::make<NoteOffsetState>(); });
    frames(3);
    return screen();
  }
  NoteOffsetState* screen() { return dynamic_cast<NoteOffsetState*>(state()); }
  static int32_t offset(size_t i) { return NoteOffsetState::comboOffset(i); }
};

}  // namespace

TEST_F(Calibration, DelayStepsHoldsAndLimits) {
  NoteOffsetState* s = open();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->stageCount(), 1u);
  EXPECT_TRUE(s->stageAt(0)->as<game::StageWeek1>());
  EXPECT_TRUE(s->onComboMenu);
  tap(PxKey::ENTER);
  EXPECT_FALSE(s->onComboMenu);
  EXPECT_TRUE(s->timeBar->visible);
  EXPECT_FALSE(s->rating->visible);

  tap(PxKey::RIGHT);
  EXPECT_EQ(ClientPrefs::data->noteOffset, 1);
  down(PxKey::SHIFT);
  tap(PxKey::LEFT);  // single presses move by 1 whatever the step
  up(PxKey::SHIFT);
  EXPECT_EQ(ClientPrefs::data->noteOffset, 0);

  // Held 2 s: 1 from the press, then 100 ms per second after half a second.
  hold(PxKey::RIGHT, 2.0);
  EXPECT_NEAR(ClientPrefs::data->noteOffset, 151, 3);
  EXPECT_EQ(s->holdTime, 0);
  EXPECT_EQ(s->timeTxt->text, "Current offset: " + std::to_string(int(std::floor(s->barPercent))) + " ms");
  const int32_t before = ClientPrefs::data->noteOffset;
  down(PxKey::SHIFT);
  hold(PxKey::RIGHT, 1.0);
  up(PxKey::SHIFT);
  EXPECT_NEAR(ClientPrefs::data->noteOffset - before, 1 + 150, 4);  // three times as fast

  tap(PxKey::R);
  EXPECT_EQ(ClientPrefs::data->noteOffset, 0);
  for (int32_t limit : {500, -500}) {
    SCOPED_TRACE(limit);
    ClientPrefs::data->noteOffset = limit;
    tap(limit > 0 ? PxKey::RIGHT : PxKey::LEFT);
    EXPECT_EQ(ClientPrefs::data->noteOffset, limit);
    EXPECT_EQ(s->barPercent, limit);
  }
}

TEST_F(Calibration, NudgesMoveThePopUpsAndResetZeroesThem) {
  NoteOffsetState* s = open();
  ASSERT_TRUE(s);
  const double ratingX = s->rating->x, ratingY = s->rating->y, numsY = s->comboNums->y;
  down(PxKey::SHIFT);
  tap(PxKey::LEFT);
  up(PxKey::SHIFT);
  EXPECT_EQ(offset(0), -10);
  EXPECT_DOUBLE_EQ(s->rating->x, ratingX - 10);
  tap(PxKey::UP);
  EXPECT_EQ(offset(1), 1);
  EXPECT_DOUBLE_EQ(s->rating->y, ratingY - 1);  // up on the screen
  // Several keys in one frame all apply.
  down(PxKey::W);
  down(PxKey::D);
  frame();
  up(PxKey::W);
  up(PxKey::D);
  frame();
  EXPECT_EQ(offset(2), 1);
  EXPECT_EQ(offset(3), 1);
  EXPECT_DOUBLE_EQ(s->comboNums->y, numsY - 1);
  auto* label = dynamic_cast<pixie::PxText*>(s->dumbTexts->members[1].get());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "[-10, 1]");

  tap(PxKey::R);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(offset(i), 0);
  EXPECT_DOUBLE_EQ(s->rating->x, ratingX);

  // A short list reads its missing entries as 0 and grows when nudged.
  ClientPrefs::data->comboOffset = rt::make<rt::Array>();
  s->repositionCombo();
  EXPECT_EQ(label->text, "[0, 0]");
  tap(PxKey::S);
  EXPECT_EQ(ClientPrefs::data->comboOffset->items.size(), 4u);
  EXPECT_EQ(offset(3), -1);
}

TEST_F(Calibration, BeatsMakeTheCharactersDanceAndPunchTheCamera) {
  NoteOffsetState* s = open();
  ASSERT_TRUE(s);
  s->curBeat = 2;
  s->beatHit();
  EXPECT_DOUBLE_EQ(pixie::PxG::camera->zoom, 1.15);
  EXPECT_DOUBLE_EQ(s->beatText->alpha, 1);
  EXPECT_DOUBLE_EQ(s->beatText->y, 320);
  EXPECT_TRUE(s->zoomTween);
  EXPECT_EQ(s->lastBeatHit, 2);
  frames(70);  // the tweens run out and let go
  EXPECT_FALSE(s->zoomTween);
  EXPECT_FALSE(s->beatTween);
  EXPECT_NEAR(pixie::PxG::camera->zoom, 1, 1e-9);
  s->beatHit();  // the same beat again: nothing
  EXPECT_NEAR(pixie::PxG::camera->zoom, 1, 1e-9);
  s->curBeat = 3;
  s->beatHit();
  EXPECT_NEAR(pixie::PxG::camera->zoom, 1, 1e-9);

  tap(PxKey::ESCAPE);
  frames(3);
  EXPECT_TRUE(dynamic_cast<game::OptionsState*>(state()));
}
