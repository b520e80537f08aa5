// The display list drawn on the CPU (the renderer without GL) against the same
// list drawn by GL into the window: one scene per kind of drawing, compared
// pixel by pixel within a tolerance. A scene's frames are saved as PNG into
// the temporary folder for a person to look at.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "DisplayFixture.h"
#include "prism/display/Bitmap.h"
#include "prism/display/OpenGLRenderer.h"
#include "prism/display/Shape.h"
#include "prism/display/Sprite.h"
#include "prism/text/TextField.h"
#include "prism/text/TextFormat.h"
#include "support/FrameDifference.h"

using pxtest::DisplayTest;

namespace {

// A picture with detail in every direction: a colour ramp, a checker and a
// half-transparent band, so that a wrong map or filter shows.
rt::Ref<prism::BitmapData> picture(int w, int h) {
  // The bitmap keeps an alpha channel, which the band near the bottom needs; each pixel is written
  // once by the loops, so nothing of the zero fill remains.
  auto b = rt::make<prism::BitmapData>(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The divisor is at least 1, so a picture one pixel wide or high does not divide by zero.
      // With w 64, x 0 gives red 0, x 32 gives 255 * 32 / 63 = 129 and x 63 gives 255.
      uint32_t r = uint32_t(255 * x / std::max(1, w - 1)), g = uint32_t(255 * y / std::max(1, h - 1));
      // Squares of four pixels: x 0, y 0 sums to 0 and is dark (40), x 4, y 0 sums to 1 and is
      // 255, and x 4, y 4 sums to 2 and is dark again.
      uint32_t bl = ((x / 4 + y / 4) & 1) ? 255 : 40;
      // With h 48 the limit is row 32, so rows 33 to 47 are the half-transparent ones.
      uint32_t a = y > h * 2 / 3 ? 140 : 255;
      b->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | bl);
    }
  return b;
}

// The shape joins the display list before anything is drawn into it, so the order of calls to this
// helper is the stacking order: a later shape covers an earlier one.
rt::Ref<prism::Shape> shape() {
  auto s = rt::make<prism::Shape>();
  prism::Lib::current()->addChild(s);
  return s;
}


}  // namespace

