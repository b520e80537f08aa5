// The week-1 stage on a plain beat-aware host: its scenery (fewer layers in
// low quality) and its spotlight event, which is built once and ignored when
// its objects do not exist.
#include "OptionsFixture.h"
#include "runtime/Reflect.h"
#include "source/objects/BGSprite.h"
#include "source/backend/EventNoteRecord.h"
#include "source/states/stages/StageWeek1.h"

using game::StageWeek1;

namespace {

class WeekOneStage : public optest::OptionsTest {
 protected:
  rt::Ref<StageWeek1> build(bool lowQuality) {
    game::ClientPrefs::data->lowQuality = lowQuality;
    start([] { return rt::make<optest::Host>(); });
    return game::BaseStage::make<StageWeek1>();
  }
  size_t sceneryCount() {
    size_t n = 0;
    for (const auto& m : state()->members) n += dynamic_cast<game::BGSprite*>(m.get()) != nullptr;
    return n;
  }
  static void push(StageWeek1& stage, const char* name) {
    auto e = rt::make<game::EventNoteRecord>();
    e->event = name;
    stage.eventPushed(rt::Value(e));
  }
  static void call(StageWeek1& stage, const std::string& value) {
    std::optional<double> n;
    try {
      size_t used = 0;
      n = std::stod(value, &used);
      if (used != value.size()) n.reset();
    } catch (...) {
    }
    stage.eventCalled(StageWeek1::SPOTLIGHT, value, "", n, std::nullopt, 0);
  }
};

}  // namespace

TEST_F(WeekOneStage, LowQualityKeepsOnlyTheWallAndTheFloor) {
  rt::Ref<StageWeek1> full = build(false);
  EXPECT_EQ(sceneryCount(), 5u);
  game::ClientPrefs::data->lowQuality = true;
  rt::Ref<StageWeek1> low = game::BaseStage::make<StageWeek1>();
  EXPECT_EQ(sceneryCount(), 5u + 2u);
}

TEST_F(WeekOneStage, SpotlightIsBuiltOnceAndSwitchesByRoundedValue) {
  rt::Ref<StageWeek1> stage = build(false);
  call(*stage, "1");  // no event objects yet: ignored
  EXPECT_FALSE(stage->kestrumBlack);
  EXPECT_EQ(sceneryCount(), 5u);

  push(*stage, "Other Event");
  EXPECT_FALSE(stage->kestrumBlack);
  push(*stage, StageWeek1::SPOTLIGHT);
  push(*stage, StageWeek1::SPOTLIGHT);
  EXPECT_EQ(sceneryCount(), 7u);  // the overlay and the light, once
  ASSERT_TRUE(stage->kestrumFog);
  EXPECT_EQ(stage->kestrumFog->get_length(), 2);
  EXPECT_FALSE(stage->kestrumBlack->visible);

  struct Case {
    const char* value;
    bool shown;
  };
  // 0.5 rounds to 1 (on); 1.5, 2.4 and 2.5 only move the light; -0.5, a word
  // and an empty value turn it off.
  const Case cases[] = {{"0.5", true}, {"1.5", true}, {"2.4", true}, {"2.5", true},
                        {"-0.5", false}, {"2", false}, {"word", false}, {"1", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    call(*stage, c.value);
    EXPECT_EQ(stage->kestrumBlack->visible, c.shown);
    EXPECT_EQ(stage->kestrumLight->visible, c.shown);
  }
  frames(60);  // the fog fades out and hides
  EXPECT_FALSE(stage->kestrumFog->visible);
  EXPECT_NEAR(stage->kestrumFog->alpha, 0, 1e-9);

  // Back on while the fog is still fading out: the fade-out's end must not
  // hide the fog that is fading in again.
  call(*stage, "1");
  frames(10);
  call(*stage, "0");
  frames(10);
  call(*stage, "1");
  frames(100);
  EXPECT_TRUE(stage->kestrumFog->visible);
  EXPECT_NEAR(stage->kestrumFog->alpha, 0.7, 1e-9);
}
