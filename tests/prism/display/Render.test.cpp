// The display list drawn by GL into a real window, read back pixel by pixel.
#include "DisplayFixture.h"

#include "prism/display/Bitmap.h"
#include "prism/display/Context3D.h"
#include "prism/display/OpenGLRenderer.h"
#include "prism/display/Shape.h"
#include "prism/filters/BlurFilter.h"
#include "prism/filters/ColorMatrixFilter.h"
#include "prism/filters/GlowFilter.h"
#include "prism/filters/ShaderPassFilter.h"
#include "prism/shaders/GraphicsShader.h"

using pxtest::DisplayTest;
using pxtest::near;

namespace {
rt::Ref<prism::Shape> addShape() {
  auto s = rt::make<prism::Shape>();
  prism::Lib::current()->addChild(s);
  return s;
}

// A fill shader that multiplies its texture by a uniform tint and a per-vertex alpha.
const char* kTintFragment =
    "varying vec2 prism_TextureCoordv;\n"
    "varying float vAlpha;\n"
    "uniform sampler2D bitmap;\n"
    "uniform vec4 uTint;\n"
    "void main(void) { vec4 c = texture2D(bitmap, prism_TextureCoordv) * uTint; gl_FragColor = c * vAlpha; }\n";
const char* kTintVertex =
    "attribute vec4 prism_Position;\n"
    "attribute vec2 prism_TextureCoord;\n"
    "attribute float alpha;\n"
    "uniform mat4 prism_Matrix;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "varying float vAlpha;\n"
    "void main(void) { prism_TextureCoordv = prism_TextureCoord; vAlpha = alpha; gl_Position = prism_Matrix * prism_Position; }\n";

}  // namespace

TEST_F(DisplayTest, BitmapAndSolidFillsLandWhereTheyShould) {
  auto bmp = rt::make<prism::BitmapData>(20, 10, true, 0xFFFF0000);
  auto b = rt::make<prism::Bitmap>(bmp);
  b->x = 10;
  b->y = 20;
  prism::Lib::current()->addChild(b);
  auto s = addShape();
  s->graphics().beginFill(0x00FF00);
  s->graphics().drawRect(100, 100, 30, 30);
  s->graphics().beginFill(0x0000FF, 0.5);
  s->graphics().drawCircle(200, 60, 20);
  auto img = frame();
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(at(img, 15, 25), 0xFF0000));
  EXPECT_TRUE(near(at(img, 9, 25), 0x000000));
  EXPECT_TRUE(near(at(img, 29, 29), 0xFF0000));
  EXPECT_TRUE(near(at(img, 30, 30), 0x000000));
  EXPECT_TRUE(near(at(img, 115, 115), 0x00FF00));
  EXPECT_TRUE(near(at(img, 131, 115), 0x000000));
  EXPECT_TRUE(near(at(img, 200, 60), 0x000080));  // half alpha over black
  EXPECT_TRUE(near(at(img, 200, 85), 0x000000));
  // Changing the CPU pixels reaches the texture on the next frame.
  bmp->fillRect(nullptr, 0xFF00FFFF);
  img = frame();
  EXPECT_TRUE(near(at(img, 15, 25), 0x00FFFF));
}

TEST_F(DisplayTest, ShaderFillKeepsTheValuesOfEachCall) {
  // Two quad batches share one shader; its tint changes between them and
  // before the frame is drawn. Each batch shows the tint of its own call.
  auto tex = rt::make<prism::BitmapData>(8, 8, true, 0xFFFFFFFF);
  tex->fillRect(rt::make<prism::Rectangle>(4, 0, 4, 8).get(), 0xFF808080);
  auto sh = rt::make<prism::GraphicsShader>(kTintFragment, kTintVertex);
  sh->bitmap->input = tex;
  auto s = addShape();
  auto& g = s->graphics();
  auto rects = rt::make<prism::FloatVector>(std::vector<double>{0, 0, 4, 8, 4, 0, 4, 8});
  auto tf = rt::make<prism::FloatVector>(std::vector<double>{4, 0, 0, 4, 20, 20, 4, 0, 0, 4, 60, 20, 2, 0, 0, 2, 100, 20});
  auto idx = rt::make<prism::IntVector>(std::vector<int32_t>{0, 0, 1});
  sh->setFloats("uTint", {1, 0, 0, 1});
  sh->setFloats("alpha", std::vector<double>(12, 1.0));
  g.beginShaderFill(sh);
  g.drawQuads(rects.get(), idx.get(), tf.get());
  sh->setFloats("uTint", {0, 1, 0, 1});
  sh->setFloats("alpha", {0.5});  // one value: the same for every vertex
  g.beginShaderFill(sh);
  g.drawQuads(rects.get(), nullptr, rt::make<prism::FloatVector>(std::vector<double>{20, 150, 60, 150}).get());
  sh->setFloats("uTint", {0, 0, 1, 1});  // after the calls: must not show
  auto img = frame();
  // First batch: quads 4x scaled rect 0 at (20,20) and (60,20); rect 1 (grey half) at 2x at (100,20).
  EXPECT_TRUE(near(at(img, 30, 30), 0xFF0000));
  EXPECT_TRUE(near(at(img, 70, 50), 0xFF0000));
  EXPECT_TRUE(near(at(img, 104, 28), 0x800000, 4));
  EXPECT_TRUE(near(at(img, 109, 28), 0x000000));
  // Second batch, unscaled, green at half alpha.
  EXPECT_TRUE(near(at(img, 22, 154), 0x008000, 4));
  EXPECT_TRUE(near(at(img, 62, 154), 0x004000, 4));
}

