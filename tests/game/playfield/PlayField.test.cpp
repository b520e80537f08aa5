// Real frames of the gameplay sprites under the test display, read back:
// the colour shaders on small known pictures, a receptor coloured by its
// lane palette where its artwork's masks are, and a whole play field — the
// three characters animating on a game camera, and on the HUD camera the
// receptors (idle, pressed, confirming), notes, a hold, a splash, both bars
// and both health icons. PX_PLAYFIELD_PNG names a file for a screenshot.
#include <cmath>
#include <cstdlib>
#include <functional>

#include "game/gameplay/GameplayFixture.h"
#include "pixie/PxCamera.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/graphics/PxGraphic.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Function.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/PixelSplashShaderRef.h"
#include "source/objects/StrumNote.h"
#include "source/shaders/ColorSwap.h"
#include "source/shaders/TitleOutline.h"
#include "support/DisplayFixture.h"

using namespace game;
using pxtest::near;

namespace {

constexpr int W = 1280, H = 720;
constexpr uint32_t kBackground = 0x202030;

// The game's window size: the play field is laid out for it.
prism::Stage* openWindow() {
  keel::WindowAttributes a;
  a.title = "play field test";
  a.width = W;
  a.height = H;
  a.resizable = false;
  a.x = 0;
  a.y = 0;
  prism::Stage* stage = prism::Lib::init(a);
  if (!prism::Lib::hasDisplay()) return nullptr;
  stage->color = 0xFF000000;
  prism::Lib::current()->removeChildren();
  return stage;
}

uint32_t rgbOf(int32_t argb) { return uint32_t(argb) & 0xFFFFFF; }

class PlayField : public playtest::GameplayTest {
 protected:
  void SetUp() override {
    stage = openWindow();
    if (!stage) GTEST_SKIP() << "no display";
    playtest::GameplayTest::SetUp();
    // The game area shown unscaled on the window (no game object sets the scale here).
    if (pixie::PxG::scaleMode) pixie::PxG::scaleMode->scaleX = pixie::PxG::scaleMode->scaleY = 1;
    game_ = camera(0xFF000000);
    hud = camera(0);
    pixie::PxG::camera = game_;
    pixie::PxCamera::_defaultCameras->items = {rt::Value(game_)};
  }
  void TearDown() override {
    if (!stage) return;
    for (auto& s : sprites) s->destroy();
    pixie::PxCamera::_defaultCameras->items.clear();
    pixie::PxG::camera = nullptr;
    for (auto& c : {game_, hud}) {
      stage->removeChild(c->flashSprite);
      c->destroy();
    }
    playtest::GameplayTest::TearDown();
  }
  rt::Ref<pixie::PxCamera> camera(uint32_t bg) {
    auto c = rt::make<pixie::PxCamera>(0, 0, W, H);
    c->bgColor = int32_t(bg);
    stage->addChild(c->flashSprite);
    return c;
  }
  // Puts a sprite on a camera and keeps it for drawing.
  template <class T>
  rt::Ref<T> add(rt::Ref<T> s, pixie::PxCamera* on) {
    s->set_cameras(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(on)}));
    sprites.push_back(s);
    return s;
  }
  // A sprite of a picture drawn pixel for pixel.
  rt::Ref<pixie::PxSprite> picture(double x, double y, const rt::Ref<prism::BitmapData>& bmp) {
    auto s = rt::make<pixie::PxSprite>(x, y);
    s->loadGraphic(rt::Value(bmp));
    s->set_antialiasing(false);
    return add(s, hud.get());
  }
  static rt::Ref<prism::BitmapData> bitmap(int w, int h, uint32_t fill = 0) { return rt::make<prism::BitmapData>(w, h, true, fill); }
  static void rect(const rt::Ref<prism::BitmapData>& b, int x, int y, int w, int h, uint32_t argb) {
    auto r = rt::make<prism::Rectangle>(x, y, w, h);
    b->fillRect(r.get(), argb);
  }
  rt::Ref<keel::Image> frame() {
    for (auto* c : {game_.get(), hud.get()}) {
      c->clearDrawStack();
      c->canvas->graphics().clear();
      c->fill(c->bgColor & 0xFFFFFF, c->useBgAlphaBlending, double((uint32_t(c->bgColor) >> 24) & 0xFF) / 255.0);
    }
    for (auto& s : sprites)
      if (s->exists && s->visible) s->draw();
    for (auto* c : {game_.get(), hud.get()}) c->render();
    return stage->capture();
  }
  static uint32_t at(const rt::Ref<keel::Image>& img, int x, int y) { return pxtest::pixelAt(img, x, y); }
  // Pixels of a screen box that are within `tol` of a colour.
  static int count(const rt::Ref<keel::Image>& img, int x0, int y0, int x1, int y1, uint32_t rgb, int tol = 12) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(W, x1); ++x)
        if (near(at(img, x, y), rgb, tol)) ++n;
    return n;
  }
  static int differing(const rt::Ref<keel::Image>& a, const rt::Ref<keel::Image>& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(W, x1); ++x)
        if (!near(at(a, x, y), at(b, x, y), 6)) ++n;
    return n;
  }
  // The window box of a sprite on a camera (a zoomed camera scales its view about its centre).
  static std::array<int, 4> box(pixie::PxSprite& s, pixie::PxCamera* cam) {
    rt::Ref<pixie::PxRect> r = s.getScreenBounds(nullptr, cam);
    const double z = cam->zoom, mx = cam->viewMarginX, my = cam->viewMarginY;
    return {int((r->x - mx) * z), int((r->y - my) * z), int((r->x + r->width - mx) * z),
            int((r->y + r->height - my) * z)};
  }

  prism::Stage* stage = nullptr;
  rt::Ref<pixie::PxCamera> game_, hud;
  std::vector<rt::Ref<pixie::PxSprite>> sprites;
};

}  // namespace

