// Sprite effects and placement: fades and flash tints stepped on the global
// tween manager, brightness and tint transforms, alpha masks, wrapping and
// bounding on the game area and a camera, and laying objects out in a row.
#include <gtest/gtest.h>

#include <vector>

#include "../sprite/SpriteTestSupport.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxDirectionFlags.h"
#include "pixie/util/PxSpriteUtil.h"
#include "prism/geom/ColorTransform.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

class SpriteEffects : public pxtest::SpriteTest {
 protected:
  void TearDown() override {
    if (PxTween::globalManager) PxTween::globalManager->clear();
    pxtest::SpriteTest::TearDown();
  }
  static void step(double dt) { PxTween::get_globalManager()->update(dt); }
  static rt::Ref<PxSprite> box(double x, double y, int w, int h) { return solid(x, y, w, h, 0xFFFFFFFFu); }
  struct CT {
    double m, ro, go, bo;
  };
  static void expectTransform(PxSprite* s, CT want, const char* what) {
    const prism::ColorTransform& c = *s->colorTransform;
    EXPECT_NEAR(c.redMultiplier, want.m, 1e-9) << what;
    EXPECT_NEAR(c.greenMultiplier, want.m, 1e-9) << what;
    EXPECT_NEAR(c.blueMultiplier, want.m, 1e-9) << what;
    EXPECT_EQ(c.alphaMultiplier, 1) << what;
    EXPECT_EQ(c.redOffset, want.ro) << what;
    EXPECT_EQ(c.greenOffset, want.go) << what;
    EXPECT_EQ(c.blueOffset, want.bo) << what;
    EXPECT_EQ(c.alphaOffset, 0) << what;
  }
};

TEST_F(SpriteEffects, FadesRunOnTheGlobalTweenManager) {
  auto s = box(0, 0, 4, 4);
  s->set_alpha(0.5);
  PxTween* finished = nullptr;
  auto done = rt::fn([&](rt::Args a) {
    finished = a.empty() ? nullptr : a[0].objectAs<PxTween>();
    return rt::Value();
  });
  EXPECT_EQ(PxSpriteUtil::fadeOut(s.get(), 2, done), s.get());
  step(0.5);
  EXPECT_NEAR(s->alpha, 0.375, 1e-9);
  step(0.5);
  EXPECT_NEAR(s->alpha, 0.25, 1e-9);
  EXPECT_EQ(finished, nullptr);
  step(1);
  EXPECT_EQ(s->alpha, 0);
  EXPECT_NE(finished, nullptr);

  auto in = box(0, 0, 4, 4);
  in->set_alpha(0.7);
  PxSpriteUtil::fadeIn(in.get(), 1, true);
  EXPECT_EQ(in->alpha, 0);
  step(0.5);
  EXPECT_NEAR(in->alpha, 0.5, 1e-9);
  auto kept = box(0, 0, 4, 4);
  kept->set_alpha(0.7);
  PxSpriteUtil::fadeIn(kept.get(), 1);  // reset absent: rises from where it is
  step(0.5);
  EXPECT_NEAR(kept->alpha, 0.85, 1e-9);
}

TEST_F(SpriteEffects, FlashTintFadesFromTheColour) {
  auto s = box(0, 0, 4, 4);
  PxSpriteUtil::flashTint(s.get());  // white, 0.5 s, intensity sqrt(1 - t^2)
  step(0);
  expectTransform(s.get(), {0, 255, 255, 255}, "first step");
  step(0.3);  // progress 0.6: intensity 0.8, A = 204
  expectTransform(s.get(), {1 - 204 / 255.0, 204, 204, 204}, "progress 0.6");
  step(0.2);
  expectTransform(s.get(), {1, 0, 0, 0}, "end");

  int calls = 0;
  auto red = box(0, 0, 4, 4);
  PxSpriteUtil::flashTint(red.get(), int32_t(0x80FF0000u), 0.5, nullptr, [&] { ++calls; });
  step(0);
  expectTransform(red.get(), {1 - 128 / 255.0, 128, 0, 0}, "half-transparent red");
  for (int i = 0; i < 5; ++i) step(0.25);
  EXPECT_EQ(calls, 1);
}

TEST_F(SpriteEffects, BrightnessAndTint) {
  auto s = box(0, 0, 4, 4);
  struct { double b; CT want; } cases[] = {{-0.5, {0.5, 0, 0, 0}}, {0.5, {0.5, 128, 128, 128}}, {0, {1, 0, 0, 0}}};
  for (auto& c : cases) {
    PxSpriteUtil::setBrightness(s.get(), c.b);
    expectTransform(s.get(), c.want, "brightness");
  }
  PxSpriteUtil::setTint(s.get(), int32_t(0x00FF8000u));
  expectTransform(s.get(), {1, 0, 0, 0}, "transparent tint");
  PxSpriteUtil::setTint(s.get(), int32_t(0xFF336699u));
  expectTransform(s.get(), {0, 0x33, 0x66, 0x99}, "solid tint");
}