TEST_F(DisplayTest, ShadersOfOneSourceShareTheirProgramAndKeepTheirOwnValues) {
  prism::Context3D* ctx = prism::Context3D::current();
  ASSERT_TRUE(ctx);
  const int32_t before = ctx->sharedProgramCount();
  auto tex = rt::make<prism::BitmapData>(8, 8, true, 0xFFFFFFFF);
  auto red = rt::make<prism::GraphicsShader>(kTintFragment, kTintVertex);
  auto green = rt::make<prism::GraphicsShader>(kTintFragment, kTintVertex);
  std::string other = std::string(kTintFragment) + "// another text\n";
  auto blue = rt::make<prism::GraphicsShader>(other, kTintVertex);
  const std::pair<prism::GraphicsShader*, std::vector<double>> fills[] = {
      {red.get(), {1, 0, 0, 1}}, {green.get(), {0, 1, 0, 1}}, {blue.get(), {0, 0, 1, 1}}};
  auto s = addShape();
  double x = 10;
  for (const auto& [sh, tint] : fills) {
    sh->bitmap->input = tex;
    sh->setFloats("uTint", tint);
    sh->setFloats("alpha", {1.0});
    s->graphics().beginShaderFill(rt::Ref<prism::Shader>(sh));
    s->graphics().drawQuads(rt::make<prism::FloatVector>(std::vector<double>{0, 0, 8, 8}).get(), nullptr,
                            rt::make<prism::FloatVector>(std::vector<double>{x, 10}).get());
    x += 20;
  }
  auto img = frame();
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(at(img, 14, 14), 0xFF0000));
  EXPECT_TRUE(near(at(img, 34, 14), 0x00FF00));
  EXPECT_TRUE(near(at(img, 54, 14), 0x0000FF));
  EXPECT_EQ(red->program(), green->program());
  EXPECT_NE(red->program(), blue->program());
  EXPECT_EQ(ctx->sharedProgramCount(), before + 2);
  // The program lives while one of its shaders does.
  s->graphics().clear();
  red = nullptr;
  EXPECT_EQ(ctx->sharedProgramCount(), before + 2);
  EXPECT_NE(green->program(), 0u);
  green = nullptr;
  blue = nullptr;
  EXPECT_EQ(ctx->sharedProgramCount(), before);
}

namespace {
// A shader whose bool uniform `on` is a switch, usually on: a draw with it on
// has a program with it built in.
class SwitchShader : public prism::GraphicsShader {
 public:
  explicit SwitchShader(const std::string& fragment) : prism::GraphicsShader(fragment, kTintVertex) {
    setSwitches({{"on", true}});
  }
};
}  // namespace

