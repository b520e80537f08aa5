// The engine's shader in real frames: a draw without a colour transform runs
// a program with that switch built in, and the frame is the one its text
// gives with the switches as plain uniforms, pixel for pixel, for plain, faded and
// colour-transformed sprites and for texels with no alpha. A mod's shader
// that reads the switches itself sees each batch's own values. The
// renderer's shortcuts (a plain program, rows that hold nothing left out,
// what an opaque image covers not drawn) leave every pixel as it is, and
// only the engine's own text is plain.
#include <array>

#include "SpriteTestSupport.h"
#include "pixie/addons/display/PxRuntimeShader.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "prism/display/OpenGLRenderer.h"
#include "prism/display/Shape.h"

using namespace pixie;
using pxtest::near;

namespace {

// The engine's shader as one program whose switches stay uniforms.
class UniformSwitches : public PxGraphicsShader {
 public:
  UniformSwitches() { setSwitches({}); }
};

class EngineShader : public pxtest::SpriteWindowTest {
 protected:
  std::vector<rt::Ref<PxSprite>> sprites;

  void SetUp() override {
    pxtest::SpriteWindowTest::SetUp();
    if (stage) stage->addChild(camera->flashSprite);
  }
  void TearDown() override {
    for (auto& s : sprites) s->destroy();
    pxtest::SpriteWindowTest::TearDown();
  }

  // A sprite of a 16 x 16 image whose left half is a colour at partial
  // alpha and whose right half is clear, 32 pixels square on screen.
  rt::Ref<PxSprite> add(double x, double y) {
    auto bmp = rt::make<prism::BitmapData>(16, 16, true, 0);
    bmp->fillRect(rt::make<prism::Rectangle>(0, 0, 8, 16).get(), 0xC0E06020);
    bmp->fillRect(rt::make<prism::Rectangle>(0, 0, 8, 4).get(), 0xFF4080FF);
    auto s = rt::make<PxSprite>(x, y);
    s->loadGraphic(rt::Value(bmp));
    s->setGraphicSize(32, 32);
    s->updateHitbox();
    s->antialiasing = true;
    sprites.push_back(s);
    return s;
  }

  rt::Ref<keel::Image> frame() {
    camera->bgColor = int32_t(0xFF202020);
    drawFrame({camera.get()}, [&] {
      for (auto& s : sprites) s->draw();
    });
    return stage->capture();
  }
};

TEST_F(EngineShader, EveryDrawGivesThePixelsOfTheShadersText) {
  struct Case {
    double alpha;
    std::array<double, 8> transform;  // r, g, b, a multipliers, then r, g, b, a offsets
  };
  const Case cases[] = {
      {1.0, {1, 1, 1, 1, 0, 0, 0, 0}},       // no colour data: transform, no colour transform
      {0.5, {1, 1, 1, 1, 0, 0, 0, 0}},       // faded
      {1.0, {1, 1, 1, 1, 255, 0, 0, 0}},     // red offset 255: red at its top
      {1.0, {0, 1, 1, 1, 0, 0, 0, 0}},       // red multiplier 0: no red
      {0.8, {0.5, 1.5, 1, 1, 20, -40, 60, 0}},
      {1.0, {1, 1, 1, 1, 0, 0, 0, -255}},    // alpha offset -255: transparent
      {0.6, {1, 1, 1, 0.5, 0, 0, 0, 100}},
  };
  double x = 4;
  for (const Case& c : cases) {
    auto s = add(x, 40);
    s->set_alpha(c.alpha);
    const auto& t = c.transform;
    if (t != std::array<double, 8>{1, 1, 1, 1, 0, 0, 0, 0}) {
      s->setColorTransform(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
    }
    x += 40;
  }
  // Fading gradients of alpha at fractional places, scales and turns: the
  // pixels where the driver's rounding of a faded texel would show.
  for (int i = 0; i < 9; ++i) {
    auto bmp = rt::make<prism::BitmapData>(24, 24, true, 0);
    for (int y = 0; y < 24; ++y)
      for (int xx = 0; xx < 24; ++xx)
        bmp->setPixel32(xx, y, uint32_t((xx * 11 + y * 3) & 0xFF) << 24 | uint32_t(xx * 10) << 16 | uint32_t(y * 10) << 8 | 0x80);
    auto sp = rt::make<PxSprite>(3.37 + i * 33.1, 120.61 + i * 0.7);
    sp->loadGraphic(rt::Value(bmp));
    sp->setGraphicSize(29.3, 31.7);
    sp->set_angle(i * 7.0);
    sp->antialiasing = true;
    sp->set_alpha(0.05 + i * 0.11);
    sprites.push_back(sp);
  }
  auto built = frame();
  ASSERT_TRUE(built);
  // Some of the cases in words, in the opaque band at the top of each image.
  auto band = [&](int i) { return at(built, 4 + 40 * i + 8, 44); };
  EXPECT_TRUE(near(band(0), 0x4080FF));
  EXPECT_TRUE(near(band(2), 0xFF80FF));  // red offset 255
  EXPECT_TRUE(near(band(3), 0x0080FF));  // red multiplier 0
  EXPECT_TRUE(near(band(5), 0x202020));  // alpha offset -255: the background
  EXPECT_TRUE(near(at(built, 4 + 24, 60), 0x202020));  // the clear half shows nothing

  // The same sprites through one program with the switches as uniforms.
  for (auto& s : sprites) s->shader = rt::make<UniformSwitches>();
  auto reference = frame();
  ASSERT_TRUE(reference);
  EXPECT_EQ(built->pixels, reference->pixels);
}

TEST_F(EngineShader, OnlyADrawWithoutAColourTransformRunsTheProgramWithTheSwitchBuiltIn) {
  auto shader = rt::make<PxGraphicsShader>();
  const uint32_t text = shader->program();
  ASSERT_NE(text, 0u);
  for (bool colour : {false, true, false}) {
    shader->hasTransform->setFirst(true);
    shader->hasColorTransform->setFirst(colour);
    const prism::Shader::Linked* l = shader->drawProgram();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->program == text, colour) << colour;
    // The switch is an input only of the program that does not have it built in.
    bool input = false;
    for (auto [i, at] : l->boolUniforms) input |= shader->__paramBool[i] == shader->hasColorTransform;
    EXPECT_EQ(input, colour);
  }
}

TEST_F(EngineShader, AModShaderReadsTheSwitchesOfEachBatch) {
  // One shader object on two sprites, one with a colour transform: the
  // batches set its switches differently within one frame.
  auto shader = rt::make<PxRuntimeShader>(std::string(
      "#pragma header\n"
      "void main(void) {\n"
      "  vec4 c = pixie_texture2D(bitmap, prism_TextureCoordv);\n"
      "  gl_FragColor = hasColorTransform ? vec4(c.a, 0.0, 0.0, c.a) : vec4(0.0, c.a, 0.0, c.a);\n"
      "}\n"));
  ASSERT_NE(shader->hasColorTransform, nullptr);
  ASSERT_NE(shader->hasTransform, nullptr);
  auto plain = add(10, 10);
  auto tinted = add(60, 10);
  tinted->setColorTransform(1, 1, 1, 1, 10, 0, 0, 0);
  plain->shader = shader;
  tinted->shader = shader;
  auto img = frame();
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(at(img, 18, 14), 0x00FF00));
  EXPECT_TRUE(near(at(img, 68, 14), 0xFF0000));
}

