// One real frame: sprites moved, scaled, rotated, flipped, tinted, blended,
// clipped, faded and animated, seen through two cameras (one scrolled, one
// zoomed and following a target, with flash and fade), read back from the
// window and checked pixel by pixel.
#include <cstdlib>

#include "pixie/animation/PxAnimationController.h"
#include "SpriteTestSupport.h"

using namespace pixie;
using pxtest::near;

namespace {

class Scene : public pxtest::SpriteWindowTest {
 protected:
  rt::Ref<PxCamera> a, b;
  std::vector<rt::Ref<PxSprite>> onA;
  rt::Ref<PxSprite> block;

  void build() {
    a = rt::make<PxCamera>(0, 0, 160, 240);
    b = rt::make<PxCamera>(160, 0, 160, 240);
    b->set_zoom(2);
    a->bgColor = int32_t(0xFF000040);
    b->bgColor = int32_t(0xFF004000);
    stage->addChild(a->flashSprite);
    stage->addChild(b->flashSprite);
    a->scroll->set(10, 0);
    auto listA = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(a)});
    auto listB = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(b)});
    auto add = [&](rt::Ref<PxSprite> s) {
      s->set_cameras(listA);
      onA.push_back(s);
      return s;
    };
    add(solid(20, 10, 20, 20, 0xFFFF0000));                       // moved
    add(solid(60, 15, 10, 10, 0xFF00FF00))->scale->set(2, 2);     // scaled about its centre
    add(solid(110, 10, 20, 20, 0xFF0000FF))->set_angle(45);       // rotated
    auto halves = rt::make<prism::BitmapData>(20, 10, true, 0xFFFFFF00);
    auto right = rt::make<prism::Rectangle>(10, 0, 10, 10);
    halves->fillRect(right.get(), 0xFF00FFFF);
    auto flipped = add(rt::make<PxSprite>(20, 50));
    flipped->loadGraphic(rt::Value(halves));
    flipped->set_flipX(true);                                      // flipped
    add(solid(60, 50, 20, 20, 0xFFFFFFFF))->set_color(0xFF8000);   // tinted
    add(solid(100, 50, 20, 20, 0xFF00FF00));
    add(solid(110, 50, 20, 20, 0xFFFF0000))->set_blend(prism::BlendMode::ADD);  // blended
    add(solid(20, 90, 20, 20, 0xFFFF00FF))->set_clipRect(PxRect::get(0, 0, 10, 20));  // clipped
    auto sheet = rt::make<prism::BitmapData>(20, 10, true, 0xFFFF0000);
    halves = sheet;
    halves->fillRect(right.get(), 0xFF0000FF);
    auto anim = add(rt::make<PxSprite>(60, 90));
    anim->loadGraphic(rt::Value(sheet), true, 10, 10);
    anim->animation->add("run", rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(0), rt::Value(1)}), 10);
    anim->animation->play(std::string("run"));
    anim->update(0.15);                                            // animated: second frame
    add(solid(100, 90, 20, 20, 0xFFFFFFFF))->set_alpha(0.5);       // half transparent

    block = solid(500, 500, 30, 30, 0xFFFFFFFF);
    block->set_cameras(listB);
    b->follow(block);
    b->snapToTarget();
  }

  rt::Ref<keel::Image> frame() {
    drawFrame({a.get(), b.get()}, [&] {
      for (auto& s : onA) s->draw();
      block->draw();
    });
    return stage->capture();
  }

  void TearDown() override {
    for (auto& s : onA) s->destroy();
    if (block) block->destroy();
    for (auto& c : {a, b})
      if (c) {
        if (c->flashSprite) stage->removeChild(c->flashSprite);
        c->destroy();
      }
    pxtest::SpriteWindowTest::TearDown();
  }
};