TEST_F(DisplayTest, ASwitchAtItsUsualValueIsBuiltIntoTheDrawsProgram) {
  prism::Context3D* ctx = prism::Context3D::current();
  ASSERT_TRUE(ctx);
  auto tex = rt::make<prism::BitmapData>(8, 8, true, 0xFFFFFFFF);
  auto s = addShape();
  auto draw = [&](prism::GraphicsShader& sh, bool on, double x) {
    sh.bitmap->input = tex;
    sh.setFloats("alpha", {1.0});
    sh.get_data()->get("on").objectAs<prism::ShaderParameterBool>()->setFirst(on);
    s->graphics().beginShaderFill(rt::Ref<prism::Shader>(&sh));
    s->graphics().drawQuads(rt::make<prism::FloatVector>(std::vector<double>{0, 0, 8, 8}).get(), nullptr,
                            rt::make<prism::FloatVector>(std::vector<double>{x, 10}).get());
  };
  // The declaration as the switch names it, and one written otherwise,
  // which stays a uniform: both draw by the value of each call.
  const char* forms[] = {"uniform bool on;\n", "uniform  bool on ;\n"};
  double x = 10;
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    const std::string fragment = std::string(form) + "// " + std::to_string(x) + "\n" +
        "varying vec2 prism_TextureCoordv;\nvarying float vAlpha;\nuniform sampler2D bitmap;\n"
        "void main(void) { vec4 c = texture2D(bitmap, prism_TextureCoordv) * vAlpha;"
        " gl_FragColor = on ? vec4(c.a, 0.0, 0.0, c.a) : vec4(0.0, c.a, 0.0, c.a); }\n";
    const int32_t before = ctx->sharedProgramCount();
    auto sh = rt::make<SwitchShader>(fragment);
    draw(*sh, true, x);
    draw(*sh, false, x + 20);
    auto img = frame();
    ASSERT_TRUE(img);
    EXPECT_TRUE(near(at(img, int(x) + 4, 14), 0xFF0000));
    EXPECT_TRUE(near(at(img, int(x) + 24, 14), 0x00FF00));
    // The parameter stays as the scan made it.
    EXPECT_NE(sh->get_data()->get("on").objectAs<prism::ShaderParameterBool>(), nullptr);
    // One program with the switch built in and one of the text as it
    // stands; only the latter where the switch is written otherwise.
    const bool exact = form == forms[0];
    EXPECT_EQ(ctx->sharedProgramCount(), before + (exact ? 2 : 1));
    EXPECT_NE(sh->program(), 0u);
    EXPECT_EQ(ctx->sharedProgramCount(), before + (exact ? 2 : 1));
    s->graphics().clear();
    x += 50;
  }
}

TEST_F(DisplayTest, CompilerIsLetGoAfterFramesWithoutACompileAndBuiltAgainByTheNext) {
  prism::Context3D* ctx = prism::Context3D::current();
  ASSERT_TRUE(ctx);
  auto tex = rt::make<prism::BitmapData>(8, 8, true, 0xFFFFFFFF);
  auto s = addShape();
  // Each source is new to this process, so drawing it compiles.
  auto draw = [&](const std::string& fragment, std::vector<double> tint) {
    auto sh = rt::make<prism::GraphicsShader>(fragment, kTintVertex);
    sh->bitmap->input = tex;
    sh->setFloats("uTint", std::move(tint));
    sh->setFloats("alpha", {1.0});
    s->graphics().clear();
    s->graphics().beginShaderFill(sh);
    s->graphics().drawQuads(rt::make<prism::FloatVector>(std::vector<double>{0, 0, 8, 8}).get(), nullptr,
                            rt::make<prism::FloatVector>(std::vector<double>{10, 10}).get());
    return frame();
  };
  auto img = draw(std::string(kTintFragment) + "// held\n", {1, 0, 0, 1});
  EXPECT_TRUE(ctx->compilerHeld());
  prism::Lib::application()->runFrames(2);
  EXPECT_TRUE(ctx->compilerHeld()) << "let go only after a run of frames, not every frame";
  prism::Lib::application()->runFrames(prism::Context3D::kCompilerIdleFrames);
  EXPECT_FALSE(ctx->compilerHeld());
  // Programs linked before still draw, and the next compile builds the compiler again.
  EXPECT_TRUE(near(at(frame(), 14, 14), 0xFF0000));
  img = draw(std::string(kTintFragment) + "// built again\n", {0, 1, 0, 1});
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(at(img, 14, 14), 0x00FF00));
  EXPECT_TRUE(ctx->compilerHeld());
}

TEST_F(DisplayTest, TrianglesBlendModesAndColorTransforms) {
  auto s = addShape();
  auto& g = s->graphics();
  g.beginFill(0xFF0000);
  auto v = rt::make<prism::FloatVector>(std::vector<double>{10, 10, 110, 10, 10, 110, 110, 110});
  auto i = rt::make<prism::IntVector>(std::vector<int32_t>{0, 1, 2});
  g.drawTriangles(v.get(), i.get());
  // A textured triangle pair through the default program (bitmap fill).
  auto tex = rt::make<prism::BitmapData>(2, 2, true, 0xFF0000FF);
  g.beginBitmapFill(tex);
  auto v2 = rt::make<prism::FloatVector>(std::vector<double>{150, 10, 250, 10, 150, 110, 250, 110});
  auto uv = rt::make<prism::FloatVector>(std::vector<double>{0, 0, 1, 0, 0, 1, 1, 1});
  g.drawTriangles(v2.get(), rt::make<prism::IntVector>(std::vector<int32_t>{0, 1, 2, 1, 3, 2}).get(), uv.get());
  // Additive green over both halves of the left triangle.
  g.overrideBlendMode(prism::BlendMode::ADD);
  g.beginFill(0x00FF00);
  g.drawRect(10, 80, 100, 10);
  g.overrideBlendMode(std::nullopt);
  auto img = frame();
  EXPECT_TRUE(near(at(img, 20, 20), 0xFF0000));
  EXPECT_TRUE(near(at(img, 100, 100), 0x000000));  // outside the one triangle
  EXPECT_TRUE(near(at(img, 200, 60), 0x0000FF));
  EXPECT_TRUE(near(at(img, 15, 85), 0xFFFF00));  // red + green
  EXPECT_TRUE(near(at(img, 100, 85), 0x00FF00));  // green on black

  // The object's alpha, colour transform and blend mode apply to all it draws.
  s->alpha = 0.5;
  s->set_colorTransform(rt::make<prism::ColorTransform>(0, 1, 1, 1, 0, 0, 255, 0));
  img = frame();
  EXPECT_TRUE(near(at(img, 20, 20), 0x000080, 4));  // red gone, blue offset, half alpha
  s->alpha = 1;
  s->set_colorTransform(nullptr);
  auto top = addShape();
  top->graphics().beginFill(0x808080);
  top->graphics().drawRect(0, 0, 40, 40);
  top->blendMode = prism::BlendMode::MULTIPLY;
  img = frame();
  EXPECT_TRUE(near(at(img, 20, 20), 0x800000, 4));
}