TEST_F(SpriteEffects, ScreenWrapAndBound) {
  auto s = box(0, 0, 40, 20);
  struct { double x, want; } wraps[] = {{-20, 320}, {-19, -19}, {320, 0}, {319, 319}};
  for (auto& w : wraps) {
    s->x = w.x;
    PxSpriteUtil::screenWrap(s.get());
    EXPECT_EQ(s->x, w.want) << w.x;
  }
  s->x = -30;
  PxSpriteUtil::screenWrap(s.get(), false);
  EXPECT_EQ(s->x, -30);  // left edge not chosen

  auto b = box(0, 0, 100, 50);
  struct { double x, y, wantX, wantY; } bounds[] = {{-5, -5, 0, 0}, {300, 300, 220, 190}, {50, 60, 50, 60}};
  for (auto& c : bounds) {
    b->x = c.x;
    b->y = c.y;
    PxSpriteUtil::bound(b.get());
    EXPECT_EQ(b->x, c.wantX);
    EXPECT_EQ(b->y, c.wantY);
  }
  PxSpriteUtil::bound(b.get(), 500, 300);  // the maximum wins over a larger minimum
  EXPECT_EQ(b->x, 300 - 100);
}

TEST_F(SpriteEffects, CameraBoundAndWrap) {
  camera->scroll->set(100, 0);
  auto s = box(0, 0, 40, 40);
  s->x = 90;  // 10 px out on the left of the view
  s->y = 220; // 20 px out at the bottom
  PxSpriteUtil::cameraBound(s.get());
  EXPECT_EQ(s->x, 100);
  EXPECT_EQ(s->y, 200);
  s->x = 400;  // sticking out on the right
  PxSpriteUtil::cameraBound(s.get(), nullptr, PxDirectionFlags::LEFT);
  EXPECT_EQ(s->x, 400);
  PxSpriteUtil::cameraBound(s.get(), camera.get());
  EXPECT_EQ(s->x, 100 + 320 - 40);

  s->setPosition(50, 10);  // wholly left of the view: comes in on the right
  PxSpriteUtil::cameraWrap(s.get());
  EXPECT_EQ(s->x, 100 + 320);
  s->x = 80;  // only partly outside
  PxSpriteUtil::cameraWrap(s.get());
  EXPECT_EQ(s->x, 80);
  s->x = 421;  // wholly right of it
  PxSpriteUtil::cameraWrap(s.get());
  EXPECT_EQ(s->x, 100 - 40);
}

TEST_F(SpriteEffects, SpaceLaysObjectsOut) {
  std::vector<rt::Ref<PxObject>> objs = {rt::make<PxObject>(0, 1, 30, 5), rt::make<PxObject>(0, 2, 40, 5),
                                         rt::make<PxObject>(0, 3, 50, 5)};
  auto list = rt::make<rt::Array>();
  for (auto& o : objs) list->push(rt::Value(o));
  PxSpriteUtil::space(list, 10, 20, 5.0);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(objs[i]->x, 10 + 5.0 * double(i));
    EXPECT_EQ(objs[i]->y, double(i + 1));  // no vertical spacing: each keeps its y
  }
  PxSpriteUtil::space(list, 10, 20, 5.0, std::nullopt, true);
  EXPECT_EQ(objs[1]->x, 45);
  EXPECT_EQ(objs[2]->x, 90);

  std::vector<double> ys;
  PxSpriteUtil::space(list, 0, 100, std::nullopt, 10.0, false, [&](rt::Ref<PxObject> o, double, double y) {
    ys.push_back(y);
  });
  EXPECT_EQ(ys, (std::vector<double>{100, 110, 120}));
  EXPECT_EQ(objs[0]->y, 1);  // the callback placed nothing
}

TEST_F(SpriteEffects, FlickerAndMaskByName) {
  auto s = box(0, 0, 4, 4);
  auto cls = rt::Value(&PxSpriteUtil::staticClass());
  rt::Value args[] = {rt::Value(s)};
  rt::reflect::callMethod(cls, "flicker", args);
  EXPECT_TRUE(PxSpriteUtil::isFlickering(rt::Value(s)));
  EXPECT_FALSE(PxSpriteUtil::isFlickering(rt::Value(3)));  // not an object: absent
  PxSpriteUtil::stopFlickering(rt::Value(s));
  EXPECT_FALSE(PxFlicker::isFlickering(s.get()));

  // An unknown asset key gives nothing and leaves the output alone.
  auto out = box(0, 0, 2, 2);
  auto before = out->get_pixels();
  EXPECT_FALSE(PxSpriteUtil::alphaMask(out, rt::Value(std::string("no/such/image.png")), rt::Value(before)));
  EXPECT_EQ(out->get_pixels(), before);

  auto src = rt::make<prism::BitmapData>(3, 2, true, 0xFF102030u);
  auto mask = rt::make<prism::BitmapData>(3, 2, true, 0x00000000u);
  mask->setPixel32(1, 0, 0x80FFFFFFu);
  ASSERT_EQ(PxSpriteUtil::alphaMask(out, rt::Value(src), rt::Value(mask)), out);
  auto px = out->get_pixels();
  EXPECT_NE(px, src);  // a copy
  EXPECT_EQ(px->getPixel32(0, 0), 0x00102030u);
  EXPECT_EQ(px->getPixel32(1, 0), 0x80102030u);
  EXPECT_EQ(src->getPixel32(0, 0), 0xFF102030u);
}

TEST_F(SpriteEffects, AnAlphaMaskOfAHitboxPastAnyIntCoversTheWholeBitmap) {
  // The hitbox bounds the copy: one scaled past what an int holds was cut
  // to an int as it stood and copied nothing.
  auto mask = solid(0, 0, 4, 4, 0x80FFFFFFu);
  for (double w : {1e10, 1e300}) {
    auto s = box(0, 0, 4, 4), out = box(0, 0, 1, 1);
    s->set_width(w);
    s->set_height(w);
    PxSpriteUtil::alphaMaskPxSprite(s.get(), mask.get(), out.get());
    EXPECT_EQ(out->get_pixels()->getPixel32(3, 3), 0x80FFFFFFu) << w;
  }
}

}  // namespace
