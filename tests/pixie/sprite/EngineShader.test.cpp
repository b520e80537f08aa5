// The engine's shader in real frames: a draw without a colour transform runs
// a program with that switch built in, and the frame is the one its text
// gives with the switches as plain uniforms, pixel for pixel, for plain, faded and
// colour-transformed sprites and for texels with no alpha. A mod's shader
// that reads the switches itself sees each batch's own values.
#include <array>

#include "SpriteTestSupport.h"
#include "pixie/addons/display/PxRuntimeShader.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"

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

}  // namespace