TEST_F(DisplayTest, ScrollRectVisibilityAndNesting) {
  auto outer = rt::make<prism::Sprite>();
  outer->x = 50;
  outer->y = 50;
  outer->set_scrollRect(rt::make<prism::Rectangle>(10, 10, 40, 40));
  auto inner = rt::make<prism::Shape>();
  inner->graphics().beginFill(0xFFFFFF);
  inner->graphics().drawRect(0, 0, 100, 100);
  outer->addChild(inner);
  prism::Lib::current()->addChild(outer);
  auto img = frame();
  EXPECT_TRUE(near(at(img, 52, 52), 0xFFFFFF));
  EXPECT_TRUE(near(at(img, 88, 88), 0xFFFFFF));
  EXPECT_TRUE(near(at(img, 92, 70), 0x000000));  // clipped at 50 + 40
  EXPECT_TRUE(near(at(img, 45, 70), 0x000000));
  outer->visible = false;
  img = frame();
  EXPECT_TRUE(near(at(img, 60, 60), 0x000000));
}

TEST_F(DisplayTest, FiltersRunTheirPassesOnTheGpu) {
  auto s = addShape();
  s->graphics().beginFill(0xFF0000);
  s->graphics().drawRect(0, 0, 20, 20);
  s->x = 40;
  s->y = 40;
  // Colour matrix: red to blue.
  std::vector<double> m = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  auto cm = rt::make<prism::ColorMatrixFilter>(m);
  s->setFilters({cm});
  auto img = frame();
  EXPECT_TRUE(near(at(img, 50, 50), 0x0000FF, 4));
  EXPECT_TRUE(near(at(img, 35, 50), 0x000000));
  // Blur spreads the square past its edge; its centre stays red.
  s->setFilters({rt::make<prism::BlurFilter>(8, 8, 1)});
  img = frame();
  uint32_t edge = at(img, 38, 50);
  EXPECT_GT((edge >> 16) & 0xFF, 10u);
  EXPECT_LT((edge >> 16) & 0xFF, 250u);
  EXPECT_TRUE(near(at(img, 50, 50), 0xFF0000, 12));
  // Glow: green around the red square, the square itself unchanged.
  s->setFilters({rt::make<prism::GlowFilter>(0x00FF00, 1.0, 8, 8, 2, 1)});
  img = frame();
  EXPECT_TRUE(near(at(img, 50, 50), 0xFF0000, 12));
  uint32_t glow = at(img, 37, 50);
  EXPECT_GT((glow >> 8) & 0xFF, 40u);
  EXPECT_LT((glow >> 16) & 0xFF, 40u);
}

// The shader filter scripts make draws the picture through their shader in
// one pass; without a shader, or with one that does not build, it leaves the
// picture alone.
TEST_F(DisplayTest, AShaderFilterDrawsThroughItsShader) {
  auto s = addShape();
  s->graphics().beginFill(0xFF0000);
  s->graphics().drawRect(0, 0, 20, 20);
  s->x = 40;
  s->y = 40;
  auto none = rt::make<prism::ShaderPassFilter>();
  EXPECT_EQ(none->__numShaderPasses, 0);
  s->setFilters({none});
  EXPECT_TRUE(near(at(frame(), 50, 50), 0xFF0000));
  auto sh = rt::make<prism::GraphicsShader>(
      "#pragma header\nvoid main(void) {\n#pragma body\n"
      "gl_FragColor = vec4(gl_FragColor.b, gl_FragColor.r, gl_FragColor.g, gl_FragColor.a);\n}\n",
      "#pragma header\nvoid main(void) {\n#pragma body\n}\n");
  none->set_shader(sh);
  EXPECT_EQ(none->__numShaderPasses, 1);
  s->setFilters({none});
  auto img = frame();
  EXPECT_TRUE(near(at(img, 50, 50), 0x00FF00, 4));  // red moved into green
  // A script's count of passes past any filter's is held at the renderer's
  // bound (4096 passes: three turns of the colours 1365 times, and one).
  none->__numShaderPasses = 2000000000;
  none->__renderDirty = true;
  EXPECT_TRUE(near(at(frame(), 50, 50), 0x00FF00, 4));
  none->__numShaderPasses = 1;
  EXPECT_TRUE(near(at(img, 35, 50), 0x000000));
  // A shader that does not build, as on a camera a mod's broken one, leaves
  // the picture as it was; it cleared the whole of it.
  sh->set_glFragmentSource("#pragma header\nvoid main(void) { gl_FragColor = undeclared; }\n");
  none->__renderDirty = true;
  img = frame();
  EXPECT_EQ(sh->program(), 0u);
  EXPECT_TRUE(near(at(img, 50, 50), 0xFF0000, 4));
}

