// The gameplay animation controller: the global animation speed applies only
// while followGlobalSpeed is set.
#include <gtest/gtest.h>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "source/backend/animation/KelvoAnimationController.h"

using game::KelvoAnimationController;
using namespace pixie;

namespace {

// Checks how the controller scales the time it passes to its animation, and what it does without
// one. The recording animation adds up the time it is handed, so a test reads the effective speed
// straight from the sum. The speed cases change the global animation time scale, which is saved
// before them and put back after.
class RecordingAnimation : public PxAnimation {
 public:
  using PxAnimation::PxAnimation;
  double advanced = 0;
  void update(double elapsed) override { advanced += elapsed; }
};

}  // namespace

TEST(KelvoAnimationController, GlobalSpeedAppliesOnlyWhenFollowed) {
  struct Case {
    double timeScale, global;
    bool follow;
    double want;
  } cases[] = {
      {1, 1.5, true, 0.03},
      {1, 1.5, false, 0.02},
      {0.5, 3, false, 0.01},
      {0.5, 3, true, 0.03},
  };
  const double saved = PxG::animationTimeScale;
  for (const Case& c : cases) {
    auto sprite = rt::make<PxSprite>();
    auto ctrl = rt::make<KelvoAnimationController>(sprite.get());
    EXPECT_TRUE(ctrl->followGlobalSpeed);
    auto anim = rt::make<RecordingAnimation>(ctrl.get(), "a", rt::make<rt::Array>());
    ctrl->_curAnim = anim;
    ctrl->timeScale = c.timeScale;
    ctrl->followGlobalSpeed = c.follow;
    PxG::animationTimeScale = c.global;
    // When followed, both scales multiply the time: 0.02 * 0.5 * 3 = 0.03. Otherwise only the
    // controller's own counts: 0.02 * 0.5 = 0.01.
    ctrl->update(0.02);
    EXPECT_NEAR(anim->advanced, c.want, 1e-12) << c.timeScale << " " << c.global << " " << c.follow;
    ctrl->destroy();
    sprite->destroy();
  }
  PxG::animationTimeScale = saved;
}

TEST(KelvoAnimationController, WithoutAnAnimationOnlyThePrerotatedAngleFollows) {
  auto sprite = rt::make<PxSprite>();
  auto ctrl = rt::make<KelvoAnimationController>(sprite.get());
  ctrl->update(0.02);  // nothing at all: no effect, no fault
  sprite->angle = 45;
  auto pre = rt::make<PxPrerotatedAnimation>(ctrl.get(), 8);
  ctrl->_prerotated = pre;
  // There is still no current animation here, yet the sprite's angle must reach the prerotated
  // one.
  ctrl->update(0.02);
  EXPECT_DOUBLE_EQ(pre->angle, 45);
  ctrl->destroy();
  sprite->destroy();
}