TEST_F(Scene, TwoCamerasShowEveryTransformAndEffect) {
  build();
  b->flash(int32_t(0xFFFFFFFF), 1.0);
  b->update(0.5);
  a->shake(0.05, 0.5);
  const double restX = a->flashSprite->x;
  a->update(1.0 / 60);
  EXPECT_LE(std::abs(a->flashSprite->x - restX), 0.05 * 160 + 1e-9);
  a->stopFX();
  EXPECT_EQ(a->flashSprite->x, restX);

  auto img = frame();
  ASSERT_TRUE(img);
  if (const char* out = std::getenv("PX_SCENE_PNG")) img->savePNG(out);
  const uint32_t bgA = 0x000040;
  // Camera A, scrolled by 10 to the right.
  EXPECT_TRUE(near(at(img, 20, 20), 0xFF0000));   // moved red square at screen 10..30
  EXPECT_TRUE(near(at(img, 47, 12), 0x00FF00));   // scaled green: 45..65, beyond its 10-pixel box
  EXPECT_TRUE(near(at(img, 110, 7), 0x0000FF));   // rotated: the diamond's top reaches above the square
  EXPECT_TRUE(near(at(img, 101, 11), bgA));       // ... and its corner is gone
  EXPECT_TRUE(near(at(img, 13, 55), 0x00FFFF));   // flipped: cyan on the left
  EXPECT_TRUE(near(at(img, 27, 55), 0xFFFF00));
  EXPECT_TRUE(near(at(img, 60, 60), 0xFF8000));   // tinted white
  EXPECT_TRUE(near(at(img, 105, 55), 0xFFFF00));  // red added onto green
  EXPECT_TRUE(near(at(img, 115, 55), 0xFF0040));  // red added onto the background
  EXPECT_TRUE(near(at(img, 15, 100), 0xFF00FF));  // clipped: left half only
  EXPECT_TRUE(near(at(img, 25, 100), bgA));
  EXPECT_TRUE(near(at(img, 55, 95), 0x0000FF));   // animated: second frame
  EXPECT_TRUE(near(at(img, 100, 100), 0x8080A0)); // half transparent white
  // Camera B: zoom 2, locked on the block, white flash at half strength.
  EXPECT_TRUE(near(at(img, 240, 105), 0xFFFFFF));
  EXPECT_TRUE(near(at(img, 300, 200), 0x80A080));
  EXPECT_TRUE(near(at(img, 205, 105), 0x80A080));  // just left of the block (screen 210..270)
  // One batch per run of equal state; the two cameras keep separate stacks.
  EXPECT_EQ(PxDrawBaseItem::drawCalls, 11);

  // The next frame: the flash is over, a fade to black is half way.
  b->update(0.6);
  b->fade(int32_t(0xFF000000), 1.0);
  b->update(0.5);
  img = frame();
  EXPECT_TRUE(near(at(img, 240, 105), 0x808080));
  EXPECT_TRUE(near(at(img, 300, 200), 0x002000));
}

}  // namespace

// Sprites whose blend mode compares with what lies beneath, drawn through a
// camera's batches: the colour on screen is the mode's, not a plain overlay.
class SpriteBlend : public pxtest::SpriteWindowTest {};

TEST_F(SpriteBlend, ComparingModesReachTheScreenThroughTheCamera) {
  auto cam = rt::make<PxCamera>(0, 0, 320, 240);
  cam->bgColor = int32_t(0xFF000000);
  stage->addChild(cam->flashSprite);
  auto list = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(cam)});
  struct Case {
    prism::BlendMode mode;
    uint32_t both;  // where the sprite covers the one beneath
  } cases[] = {{prism::BlendMode::DIFFERENCE, 0x993399},
               {prism::BlendMode::DARKEN, 0x336633},
               {prism::BlendMode::LIGHTEN, 0xCC99CC},
               {prism::BlendMode::NORMAL, 0xCC9933}};
  std::vector<rt::Ref<PxSprite>> sprites;
  for (size_t i = 0; i < std::size(cases); ++i) {
    double x = 10 + double(i) * 70;
    sprites.push_back(solid(x, 10, 40, 40, 0xFF3366CC));
    auto top = solid(x + 20, 20, 40, 40, 0xFFCC9933);
    top->set_blend(cases[i].mode);
    sprites.push_back(top);
  }
  for (auto& s : sprites) s->set_cameras(list);
  drawFrame({cam.get()}, [&] {
    for (auto& s : sprites) s->draw();
  });
  auto img = stage->capture();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(prism::blendModeToString(cases[i].mode));
    int x = 10 + int(i) * 70;
    EXPECT_TRUE(pxtest::near(at(img, x + 30, 30), cases[i].both));
    EXPECT_TRUE(pxtest::near(at(img, x + 5, 15), 0x3366CC));  // the one beneath alone
    // Over the black background: difference and lighten show the sprite, darken keeps black.
    EXPECT_TRUE(pxtest::near(at(img, x + 50, 55), cases[i].mode == prism::BlendMode::DARKEN ? 0 : 0xCC9933));
    // Beside both, nothing changes.
    EXPECT_TRUE(pxtest::near(at(img, x + 5, 55), 0));
  }
  for (auto& s : sprites) s->destroy();
  stage->removeChild(cam->flashSprite);
  cam->destroy();
}