TEST_F(DisplayTest, FilterRendererPassesFollowTheProtocol) {
  // Two passes of a colour-matrix filter: each pass reads the one before.
  auto src = rt::make<prism::BitmapData>(10, 10, true, 0xFFFF0000);
  std::vector<double> swap = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};  // r<-g, g<-b, b<-r
  auto f1 = rt::make<prism::ColorMatrixFilter>(swap), f2 = rt::make<prism::ColorMatrixFilter>(swap);
  auto out = stage->renderer().applyFilters(src.get(), {f1, f2}, 20, 14);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->get_width(), 20);
  EXPECT_EQ(out->get_height(), 14);
  // Centred at (5, 2); red -> blue -> green.
  EXPECT_TRUE(near(out->getPixel(5, 2), 0x00FF00));
  EXPECT_TRUE(near(out->getPixel(14, 11), 0x00FF00));
  EXPECT_EQ(out->getPixel32(4, 2) >> 24, 0u);
  EXPECT_FALSE(f1->__renderDirty);
}

TEST_F(DisplayTest, DrawIntoBitmapData) {
  auto s = rt::make<prism::Shape>();
  s->graphics().beginFill(0x0000FF);
  s->graphics().drawRect(0, 0, 4, 4);
  s->x = 100;  // the object's own placement is not used by draw
  auto target = rt::make<prism::BitmapData>(16, 16, true, 0);
  prism::Matrix m(1, 0, 0, 1, 6, 6);
  target->draw(s, &m);
  EXPECT_EQ(target->getPixel32(7, 7), 0xFF0000FFu);
  EXPECT_EQ(target->getPixel32(5, 5), 0u);
  EXPECT_EQ(target->getPixel32(10, 10), 0u);
  // The GPU result then shows on screen through a Bitmap like any other.
  target->setPixel32(0, 0, 0xFFFFFFFF);
  prism::Lib::current()->addChild(rt::make<prism::Bitmap>(target));
  auto img = frame();
  EXPECT_TRUE(near(at(img, 0, 0), 0xFFFFFF));
  EXPECT_TRUE(near(at(img, 8, 8), 0x0000FF));
}