TEST_F(PlayField, PaletteShaderPaintsTheMaskChannels) {
  // Stripes of pure red, green, blue and half red.
  auto bmp = bitmap(40, 10);
  rect(bmp, 0, 0, 10, 10, 0xFFFF0000);
  rect(bmp, 10, 0, 10, 10, 0xFF00FF00);
  rect(bmp, 20, 0, 10, 10, 0xFF0000FF);
  rect(bmp, 30, 0, 10, 10, 0xFF800000);
  auto palette = rt::make<RGBPalette>();
  palette->set_r(int32_t(0xFF20A0E0));
  palette->set_g(int32_t(0xFFE04020));
  palette->set_b(int32_t(0xFF60C040));
  auto full = picture(100, 100, bmp), half = picture(100, 120, bmp), none = picture(100, 140, bmp),
       faded = picture(100, 160, bmp);
  auto refFull = rt::make<RGBShaderReference>(full.get(), palette);
  auto refHalf = rt::make<RGBShaderReference>(half.get(), palette);
  refHalf->set_mult(0.5);
  auto refNone = rt::make<RGBShaderReference>(none.get(), palette);
  refNone->set_mult(0);
  auto refFaded = rt::make<RGBShaderReference>(faded.get(), palette);
  faded->set_alpha(0.5);

  auto img = frame();
  ASSERT_TRUE(img);
  struct {
    int x, y;
    uint32_t want;
  } cases[] = {{105, 105, 0x20A0E0}, {115, 105, 0xE04020}, {125, 105, 0x60C040}, {135, 105, 0x105070},
               {105, 125, 0x8F5070}, {115, 125, 0x709F10}, {105, 145, 0xFF0000}, {125, 145, 0x0000FF},
               {105, 165, 0x105070}};
  for (auto c : cases) EXPECT_TRUE(near(at(img, c.x, c.y), c.want, 4)) << c.x << "," << c.y;
}

