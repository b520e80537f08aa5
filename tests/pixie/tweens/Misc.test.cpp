// Number, angle, colour and shake tweens.
#include <cmath>

#include "TweenSupport.h"
#include "pixie/PxObject.h"
#include "pixie/tweens/misc/AngleTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/tweens/misc/ShakeTween.h"
#include "runtime/ClassBuilder.h"

using namespace tweentest;
using pixie::PxColor;
using pixie::PxObject;
using pixie::PxPoint;

namespace tweentest {

// The parts of a sprite that colour and shake tweens touch: a tint, an
// opacity and a drawing offset.
class Tinted : public PxObject {
  RT_CLASS(Tinted, PxObject)
 public:
  Tinted() : PxObject(0, 0, 100, 50), offset(PxPoint::get(3, 4)) {}
  PxColor color = 0xFFFFFF;
  double alpha = 1;
  PxPoint offset;
  int32_t colorWrites = 0;
  PxColor set_color(PxColor c) {
    ++colorWrites;
    return color = c;
  }
  double set_alpha(double a) { return alpha = a; }
};

}  // namespace tweentest

RT_REFLECT(tweentest::Tinted, "tests.tweens.Tinted") {
  c.property("color", &Tinted::color, nullptr, &Tinted::set_color)
      .property("alpha", &Tinted::alpha, nullptr, &Tinted::set_alpha)
      .field("offset", &Tinted::offset);
}

TEST_F(TweenTest, AngleTweensWriteTheRemainderAndGoTheDirectWay) {
  struct Case {
    double from, to;
    std::vector<double> written;  // at progress 0, 0.25, 0.5, 0.75, 1
  } cases[] = {
      {350, 370, {350, 355, 0, 5, 10}},
      {-10, 10, {-10, -5, 0, 5, 10}},
      {0, -400, {0, -100, -200, -300, -40}},
  };
  for (const Case& c : cases) {
    auto s = rt::make<PxObject>();
    auto t = m->angle(s, c.from, c.to, 1);
    EXPECT_EQ(s->angle, std::fmod(c.from, 360));  // set at once
    std::vector<double> got;
    step(0);
    got.push_back(s->angle);
    for (int i = 0; i < 4; ++i) {
      step(0.25);
      got.push_back(s->angle);
    }
    EXPECT_EQ(got, c.written) << c.from << " to " << c.to;
    EXPECT_EQ(t->angle, c.to);
  }
  auto s = rt::make<PxObject>();
  auto t = m->angle(s, 0, 90, 1);
  EXPECT_TRUE(t->isTweenOf(Value(s), std::string("angle")));
  EXPECT_FALSE(t->isTweenOf(Value(s), std::string("x")));
  m->cancelTweensOf(Value(s), {"angle"});
  EXPECT_FALSE(listed(t));
  // Without an object the angle is still computed.
  auto bare = m->angle(nullptr, 0, 90, 1);
  step(0.5);
  EXPECT_EQ(bare->angle, 45);
  EXPECT_TRUE(bare->isTweenOf(Value(), std::nullopt));
}

TEST_F(TweenTest, ColorTweensBlendChannelsAndSetTheAlpha) {
  auto s = rt::make<Tinted>();
  auto t = m->color(s, 1, PxColor(int32_t(0xFFFF0000)), PxColor(0x000000FF));
  EXPECT_EQ(s->colorWrites, 0);  // nothing until the first step
  step(0.5);
  EXPECT_EQ(uint32_t(t->color.value), 0x7F7F007Fu);
  EXPECT_EQ(s->color.value, t->color.value);
  EXPECT_DOUBLE_EQ(s->alpha, 127 / 255.0);
  EXPECT_TRUE(t->isTweenOf(Value(s), std::string("color")));
  EXPECT_FALSE(t->isTweenOf(Value(s), std::string("alpha")));
  step(0.5);
  EXPECT_EQ(s->color.value, 0x000000FF);
  EXPECT_EQ(s->alpha, 0);

  // An overshooting curve clamps the channels instead of wrapping them.
  auto over = m->color(nullptr, 1, PxColor(0xFF000000 | 0x0000F0), PxColor(int32_t(0xFF0000FF)),
                       rt::record({{"ease", Value(pixie::PxEase::func(&pixie::PxEase::backOut))}}));
  step(0.5);
  EXPECT_EQ(over->color.get_blue(), 255);
  EXPECT_EQ(over->color.get_alpha(), 255);

  // An object that cannot be tinted is refused at once.
  EXPECT_THROW(m->color(rt::make<PxObject>(), 1, PxColor(0), PxColor(0)), rt::Exception);
}

TEST_F(TweenTest, ShakeTweensJitterTheOffsetAndPutItBack) {
  auto s = rt::make<Tinted>();
  auto t = m->shake(s, 0.1, 1, pixie::PxAxes::X);
  bool moved = false;
  for (int i = 0; i < 20; ++i) {
    step(0.01);
    EXPECT_LE(std::abs(s->offset->x - 3), 10.0);  // 0.1 × width 100
    EXPECT_EQ(s->offset->y, 4);                    // X only
    moved = moved || s->offset->x != 3;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(t->isTweenOf(Value(s), std::string("shake")));
  t->cancel();  // destroyed: the offset is back
  EXPECT_EQ(s->offset->x, 3);
  EXPECT_EQ(s->offset->y, 4);

  // Both axes by default; intensity 0 keeps the offset; a null sprite is refused.
  auto still = m->shake(s, 0.0);
  EXPECT_EQ(still->axes, pixie::PxAxes::XY);
  step(0.5);
  EXPECT_EQ(s->offset->x, 3);
  EXPECT_EQ(s->offset->y, 4);
  EXPECT_THROW(m->shake(nullptr), rt::NullReference);
  auto none = m->shake(s, 0.5, 1, 0);  // axes compared whole: 0 shakes nothing
  step(0.1);
  EXPECT_EQ(s->offset->x, 3);
  EXPECT_EQ(s->offset->y, 4);
  none->cancel();

  // A ONESHOT shake restores the offset when it ends.
  auto both = m->shake(s, 0.2, 0.5);
  step(0.25);
  step(0.25);
  EXPECT_FALSE(listed(both));
  EXPECT_EQ(s->offset->x, 3);
  EXPECT_EQ(s->offset->y, 4);
}

// A sprite destroyed while it shakes has no offset left: the shake steps on
// without touching it and ends (cancelled, cleared at a state switch, or at
// its own end) without failing.
TEST_F(TweenTest, ShakesOfADestroyedSpriteEndQuietly) {
  for (int ending = 0; ending < 3; ++ending) {
    auto s = rt::make<Tinted>();
    auto t = m->shake(s, 0.1, 0.5);
    step(0.1);
    s->offset = nullptr;  // what a sprite's destroy does to it
    EXPECT_EQ(errorOf([&] { step(0.1); }), "") << ending;
    const std::function<void()> end[] = {[&] { t->cancel(); }, [&] { m->clear(); }, [&] { step(0.5); }};
    EXPECT_EQ(errorOf(end[ending]), "") << ending;
    EXPECT_FALSE(listed(t)) << ending;
  }
}