// An image held on the GPU only: it is uploaded at its first draw (none
// before: released but not drawn, it holds its CPU copy and no texture), the
// CPU copy goes then, a CPU access reads the pixels back, and what is drawn
// is unchanged. The upload converts through a small scratch, strip by strip,
// whatever the image's size.
TEST_F(DisplayTest, PixelsReleasedToTheGpuComeBackOnACpuAccess) {
  // 1000 wide: strips of 65 rows, the last one short; each row its own colour.
  auto big = rt::make<prism::BitmapData>(1000, 200, true, 0);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 1000; x += 37) big->setPixel32(x, y, 0xFF000000u | uint32_t(y) << 8 | uint32_t(x & 0xFF));
  big->setPixel32(999, 199, 0x80FF0000u);  // straight alpha survives the round trip
  const int64_t before = prism::BitmapData::liveTextureBytes();
  big->releaseCpuPixels();
  EXPECT_TRUE(big->holdsCpuPixels());
  EXPECT_FALSE(big->holdsTexture());
  EXPECT_EQ(prism::BitmapData::liveTextureBytes(), before);
  prism::Lib::current()->addChild(rt::make<prism::Bitmap>(big));
  frame();
  prism::Lib::current()->removeChildren();
  EXPECT_TRUE(big->holdsTexture());
  EXPECT_FALSE(big->holdsCpuPixels());
  EXPECT_EQ(big->get_width(), 1000);
  EXPECT_LE(prism::BitmapData::uploadScratchBytes(), size_t(1) << 18);
  for (auto [x, y] : {std::pair{0, 0}, {37, 64}, {74, 65}, {999, 130}, {962, 199}})
    EXPECT_EQ(big->getPixel32(x, y), 0xFF000000u | uint32_t(y) << 8 | uint32_t(x & 0xFF)) << x << "," << y;
  EXPECT_NEAR(int(big->getPixel32(999, 199) >> 24), 0x80, 1);
  EXPECT_TRUE(big->holdsCpuPixels());

  // Released, then drawn and changed: the texture keeps the image and a CPU
  // change after the read back reaches the screen.
  auto small = rt::make<prism::BitmapData>(8, 8, true, 0xFF00FF00);
  small->releaseCpuPixels();
  prism::Lib::current()->addChild(rt::make<prism::Bitmap>(small));
  EXPECT_TRUE(near(at(frame(), 4, 4), 0x00FF00));
  EXPECT_FALSE(small->holdsCpuPixels());  // drawing needs no CPU copy
  small->setPixel32(4, 4, 0xFF0000FF);
  EXPECT_TRUE(near(at(frame(), 4, 4), 0x0000FF));
  EXPECT_TRUE(near(at(frame(), 2, 2), 0x00FF00));

  // A CPU access between the release and the first draw keeps the CPU copy,
  // as one after the release does.
  auto read = rt::make<prism::BitmapData>(8, 8, true, 0xFFFF0000);
  read->releaseCpuPixels();
  EXPECT_EQ(read->getPixel32(1, 1), 0xFFFF0000u);
  prism::Lib::current()->removeChildren();
  prism::Lib::current()->addChild(rt::make<prism::Bitmap>(read));
  EXPECT_TRUE(near(at(frame(), 4, 4), 0xFF0000));
  EXPECT_TRUE(read->holdsTexture());
  EXPECT_TRUE(read->holdsCpuPixels());

  // Locked or disposed bitmaps keep what they have.
  auto locked = rt::make<prism::BitmapData>(4, 4, true, 0xFFFFFFFF);
  locked->lock();
  locked->releaseCpuPixels();
  EXPECT_TRUE(locked->holdsCpuPixels());
  locked->dispose();
  locked->releaseCpuPixels();
  EXPECT_EQ(locked->getPixel32(0, 0), 0u);
}

// A large image let go on upload is packed into its runs of pixels that are
// not clear before its texture is made, so that its CPU copy can go first.
// Its texture holds exactly what a plain upload gives (runs at both edges,
// short clear gaps inside a run, clear rows and straight alpha), and so do
// the rows it finds; an image with few clear pixels is uploaded plainly.
TEST_F(DisplayTest, ALargeImageLetGoOnUploadGivesThePlainTexture) {
  struct Case {
    const char* name;
    uint32_t (*pixel)(int32_t x, int32_t y);
  };
  const Case cases[] = {
      {"mostly clear",
       [](int32_t x, int32_t y) -> uint32_t {
         if (y % 5 == 0 || (x / 13 + y) % 3 == 0 || x % 7 == 3) return 0;
         return uint32_t(40 + (x * 3 + y) % 216) << 24 | (uint32_t(x * 31 + y * 17) & 0xFFFFFFu);
       }},
      {"opaque rows between clear ones",
       [](int32_t x, int32_t y) -> uint32_t {
         return y < 300 || y >= 700 ? 0u : 0xFF000000u | uint32_t(x ^ y) << 4;
       }},
      {"few clear pixels",
       [](int32_t x, int32_t y) -> uint32_t { return (x + y) % 50 == 0 ? 0u : 0xFF000000u | uint32_t(x ^ y); }},
  };
  constexpr int32_t kW = 1100, kH = 1000;  // just over the size that is packed
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<prism::BitmapData> bitmaps[2];
    for (rt::Ref<prism::BitmapData>& b : bitmaps) {
      b = rt::make<prism::BitmapData>(kW, kH, true, 0);
      std::vector<uint32_t>& px = b->pixels();
      for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) px[size_t(y) * kW + size_t(x)] = c.pixel(x, y);
      b->markCpuChanged();
    }
    // The first is let go before its first draw, the second after it: only
    // the first can go before its texture is made.
    bitmaps[0]->releaseCpuPixels();
    for (const rt::Ref<prism::BitmapData>& b : bitmaps) {
      prism::Lib::current()->addChild(rt::make<prism::Bitmap>(b));
      frame();
      prism::Lib::current()->removeChildren();
    }
    bitmaps[1]->releaseCpuPixels();
    EXPECT_LE(prism::BitmapData::uploadScratchBytes(), size_t(1) << 18);
    const prism::BitmapData::TextureRows rows[2] = {bitmaps[0]->textureRows(), bitmaps[1]->textureRows()};
    EXPECT_EQ(rows[0].contentTop, rows[1].contentTop);
    EXPECT_EQ(rows[0].contentBottom, rows[1].contentBottom);
    EXPECT_EQ(rows[0].opaqueTop, rows[1].opaqueTop);
    EXPECT_EQ(rows[0].opaqueBottom, rows[1].opaqueBottom);
    for (const rt::Ref<prism::BitmapData>& b : bitmaps) {
      EXPECT_TRUE(b->holdsTexture());
      EXPECT_FALSE(b->holdsCpuPixels());
    }
    // Read back from each texture.
    EXPECT_TRUE(bitmaps[0]->pixels() == bitmaps[1]->pixels());
    for (auto [x, y] : {std::pair{0, 1}, {kW - 1, 2}, {kW - 1, 501}, {550, kH - 1}})
      EXPECT_EQ(bitmaps[0]->getPixel32(x, y) >> 24, c.pixel(x, y) >> 24) << x << "," << y;
  }
}