// Without GL no program runs: the palette's CPU form recolours the frame
// pixels to the colours the program gives above.
TEST(PaletteOnCpu, RecoloursStraightPixelsAsTheProgramDoes) {
  auto palette = rt::make<RGBPalette>();
  palette->set_r(int32_t(0xFF20A0E0));
  palette->set_g(int32_t(0xFFE04020));
  palette->set_b(int32_t(0xFF60C040));
  struct Case {
    double mult;
    uint32_t in, want;
  } cases[] = {{1, 0xFFFF0000, 0xFF20A0E0}, {1, 0xFF00FF00, 0xFFE04020}, {1, 0xFF0000FF, 0xFF60C040},
               {1, 0xFF800000, 0xFF105070}, {0.5, 0xFFFF0000, 0xFF8F5070}, {0.5, 0xFF00FF00, 0xFF709F10},
               {0, 0xFFFF0000, 0xFFFF0000}, {1, 0x80FF0000, 0x8020A0E0}, {1, 0x00FF0000, 0x00FF0000}};
  for (const Case& c : cases) {
    palette->set_mult(c.mult);
    std::vector<uint32_t> px{c.in};
    palette->shader->applyToPixels(px);
    EXPECT_TRUE(near(px[0], c.want, 2)) << std::hex << c.in << " mult " << c.mult;
    EXPECT_EQ(px[0] >> 24, c.want >> 24) << std::hex << c.in;
  }
}

// Many colours, each seen many times over and more of them than the
// recolouring keeps at once: each pixel comes out as it does alone.
TEST(PaletteOnCpu, RepeatedColoursComeOutAsTheyDoAlone) {
  auto palette = rt::make<RGBPalette>();
  palette->set_r(int32_t(0xFF20A0E0));
  palette->set_g(int32_t(0xFFE04020));
  palette->set_b(int32_t(0xFF60C040));
  palette->set_mult(0.75);
  std::vector<uint32_t> px;
  for (uint32_t i = 0; i < 2000; ++i) {
    const uint32_t k = (i * 7919u) % 301u;  // 301 colours in a shuffled order, clear ones among them
    px.push_back((k % 5 == 0 ? 0u : 0x30u + k % 0xD0u) << 24 | (k * 0x00010203u & 0xFFFFFFu));
  }
  std::vector<uint32_t> all = px;
  palette->shader->applyToPixels(all);
  for (size_t i = 0; i < px.size(); ++i) {
    std::vector<uint32_t> one{px[i]};
    palette->shader->applyToPixels(one);
    ASSERT_EQ(all[i], one[0]) << i << " " << std::hex << px[i];
  }
}

TEST_F(PlayField, ReceptorShowsItsLanePaletteWhereItsMasksAre) {
  auto strum = add(rt::make<StrumNote>(400, 200, 0, 0), hud.get());
  strum->playAnim("confirm", true);
  strum->set_antialiasing(false);
  strum->scale->set(1, 1);
  strum->updateHitbox();
  auto [x0, y0, x1, y1] = box(*strum, hud.get());
  // The artwork as it is: the masks, over black.
  strum->rgbShader->set_enabled(false);
  auto masks = frame();
  strum->rgbShader->set_enabled(true);
  auto coloured = frame();
  ASSERT_TRUE(masks && coloured);
  int32_t lane[3];
  Note::laneColors(0, lane);
  auto channel = [](uint32_t c, int shift) { return double((c >> shift) & 0xFF) / 255.0; };
  // Every pixel is the mix of the palette's colours by its mask channels, limited to 1.
  int seen[3] = {0, 0, 0}, wrong = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t m = at(masks, x, y);
      const double weight[3] = {channel(m, 16), channel(m, 8), channel(m, 0)};
      uint32_t want = 0;
      for (int shift = 16; shift >= 0; shift -= 8) {
        double v = 0;
        for (int k = 0; k < 3; ++k) v += weight[k] * channel(uint32_t(lane[k]), shift);
        want |= uint32_t(std::lround(std::min(v, 1.0) * 255)) << shift;
      }
      if (!near(at(coloured, x, y), want, 4) && ++wrong <= 5)
        ADD_FAILURE() << "at " << x << "," << y << ": mask " << std::hex << m << ", got " << at(coloured, x, y)
                      << ", want " << want;
      for (int k = 0; k < 3; ++k)
        if (weight[k] > 0.9) ++seen[k];
    }
  EXPECT_EQ(wrong, 0);
  // The artwork uses each mask channel in full somewhere.
  for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 40) << "mask " << k;
}