// One list is built per scene and drawn twice, by GL first and then by the CPU renderer, with no
// change in between. Any difference therefore comes from the renderers and not from the scene.
TEST_F(DisplayTest, TheCpuRendererDrawsEachSceneAsGLDoes) {
  // The process id keeps test processes that run at the same time from overwriting each other's
  // pictures.
  const auto dir = std::filesystem::temp_directory_path() / ("px_cpurender_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Scene {
    const char* name;
    // Called inside the loop, not while the table is made, because each scene needs an emptied
    // display list. The lambdas capture nothing and find the list through Lib::current().
    std::function<void()> build;
  } scenes[] = {
      {"fills",
       [] {
         auto s = shape();
         s->graphics().beginFill(0x20C040);
         // The edges fall between pixels (10.3 to 100.3 across, 12.7 to 72.7 down), so partly
         // covered pixels are compared too.
         s->graphics().drawRect(10.3, 12.7, 90, 60);
         s->graphics().beginFill(0x3060FF, 0.6);
         // Reaches from x 70 to 170 and so overlaps the rectangle, which ends at 100.3: there the
         // 0.6 alpha must mix with green instead of the background.
         s->graphics().drawCircle(120, 80, 50);
         s->graphics().beginFill(0xFFFF00, 0.8);
         s->graphics().drawRoundRect(180, 20, 120, 90, 30);
         // Ends the yellow fill first, so that the open line below is a stroke alone.
         s->graphics().endFill();
         s->graphics().lineStyle(6, 0xFF4020, 1, false, prism::LineScaleMode::NORMAL, prism::CapsStyle::SQUARE,
                                 prism::JointStyle::MITER);
         s->graphics().moveTo(20, 200);
         s->graphics().lineTo(150, 140);
         s->graphics().lineTo(300, 220);
       }},
      {"gradients",
       [] {
         auto s = shape();
         auto m = rt::make<prism::Matrix>();
         m->createGradientBox(140, 100, 0.4, 10, 10);
         // The middle stop is half transparent, so both renderers must interpolate alpha along
         // with colour.
         s->graphics().beginGradientFill(prism::GradientType::LINEAR, {0xFF0000, 0x00FF00, 0x0000FF}, {1, 0.5, 1},
                                         {0, 128, 255}, m);
         s->graphics().drawRect(10, 10, 140, 100);
         auto r = rt::make<prism::Matrix>();
         // The gradient box covers x 170 to 290 and y 100 to 220, while the rectangle drawn with
         // it starts at 160, 90 and ends at 310, 230. The rim outside the circle is where REFLECT
         // shows.
         r->createGradientBox(120, 120, 0, 170, 100);
         s->graphics().beginGradientFill(prism::GradientType::RADIAL, {0xFFFFFF, 0x802000}, {1, 1}, {0, 255}, r,
                                         prism::SpreadMethod::REFLECT);
         s->graphics().drawRect(160, 90, 150, 140);
       }},
      {"bitmaps",
       [] {
         auto pic = picture(64, 48);
         auto plain = rt::make<prism::Bitmap>(pic);
         plain->x = 8;
         plain->y = 8;
         prism::Lib::current()->addChild(plain);
         auto turned = rt::make<prism::Bitmap>(pic, "auto", true);
         turned->x = 150;
         turned->y = 20;
         turned->rotation = 30;
         turned->scaleX = 1.6;
         turned->scaleY = 1.3;
         prism::Lib::current()->addChild(turned);
         auto tinted = rt::make<prism::Bitmap>(pic);
         tinted->x = 20;
         tinted->y = 140;
         tinted->scaleX = 2;
         tinted->scaleY = 2;
         tinted->alpha = 0.7;
         // Each channel is multiplied, then offset: red 200 becomes 200 * 0.5 + 60 = 160. Green 10
         // becomes -10, so the topmost rows of the picture also test the lower limit.
         auto ct = rt::make<prism::ColorTransform>(0.5, 1, 0.8, 1, 60, -20, 0, 0);
         tinted->set_colorTransform(ct);
         prism::Lib::current()->addChild(tinted);
         // A repeated bitmap fill through a matrix and textured triangles.
         auto s = shape();
         // Scales by about 0.54 and turns by about 22 degrees. One copy of the picture is then
         // roughly 34 by 26 pixels, so the 110 by 80 rectangle takes several repeats to fill.
         auto fm = rt::make<prism::Matrix>(0.5, 0.2, -0.2, 0.5, 200, 150);
         s->graphics().beginBitmapFill(pic, fm, true, false);
         s->graphics().drawRect(200, 150, 110, 80);
         s->graphics().beginBitmapFill(pic, nullptr, false, true);
         // Three x, y corners, used in order because no index list is given. The matching pairs
         // below are fractions of the picture: 0.3, 1 is pixel 19.2 on its bottom edge.
         auto v = rt::make<prism::FloatVector>(std::vector<double>{150, 140, 190, 150, 160, 230});
         auto uv = rt::make<prism::FloatVector>(std::vector<double>{0, 0, 1, 0.2, 0.3, 1});
         s->graphics().drawTriangles(v.get(), nullptr, uv.get());
       }},
      {"blends and clips",
       [] {
         auto base = shape();
         // Opaque and first in the list, so each blend mode has a known colour beneath it to work
         // on.
         base->graphics().beginFill(0x806040);
         base->graphics().drawRect(0, 0, 320, 240);
         const prism::BlendMode modes[] = {prism::BlendMode::ADD, prism::BlendMode::MULTIPLY,
                                           prism::BlendMode::SCREEN, prism::BlendMode::DIFFERENCE,
                                           prism::BlendMode::SUBTRACT, prism::BlendMode::OVERLAY};
         // The count must match the length of modes. The strips start at x 10, 60 and so on up to
         // 260 and are 40 wide, so none overlaps its neighbour.
         for (int i = 0; i < 6; ++i) {
           auto s = shape();
           s->graphics().beginFill(0x40A0F0, 0.8);
           s->graphics().drawRect(10 + i * 50, 10, 40, 60);
           s->blendMode = modes[i];
         }
         // A group laid over once with its alpha, clipped by its scroll rectangle.
         auto group = rt::make<prism::Sprite>();
         group->x = 20;
         group->y = 100;
         group->blendMode = prism::BlendMode::LAYER;
         group->alpha = 0.5;
         // Cuts and shifts at once: column 10 of the group lands on the group's own x. The green
         // part loses its left 10 columns, and the red one, which reaches down to 110, loses its
         // last 10 rows.
         group->set_scrollRect(rt::make<prism::Rectangle>(10, 0, 200, 100));
         for (int i = 0; i < 2; ++i) {
           auto part = rt::make<prism::Shape>();
           part->graphics().beginFill(i ? 0xFF0000 : 0x00FF00);
           part->graphics().drawRect(i * 60, i * 30, 120, 80);
           group->addChild(part);
         }
         prism::Lib::current()->addChild(group);
       }},
      {"text",
       [] {
         auto t = rt::make<prism::TextField>();
         t->set_width(300);
         t->set_height(80);
         auto f = rt::make<prism::TextFormat>();
         f->size = 28;
         f->color = 0xFFEE00;
         // Set before the text, since a default format applies to text put in afterwards.
         t->set_defaultTextFormat(f);
         t->set_text("Blit frames 0123");
         t->x = 10;
         t->y = 40;
         t->set_background(true);
         t->set_backgroundColor(0x203040);
         prism::Lib::current()->addChild(t);
       }},
  };
  // As large as the window, because the two frames are compared pixel by pixel. The renderer made
  // below draws into this same bitmap for all the scenes.
  auto cpuFrame = rt::make<prism::BitmapData>(W, H, false, 0);
  auto cpu = prism::OpenGLRenderer::onCpu(cpuFrame);
  for (const Scene& sc : scenes) {
    // Takes the previous scene off the list; without this its objects would lie under the new ones
    // in both frames and hide what is being compared.
    prism::Lib::current()->removeChildren();
    sc.build();
    rt::Ref<keel::Image> gl = frame();
    // Stops the whole test here, because the lines below dereference the GL frame.
    ASSERT_TRUE(gl) << sc.name;
    prism::RenderState base;
    // Gets the stage's own colour, so that areas no object covers can agree with the window.
    cpu->renderDisplayList(*stage, base, true, stage->color);
    rt::Ref<keel::Image> soft = cpuFrame->get_image();
    const std::string file = std::string(sc.name) == "blends and clips" ? "blends" : sc.name;
    // Both frames are saved before the checks, so a failing scene leaves its pictures in the
    // folder that the message names.
    gl->savePNG((dir / (file + "-gl.png")).string());
    soft->savePNG((dir / (file + "-cpu.png")).string());
    // Edges may fall a pixel apart (different coverage rounding); colours
    // inside agree within a few levels.
    pxtest::FrameDifference d = pxtest::frameDifference(*gl, *soft);
    // The mean catches a slight error spread over the frame, the share below catches a small area
    // that is badly wrong. Neither check ends the loop, so the remaining scenes still run.
    EXPECT_LT(d.meanDiff, 2.0) << sc.name << " (frames in " << dir << ")";
    EXPECT_LT(d.farShare, 0.01) << sc.name << " (frames in " << dir << ")";
  }
}