TEST_F(DisplayTest, PragmaSourcesGetTheStandardDeclarations) {
  // A mod-style source: the standard header and body, then its own work.
  auto sh = rt::make<prism::GraphicsShader>(
      "#pragma header\nuniform float uGreen;\nvoid main(void) {\n#pragma body\n"
      "gl_FragColor = vec4(gl_FragColor.r, uGreen, gl_FragColor.b, gl_FragColor.a);\n}\n",
      "#pragma header\nvoid main(void) {\n#pragma body\n}\n");
  EXPECT_EQ(sh->get_glFragmentSource().find("#pragma"), std::string::npos);
  ASSERT_NE(sh->program(), 0u) << sh->lastError();
  sh->bitmap->input = rt::make<prism::BitmapData>(4, 4, true, 0xFFFF0000);
  sh->setFloats("uGreen", {1.0});
  auto s = addShape();
  s->graphics().beginShaderFill(sh);
  auto rects = rt::make<prism::FloatVector>(std::vector<double>{0, 0, 4, 4});
  s->graphics().drawQuads(rects.get(), nullptr, rt::make<prism::FloatVector>(std::vector<double>{8, 0, 0, 8, 50, 50}).get());
  auto img = frame();
  EXPECT_TRUE(near(at(img, 60, 60), 0xFFFF00));
}

TEST_F(DisplayTest, QuadsDrawTheSameWithAndWithoutIndices) {
  // Quads with a full placement each and one value a vertex take the sprite
  // batch's own loop; named by indices they take the general one. Turned,
  // scaled, mirrored and half-transparent, both give the same frame and bounds.
  auto tex = rt::make<prism::BitmapData>(8, 8, true, 0xFFFFFFFF);
  tex->fillRect(rt::make<prism::Rectangle>(4, 0, 4, 8).get(), 0xFF4080C0);
  auto sh = rt::make<prism::GraphicsShader>(kTintFragment, kTintVertex);
  sh->bitmap->input = tex;
  sh->setFloats("uTint", {1, 1, 1, 1});
  std::vector<double> alphas;
  for (double a : {1.0, 0.5, 0.25}) alphas.insert(alphas.end(), {a, a, 1.0, a});
  sh->setFloats("alpha", alphas);
  auto rects = rt::make<prism::FloatVector>(std::vector<double>{0, 0, 8, 8, 4, 0, 4, 8, 2, 2, 4, 4});
  auto tf = rt::make<prism::FloatVector>(
      std::vector<double>{3, 1, -1, 3, 60, 30, -4, 0, 0, 5, 200, 40, 2.5, 0, 0, -2.5, 120, 200});
  auto draw = [&](const rt::Ref<prism::IntVector>& indices) {
    auto s = addShape();
    s->graphics().beginShaderFill(sh);
    s->graphics().drawQuads(rects.get(), indices.get(), tf.get());
    auto img = frame();
    auto bounds = s->getBounds(s.get());
    prism::Lib::current()->removeChild(s);
    return std::make_pair(img, bounds);
  };
  auto [plain, plainBounds] = draw(nullptr);
  auto [indexed, indexedBounds] = draw(rt::make<prism::IntVector>(std::vector<int32_t>{0, 1, 2}));
  ASSERT_TRUE(plain && indexed);
  EXPECT_TRUE(near(at(plain, 64, 38), 0xFFFFFF));  // the first quad shows where it lies
  EXPECT_EQ(plain->pixels, indexed->pixels);
  EXPECT_EQ(plainBounds->toString(), indexedBounds->toString());
}