// An image with clear rows above and below its content, partly faded, in
// the middle an opaque band: the rows the shortcuts can leave out.
rt::Ref<prism::BitmapData> bandedImage(int w, int h) {
  auto bmp = rt::make<prism::BitmapData>(w, h, true, 0);
  for (int y = h / 4; y < h - h / 5; ++y)
    for (int x = 0; x < w; ++x)
      bmp->setPixel32(x, y, uint32_t((x * 37 + y * 11) & 0xFF) << 24 | uint32_t(x * 9 & 0xFF) << 16 | uint32_t(y * 5 & 0xFF) << 8 | 0x40);
  bmp->fillRect(rt::make<prism::Rectangle>(0, h / 3, w, h / 4).get(), 0xFF30A050);
  return bmp;
}

TEST_F(EngineShader, TheRenderersShortcutsLeaveEveryPixelAsItIs) {
  using prism::OpenGLRenderer;
  auto sprite = [&](rt::Ref<prism::BitmapData> bmp, double x, double y, double w, double h) {
    auto s = rt::make<PxSprite>(x, y);
    s->loadGraphic(rt::Value(bmp));
    s->setGraphicSize(w, h);
    s->updateHitbox();
    s->antialiasing = true;
    sprites.push_back(s);
    return s;
  };
  // A sky opaque from edge to edge over the whole camera (the camera's fill
  // under it is never seen), the ground over its bottom.
  sprite(rt::make<prism::BitmapData>(100, 70, true, 0xFF6080C0), -7.3, -5.6, 340, 260);
  sprite(bandedImage(60, 40), 10.4, 20.2, 150, 100);
  // Banded images scaled, rotated, flipped, faded, added, unsmoothed; one
  // under the ALPHA mode, whose clear texels do change what lies beneath.
  struct Case {
    double x, y, angle, alpha;
    bool flip, smooth;
    prism::BlendMode blend;
  };
  const Case cases[] = {{170.3, 10.7, 0, 1, false, true, prism::BlendMode::NORMAL},
                        {230.6, 15.1, 13, 1, false, true, prism::BlendMode::NORMAL},
                        {40.2, 100.9, 0, 1, true, false, prism::BlendMode::NORMAL},
                        {100.8, 110.3, -21, 0.45, false, true, prism::BlendMode::NORMAL},
                        {160.1, 120.6, 0, 1, false, true, prism::BlendMode::ADD},
                        {220.5, 100.2, 7, 0.7, false, true, prism::BlendMode::SCREEN},
                        {260.9, 60.4, 0, 1, false, true, prism::BlendMode::ALPHA}};
  for (const Case& c : cases) {
    auto s = sprite(bandedImage(40, 64), c.x, c.y, 52, 77);
    s->set_angle(c.angle);
    s->set_alpha(c.alpha);
    s->set_flipX(c.flip);
    s->antialiasing = c.smooth;
    s->set_blend(c.blend);
  }
  // A tinted one, and an image the GPU drew with colour under no alpha: its
  // clear texels must stay clear.
  sprite(bandedImage(30, 30), 5.5, 180.5, 40, 40)->setColorTransform(1, 0.5, 1, 1, 30, 0, 0, 0);
  auto drawn = rt::make<prism::BitmapData>(32, 32, true, 0);
  {
    auto shape = rt::make<prism::Shape>();
    auto glow = rt::make<prism::GraphicsShader>(
        "uniform sampler2D bitmap;\nvoid main(void) { gl_FragColor = vec4(0.6, 0.3, 0.1, 0.0); }\n");
    glow->bitmap->input = rt::make<prism::BitmapData>(1, 1, true, 0xFFFFFFFF);
    shape->graphics().beginShaderFill(glow);
    shape->graphics().drawQuads(rt::make<prism::FloatVector>(std::vector<double>{0, 0, 32, 32}).get());
    drawn->draw(shape);
  }
  sprite(drawn, 280.5, 150.5, 32, 32);
  // A frame packed turned in its atlas: its texture rows run across the sprite.
  {
    auto frames = rt::make<PxFramesCollection>(PxGraphic::fromBitmapData(bandedImage(64, 40)));
    frames->addAtlasFrame(PxRect::get(0, 0, 64, 40), PxPoint::get(40, 64), PxPoint::get(0, 0), "turned", -90);
    auto turned = rt::make<PxSprite>(120.3, 150.7);
    turned->set_frames(frames);
    turned->antialiasing = true;
    sprites.push_back(turned);
  }
  // The ground: opaque rows from edge to edge over the bottom of the frame.
  sprite(rt::make<prism::BitmapData>(80, 20, true, 0xFF503020), -3.1, 200.3, 330, 50);

  auto counted = [&](bool shortcuts, double& covered) {
    OpenGLRenderer::drawShortcuts = shortcuts;
    OpenGLRenderer::countCoverage = true;
    OpenGLRenderer::coveredPixels = 0;
    auto img = frame();
    covered = OpenGLRenderer::coveredPixels;
    OpenGLRenderer::countCoverage = false;
    OpenGLRenderer::drawShortcuts = true;
    return img;
  };
  double all = 0, shaded = 0;
  auto reference = counted(false, all);
  auto taken = counted(true, shaded);
  ASSERT_TRUE(reference && taken);
  size_t differing = 0;
  for (size_t i = 0; i < taken->pixels.size(); ++i) differing += taken->pixels[i] != reference->pixels[i];
  EXPECT_EQ(differing, 0u);
  // The shortcuts were taken: the camera's fill and the sky's bottom under
  // the ground, and the clear rows, are not shaded.
  EXPECT_LT(shaded, all - W * H);
  // The image the GPU drew shows nothing (its texels have no alpha): the sky.
  EXPECT_TRUE(near(at(taken, 296, 166), 0x6080C0));
}