TEST_F(PlayField, ColorSwapShiftsHueSaturationAndBrightness) {
  auto bmp = bitmap(10, 10, 0xFF804020);
  auto red = bitmap(10, 10, 0xFFFF0000);
  struct {
    double hue, saturation, brightness;
    bool redPicture;
    uint32_t want;
  } cases[] = {{0, 0, 0, false, 0x804020}, {1, 0, 0, false, 0x804020}, {0.5, 0, 0, true, 0x00FFFF},
               {0, -1, 0, false, 0x808080}, {0, 2, 0, false, 0x802B00}, {0, 0, -1, false, 0x000000},
               {0, 0, 0.5, false, 0xC06030}};
  std::vector<rt::Ref<ColorSwap>> swaps;
  int i = 0;
  for (auto c : cases) {
    auto s = picture(20 + 20 * i++, 20, c.redPicture ? red : bmp);
    swaps.push_back(rt::make<ColorSwap>());
    swaps.back()->set_hue(c.hue);
    swaps.back()->set_saturation(c.saturation);
    swaps.back()->set_brightness(c.brightness);
    s->shader = swaps.back()->shader;
  }
  // The outline: texels of alpha at most 0.5 three texels beside an opaque one turn white.
  auto shape = bitmap(20, 20);
  rect(shape, 5, 5, 10, 10, 0xFF804020);
  auto outlined = picture(300, 20, shape);
  auto outline = rt::make<ColorSwap>();
  outline->shader->awesomeOutline->setFirst(true);
  outlined->shader = outline->shader;

  auto img = frame();
  ASSERT_TRUE(img);
  i = 0;
  for (auto c : cases) {
    EXPECT_TRUE(near(at(img, 25 + 20 * i, 25), c.want, 4)) << "case " << i;
    ++i;
  }
  EXPECT_TRUE(near(at(img, 302, 30), 0xFFFFFF));  // 3 left of the shape
  EXPECT_TRUE(near(at(img, 310, 30), 0x804020));  // the shape keeps its colour
  EXPECT_TRUE(near(at(img, 300, 30), 0x000000));  // 5 away: left alone
}

TEST_F(PlayField, TitleOutlineMarksTransparentPixelsBesideDarkOnes) {
  auto shape = bitmap(20, 20);
  rect(shape, 4, 4, 4, 4, 0xFF101010);
  rect(shape, 12, 2, 4, 4, 0xFFFFFFFF);  // bright: no outline
  auto s = picture(50, 50, shape);
  auto outline = rt::make<TitleOutline>();
  outline->set_funnyX(3);
  outline->set_funnyY(3);
  s->shader = outline;
  auto img = frame();
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(at(img, 50 + 9, 50 + 9), 0x00FFCC));  // 3 right of and below the dark block
  EXPECT_TRUE(near(at(img, 50 + 5, 50 + 5), 0x101010));  // the block itself
  EXPECT_TRUE(near(at(img, 50 + 16, 50 + 6), 0x000000)); // beside the bright block
  EXPECT_TRUE(near(at(img, 50 + 2, 50 + 2), 0x000000));
}

TEST_F(PlayField, SplashShaderDrawsInBlocks) {
  // A ramp of 24 texels, one grey level each.
  auto ramp = bitmap(24, 6);
  for (int x = 0; x < 24; ++x) rect(ramp, x, 0, 1, 6, 0xFF000000 | uint32_t(x * 10) * 0x010101u);
  auto ref = rt::make<PixelSplashShaderRef>();
  RGBPaletteShader::setValues(ref->shader->uBlocksize.get(), {6, 6});
  ref->copyValues(nullptr);
  auto s = picture(60, 60, ramp);
  s->shader = ref->shader;
  auto img = frame();
  ASSERT_TRUE(img);
  for (int block = 0; block < 4; ++block) {
    const uint32_t first = at(img, 60 + block * 6, 62);
    for (int x = 1; x < 6; ++x) EXPECT_TRUE(near(at(img, 60 + block * 6 + x, 62), first, 1)) << block << "/" << x;
    if (block > 0) {
      EXPECT_FALSE(near(at(img, 60 + block * 6 - 1, 62), first, 4)) << block;
    }
  }
}