// An opaque solid fill laid over the whole target is drawn as a clear: the
// picture is the one the fill would draw, and one draw fewer is made. Fills
// that leave something of what lies beneath are drawn as fills.
TEST_F(DisplayTest, AnOpaqueFillOverTheWholeTargetIsAClear) {
  using prism::OpenGLRenderer;
  auto stripes = rt::make<prism::BitmapData>(W, H, true, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) stripes->setPixel32(x, y, (x / 7 + y / 5) % 2 ? 0xFFE0A040 : 0xFF2050C0);
  auto tri = [](std::vector<double> v) { return rt::make<prism::FloatVector>(std::move(v)); };
  const double w = W, h = H;
  struct Case {
    const char* what;
    std::function<void(prism::Shape&, prism::Sprite&)> make;
    bool clears;
  };
  const Case cases[] = {
      {"beyond every edge", [&](prism::Shape& s, prism::Sprite&) { s.graphics().drawRect(-3, -2, w + 9, h + 5); }, true},
      {"edge to edge", [&](prism::Shape& s, prism::Sprite&) { s.graphics().drawRect(0, 0, w, h); }, true},
      {"scaled to cover", [&](prism::Shape& s, prism::Sprite&) { s.graphics().drawRect(0, 0, w / 2, h / 2); s.scaleX = s.scaleY = 2; }, true},
      {"split along the other diagonal", [&](prism::Shape& s, prism::Sprite&) {
         s.graphics().drawTriangles(tri({0, 0, w, 0, w, h, 0, 0, w, h, 0, h}).get()); }, true},
      {"one pixel short", [&](prism::Shape& s, prism::Sprite&) { s.graphics().drawRect(0, 0, w - 1, h); }, false},
      {"two triangles that leave a corner", [&](prism::Shape& s, prism::Sprite&) {
         s.graphics().drawTriangles(tri({0, 0, w, 0, w, h, 0, 0, w, 0, 0, h}).get()); }, false},
      {"faded", [&](prism::Shape& s, prism::Sprite&) { s.graphics().drawRect(-1, -1, w + 2, h + 2); s.alpha = 0.99; }, false},
      {"added", [&](prism::Shape& s, prism::Sprite&) { s.graphics().drawRect(-1, -1, w + 2, h + 2); s.blendMode = prism::BlendMode::ADD; }, false},
      {"multiplied", [&](prism::Shape& s, prism::Sprite&) { s.graphics().drawRect(-1, -1, w + 2, h + 2); s.blendMode = prism::BlendMode::MULTIPLY; }, false},
      {"turned a little: its box covers the target, its corners do not", [&](prism::Shape& s, prism::Sprite&) {
         s.graphics().drawRect(-w / 2 - 20, -h / 2 - 20, w + 40, h + 40); s.rotation = 8; s.x = w / 2; s.y = h / 2; }, false},
      {"inside a scroll rect", [&](prism::Shape& s, prism::Sprite& holder) {
         s.graphics().drawRect(-1, -1, w + 2, h + 2); holder.set_scrollRect(rt::make<prism::Rectangle>(0, 0, w - 20, h)); }, false},
      {"tinted", [&](prism::Shape& s, prism::Sprite&) {
         s.graphics().drawRect(-1, -1, w + 2, h + 2); s.set_colorTransform(rt::make<prism::ColorTransform>(1, 0.5, 1, 1, 0, 0, 0, 0)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prism::Lib::current()->removeChildren();
    prism::Lib::current()->addChild(rt::make<prism::Bitmap>(stripes));
    auto holder = rt::make<prism::Sprite>();
    auto fill = rt::make<prism::Shape>();
    fill->graphics().beginFill(0x3C9F5A);
    c.make(*fill, *holder);
    holder->addChild(fill);
    prism::Lib::current()->addChild(holder);
    // A small square over the fill: what comes after the clear still shows.
    auto top = addShape();
    top->graphics().beginFill(0xFF00FF);
    top->graphics().drawRect(30, 30, 10, 10);
    OpenGLRenderer::drawShortcuts = false;
    auto reference = frame();
    const int32_t drawn = stage->renderer().drawCalls();
    OpenGLRenderer::drawShortcuts = true;
    auto taken = frame();
    ASSERT_TRUE(reference && taken);
    size_t differing = 0;
    for (size_t i = 0; i < taken->pixels.size(); ++i) differing += taken->pixels[i] != reference->pixels[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(stage->renderer().drawCalls(), c.clears ? drawn - 1 : drawn);
  }
  // Into an image's texture as into the window.
  auto shape = rt::make<prism::Shape>();
  shape->graphics().beginFill(0x3C9F5A);
  shape->graphics().drawRect(-1, -1, 34, 34);
  shape->graphics().beginFill(0xFF00FF, 0.5);
  shape->graphics().drawRect(4, 4, 8, 8);
  rt::Ref<prism::BitmapData> images[2];
  for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
    OpenGLRenderer::drawShortcuts = shortcuts == 1;
    images[shortcuts] = rt::make<prism::BitmapData>(32, 32, true, 0x80FFFFFF);
    images[shortcuts]->draw(shape);
  }
  OpenGLRenderer::drawShortcuts = true;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(images[1]->getPixel32(x, y), images[0]->getPixel32(x, y)) << x << "," << y;
  EXPECT_EQ(images[1]->getPixel32(20, 20), 0xFF3C9F5Au);
}