TEST_F(EngineShader, OnlyTheEnginesOwnTextIsPlain) {
  auto own = rt::make<PxGraphicsShader>();
  own->hasTransform->setFirst(true);
  own->hasColorTransform->setFirst(false);
  ASSERT_NE(own->drawProgram(), nullptr);
  EXPECT_TRUE(own->drawProgram()->plain);
  // With a colour transform it runs the text as it stands, not plain.
  own->hasColorTransform->setFirst(true);
  EXPECT_FALSE(own->drawProgram()->plain);
  // A mod's text, or the engine's changed afterwards, is never plain.
  auto mod = rt::make<PxRuntimeShader>(std::string(
      "#pragma header\nvoid main(void) { gl_FragColor = pixie_texture2D(bitmap, prism_TextureCoordv) * 0.5; }\n"));
  mod->hasColorTransform->setFirst(false);
  ASSERT_NE(mod->drawProgram(), nullptr);
  EXPECT_FALSE(mod->drawProgram()->plain);
  auto changed = rt::make<PxGraphicsShader>();
  changed->set_glFragmentSource(PxGraphicsShader::engineFragmentHeader() +
                                "void main(void) { gl_FragColor = vec4(1.0); }\n");
  changed->hasColorTransform->setFirst(false);
  ASSERT_NE(changed->drawProgram(), nullptr);
  EXPECT_FALSE(changed->drawProgram()->plain);
}

}  // namespace