TEST_F(PlayField, AFrameOfPlay) {
  Conductor::set_bpm(100);
  Conductor::songPosition = 0;

  // The stage and its three singers on the game camera.
  struct {
    const char* image;
    double x, y;
  } layers[] = {{"lanternrow/sky", -350, -250}, {"lanternrow/street", -350, 650}};
  std::vector<pixie::PxSprite*> stage;
  for (auto l : layers) {
    auto s = rt::make<pixie::PxSprite>(l.x, l.y);
    s->loadGraphic(rt::Value(Paths::image(l.image)));
    // The layers are stored at the stage's zoom, 0.8 of their world size:
    // shown at 1.25 times that world size, about their world centre.
    s->scale->set(1.25 / 0.8, 1.25 / 0.8);
    s->x += 0.125 * s->frameWidth;
    s->y += 0.125 * s->frameHeight;
    stage.push_back(add(s, game_.get()).get());
  }
  auto gf = add(rt::make<Character>(420, 270, std::string("gf")), game_.get());
  auto dad = add(rt::make<Character>(60, 230, std::string("morrow")), game_.get());
  auto bf = add(rt::make<Character>(800, 400, std::string("bf"), true), game_.get());
  bf->playAnim("singLEFT", true);
  // The stage seen from further away, as the play state's game camera does.
  game_->bgColor = int32_t(0xFF000000 | kBackground);
  game_->set_zoom(0.6);
  game_->scroll->set(0, 90);

  // Receptors, notes, a hold and a splash on the HUD camera.
  std::vector<rt::Ref<StrumNote>> strums;
  for (int player = 0; player < 2; ++player)
    for (int lane = 0; lane < 4; ++lane) {
      auto s = add(rt::make<StrumNote>(PlayStateLink::STRUM_X, 50, lane, player), hud.get());
      s->postAddedToGroup();
      strums.push_back(s);
    }
  auto strum = [&](int player, int lane) { return strums[size_t(player * 4 + lane)]; };
  strum(1, 0)->playAnim("pressed", true);
  strum(1, 2)->playAnim("confirm", true);
  strum(0, 1)->playAnim("confirm", true);

  std::vector<std::pair<rt::Ref<Note>, StrumNote*>> notes;
  auto note = [&](double time, int lane, int player, Note* prev = nullptr, bool sustain = false) {
    auto n = add(rt::make<Note>(time, lane, prev, sustain), hud.get());
    n->mustPress = player == 1;
    notes.push_back({n, strum(player, lane).get()});
    return n;
  };
  note(600, 1, 1);
  note(900, 0, 0);
  note(1200, 2, 1);
  Note* prev = note(300, 3, 1).get();
  for (int k = 1; k <= 4; ++k) prev = note(300 + 150 * k, 3, 1, prev, true).get();
  for (auto& [n, s] : notes) n->followStrumNote(s, Conductor::crochet, 1);

  auto splash = add(rt::make<NoteSplash>(), hud.get());
  splash->setupNoteSplash(strum(1, 2)->x, strum(1, 2)->y, 2);
  splash->update(2.0 / 24);

  // Both bars and both icons.
  double health = 1.0;
  auto healthBar = add(rt::make<Bar>(0, H * 0.89, "healthBar",
                                     rt::fn([&health](rt::Args) { return rt::Value(health); }), 0, 2),
                       hud.get());
  healthBar->setPosition((W - healthBar->bg->width) / 2, healthBar->y);
  healthBar->set_leftToRight(false);
  auto color = [](const Character& c) {
    return int32_t(0xFF000000u | uint32_t(c.healthColorArray.at(0).toInt()) << 16 |
                   uint32_t(c.healthColorArray.at(1).toInt()) << 8 | uint32_t(c.healthColorArray.at(2).toInt()));
  };
  healthBar->setColors(color(*dad), color(*bf));
  double songPercent = 0.3;
  auto timeBar = add(rt::make<Bar>(0, 10, "timeBar", rt::fn([&songPercent](rt::Args) { return rt::Value(songPercent); })),
                     hud.get());
  timeBar->setPosition((W - timeBar->bg->width) / 2, 10);
  timeBar->setColors(int32_t(0xFFFFFFFF), int32_t(0xFF000000));
  healthBar->update(0);
  timeBar->update(0);
  auto iconP1 = add(rt::make<HealthIcon>(bf->healthIcon, true), hud.get());
  auto iconP2 = add(rt::make<HealthIcon>(dad->healthIcon, false), hud.get());
  iconP1->setPosition(healthBar->barCenter - 26, healthBar->y - 75);
  iconP2->setPosition(healthBar->barCenter - 150 + 26, healthBar->y - 75);
  iconP2->animation->set_frameIndex(1);  // losing

  auto img = frame();
  ASSERT_TRUE(img);
  if (const char* out = std::getenv("PX_PLAYFIELD_PNG")) img->savePNG(out);

  // The splash: the frame without it differs around the confirming receptor.
  splash->visible = false;
  auto noSplash = frame();
  splash->visible = true;
  auto [sx0, sy0, sx1, sy1] = box(*splash, hud.get());
  EXPECT_GT(differing(img, noSplash, sx0, sy0, sx1, sy1), 300);

  // Receptors: idle ones show their slate artwork, pressed and confirming ones their lane colours.
  auto laneColours = [&](pixie::PxSprite& s, int lane, const rt::Ref<keel::Image>& in) {
    int32_t c[3];
    Note::laneColors(lane, c);
    auto [x0, y0, x1, y1] = box(s, hud.get());
    return count(in, x0, y0, x1, y1, rgbOf(c[0])) + count(in, x0, y0, x1, y1, rgbOf(c[2]));
  };
  EXPECT_GT(laneColours(*strum(1, 0), 0, noSplash), 100) << "pressed";
  EXPECT_GT(laneColours(*strum(1, 2), 2, noSplash), 100) << "confirm";
  EXPECT_GT(laneColours(*strum(0, 1), 1, noSplash), 100) << "opponent confirm";
  EXPECT_EQ(laneColours(*strum(1, 1), 1, noSplash), 0) << "idle";
  EXPECT_EQ(laneColours(*strum(0, 3), 3, noSplash), 0) << "idle";
  // Notes and the hold, each where its time puts it below its receptor; the
  // hold is translucent, so it is read without the scenery behind it.
  for (pixie::PxSprite* layer : stage) layer->visible = false;
  auto noStage = frame();
  for (pixie::PxSprite* layer : stage) layer->visible = true;
  for (auto& [n, s] : notes) {
    SCOPED_TRACE(testing::Message() << "note at " << n->strumTime << " lane " << n->noteData);
    EXPECT_NEAR(n->y, s->y + 0.45 * n->strumTime, 1e-6);
    EXPECT_GT(laneColours(*n, n->noteData, noStage), n->isSustainNote ? 20 : 100);
  }

  // Bars: the opponent's colour on the left of the health bar, the player's on the right; the
  // time bar's white fill on its left.
  const int hy = int(healthBar->y) + 9, hx = int(healthBar->x);
  EXPECT_TRUE(near(at(img, hx + 20, hy), rgbOf(color(*dad)), 4));
  EXPECT_TRUE(near(at(img, hx + 580, hy), rgbOf(color(*bf)), 4));
  EXPECT_NEAR(healthBar->barCenter, healthBar->x + 3 + 595 * 0.5, 1e-9);
  const int ty = int(timeBar->y) + 9, tx = int(timeBar->x);
  EXPECT_TRUE(near(at(img, tx + 20, ty), 0xFFFFFF, 4));
  EXPECT_TRUE(near(at(img, tx + 380, ty), 0x000000, 4));

  // Icons on both faces: the other face draws differently.
  auto [ax0, ay0, ax1, ay1] = box(*iconP1, hud.get());
  auto [bx0, by0, bx1, by1] = box(*iconP2, hud.get());
  iconP1->animation->set_frameIndex(1);
  iconP2->animation->set_frameIndex(0);
  auto swapped = frame();
  EXPECT_GT(differing(img, swapped, ax0, ay0, ax1, ay1), 200);
  EXPECT_GT(differing(img, swapped, bx0, by0, bx1, by1), 200);
  iconP1->animation->set_frameIndex(0);
  iconP2->animation->set_frameIndex(1);

  // The three characters animate: a quarter second later each looks different.
  for (auto& c : {gf, dad, bf}) c->update(0.25);
  auto later = frame();
  for (auto& c : {gf, dad, bf}) {
    auto [x0, y0, x1, y1] = box(*c, game_.get());
    EXPECT_GT(differing(img, later, x0, y0, x1, y1), 500) << c->curCharacter;
    EXPECT_GT(x1 - x0, 50) << c->curCharacter;
  }
}
