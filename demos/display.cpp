// The display layer at work in one window: bitmaps, vector shapes, a
// drawQuads batch through a custom shader, a textured triangle mesh, blend
// modes, colour transforms, a scroll rectangle, filters, and input (the
// pointer, clicks, the wheel and keys light up what they touch).
//
//   demo_display                       run until the window is closed (Esc quits)
//   demo_display --shot out.png [n]    draw n frames (default 30), save the last one, exit
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "keel/Image.h"
#include "prism/Lib.h"
#include "prism/display/Bitmap.h"
#include "prism/display/Shape.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/events/MouseEvent.h"
#include "prism/filters/BlurFilter.h"
#include "prism/filters/ColorMatrixFilter.h"
#include "prism/filters/GlowFilter.h"
#include "prism/shaders/GraphicsShader.h"
#include "runtime/Runtime.h"

using namespace prism;

namespace {

// Builds a square bitmap of size by size pixels that the rest of the demo uses as its one texture.
// Red grows with x and green with y, so a flipped, cropped or rotated copy can be told from the
// original by its colours.
rt::Ref<BitmapData> checker(int size, int cell) {
  auto b = rt::make<BitmapData>(size, size, true, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Integer division gives the cell a pixel lies in, and the parity of column plus row picks
      // the shade. With cell 8, pixel (7, 0) is in cell 0 + 0 and is lit, while pixel (8, 0) is in
      // cell 1 + 0 and is dark.
      bool on = ((x / cell) + (y / cell)) % 2 == 0;
      // The ramps stop just short of 255: at size 64 the last pixel gives 255 * 63 / 64 = 251.
      uint32_t r = uint32_t(255 * x / size), g = uint32_t(255 * y / size);
      b->setPixel32(x, y, on ? (0xFF000000u | (r << 16) | (g << 8) | 0xC0) : 0xFF202030u);
    }
  return b;
}

// The weight w swings between 0 and 1 with the time and the texture's x, and moves each pixel
// between its own colour and that colour times uTint. The uniform names must match the strings
// given to setFloats in the frame handler. vAlpha scales all four channels, not alpha alone.
const char* kWaveFragment =
    "varying vec2 prism_TextureCoordv;\n"
    "varying float vAlpha;\n"
    "uniform sampler2D bitmap;\n"
    "uniform float uTime;\n"
    "uniform vec3 uTint;\n"
    "void main(void) {\n"
    "  vec4 c = texture2D(bitmap, prism_TextureCoordv);\n"
    "  float w = 0.5 + 0.5 * sin(uTime * 3.0 + prism_TextureCoordv.x * 12.0);\n"
    "  gl_FragColor = vec4(c.rgb * mix(vec3(1.0), uTint, w), c.a) * vAlpha;\n"
    "}\n";
// Passes the texture coordinate and the alpha of each vertex on to the fragment stage. The varying
// names and types here must agree with those in kWaveFragment, or the two stages will not link.
const char* kWaveVertex =
    "attribute vec4 prism_Position;\n"
    "attribute vec2 prism_TextureCoord;\n"
    "attribute float alpha;\n"
    "uniform mat4 prism_Matrix;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "varying float vAlpha;\n"
    "void main(void) {\n"
    "  prism_TextureCoordv = prism_TextureCoord;\n"
    "  vAlpha = alpha;\n"
    "  gl_Position = prism_Matrix * prism_Position;\n"
    "}\n";


}  // namespace

// Builds the whole scene once, then leaves the motion to event handlers on the stage. Those
// handlers hold main's locals by reference, which works because exec and runFrames both run inside
// main. Returns 1 when there is no display or the picture can't be written.
int main(int argc, char** argv) {
  rt::Runtime::init();
  std::string shot;
  int shotFrames = 30;
  for (int i = 1; i < argc; ++i) {
    // The i + 1 test means a trailing --shot with no file name is ignored and the demo runs in its
    // window.
    if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
      shot = argv[++i];
      // The frame count is taken only if the next argument starts with a digit, so another option
      // after the file name is not swallowed and the count stays 30.
      if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) shotFrames = std::atoi(argv[++i]);
    }
  }
  keel::WindowAttributes attrs;
  attrs.title = "Prism display demo";
  attrs.width = 960;
  attrs.height = 540;
  Stage* stage = Lib::init(attrs);
  if (!Lib::hasDisplay()) {
    std::fprintf(stderr, "no display: %s\n", Lib::application()->lastError().c_str());
    return 1;
  }
  stage->color = 0xFF14141C;
  auto root = Lib::current();
  auto tex = checker(64, 8);

  // 1. Bitmaps: plain, rotated and scaled with smoothing, colour-transformed.
  for (int i = 0; i < 3; ++i) {
    // Only the middle bitmap asks for smoothing, since it is the one that gets turned.
    auto b = rt::make<Bitmap>(tex, "auto", i == 1);
    b->x = 30 + i * 90;
    b->y = 30;
    if (i == 1) {
      b->rotation = 20;
      b->x += 20;
    }
    // Red is kept and raised by 60, while green and blue drop to 0.4 of their value: a green of
    // 200 becomes 80.
    if (i == 2) b->set_colorTransform(rt::make<ColorTransform>(1, 0.4, 0.4, 1, 60, 0, 0, 0));
    root->addChild(b);
  }

  // 2. Vector shapes: fills, lines, rounded rectangles, circles, a gradient.
  auto shapes = rt::make<Shape>();
  auto& g = shapes->graphics();
  g.lineStyle(3, 0xFFFFFF, 1);
  g.beginFill(0x3070FF);
  g.drawRoundRect(300, 30, 110, 64, 24);
  // A lineStyle without arguments ends the white outline, so the circle and the gradient box below
  // are filled only.
  g.lineStyle();
  g.beginFill(0xFFB020, 0.9);
  g.drawCircle(470, 62, 32);
  auto gm = rt::make<Matrix>();
  // The gradient box has the same origin and size as the rectangle drawn with it, so the ramp
  // starts and ends exactly at its edges. Move one and the other must follow.
  gm->createGradientBox(150, 64, 0, 520, 30);
  // The ratios run from 0 to 255 across the box, so the middle colour at 128 falls about 75 pixels
  // into the 150.
  g.beginGradientFill(GradientType::LINEAR, {int32_t(0xFF3060), 0x30FFA0, 0x3060FF}, {1, 1, 1}, {0, 128, 255}, gm);
  g.drawRect(520, 30, 150, 64);
  // Ending the fill first leaves the curve and line below as a bare stroke.
  g.endFill();
  g.lineStyle(2, 0x80FF80, 1);
  g.moveTo(700, 90);
  g.curveTo(760, 10, 820, 90);
  g.lineTo(900, 40);
  root->addChild(shapes);

  // 3. drawQuads: 400 quads of the checker through a custom shader fill.
  auto wave = rt::make<GraphicsShader>(kWaveFragment, kWaveVertex);
  wave->bitmap->input = tex;
  auto quads = rt::make<Shape>();
  quads->y = 130;
  root->addChild(quads);
  // Four numbers for each source rectangle: x, y, width, height. The three are 16 square at (0,
  // 0), 16 square at (16, 16) and 32 square at (32, 0), all inside the 64-pixel checker.
  auto rects = rt::make<FloatVector>(std::vector<double>{0, 0, 16, 16, 16, 16, 16, 16, 32, 0, 32, 32});
  auto idx = rt::make<IntVector>();
  auto tfs = rt::make<FloatVector>();
  // Quad i shows rectangle i % 3. This list stays the same for the whole run; the frame handler
  // rebuilds only the transforms, and its loop count of 400 must match this one.
  for (int i = 0; i < 400; ++i) idx->data.push_back(i % 3);

  // 4. Triangles: a textured fan.
  auto mesh = rt::make<Shape>();
  {
    // Vertex 0 is the hub of the fan, placed at the shape's origin so that turning the mesh spins
    // it about its centre, and mapped to the middle of the texture.
    std::vector<double> v{0, 0}, uv{0.5, 0.5};
    std::vector<int32_t> ind;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
      // Rim points alternate between radius 45 and 70, which gives the fan its star outline.
      double a = 2 * M_PI * i / n, r = i % 2 ? 70 : 45;
      v.insert(v.end(), {std::cos(a) * r, std::sin(a) * r});
      // The texture coordinates lie on a circle of radius 0.5 whatever the rim radius is, so the
      // picture is stretched further towards the long points.
      uv.insert(uv.end(), {0.5 + std::cos(a) * 0.5, 0.5 + std::sin(a) * 0.5});
      // Because of the hub, rim point i is vertex i + 1. The first rim point closes no triangle; i
      // = 1 gives 0, 1, 2.
      if (i) ind.insert(ind.end(), {0, i, i + 1});
    }
    ind.pop_back();
    ind.back() = 1;
    mesh->graphics().beginBitmapFill(tex, nullptr, true, true);
    mesh->graphics().drawTriangles(rt::make<FloatVector>(v).get(), rt::make<IntVector>(ind).get(),
                                   rt::make<FloatVector>(uv).get());
  }
  mesh->x = 560;
  mesh->y = 220;
  root->addChild(mesh);

  // 5. Blend modes: additive circles, a multiply band.
  auto blend = rt::make<Sprite>();
  blend->x = 700;
  blend->y = 160;
  for (int i = 0; i < 3; ++i) {
    auto c = rt::make<Shape>();
    c->graphics().beginFill(i == 0 ? 0xFF0000 : i == 1 ? 0x00FF00 : 0x0000FF);
    // Steps of 2.1 radians are close to a third of a turn. Each centre is 30 from (80, 80) and
    // each radius is 45, so all three circles cover the middle, where red, green and blue add up
    // to white.
    c->graphics().drawCircle(80 + 30 * std::cos(i * 2.1), 80 + 30 * std::sin(i * 2.1), 45);
    c->blendMode = BlendMode::ADD;
    blend->addChild(c);
  }
  root->addChild(blend);

  // 6. A scroll rectangle over a larger picture, and filters.
  auto viewport = rt::make<Sprite>();
  viewport->x = 30;
  viewport->y = 330;
  // The window is 160 by 120 over a picture of 64 * 4 = 256 pixels square. The wheel moves the
  // picture sideways and the frame handler moves it up and down.
  viewport->set_scrollRect(rt::make<Rectangle>(0, 0, 160, 120));
  auto big = rt::make<Bitmap>(tex);
  big->scaleX = big->scaleY = 4;
  viewport->addChild(big);
  root->addChild(viewport);
  const char* labels[] = {"glow", "blur", "matrix"};
  std::vector<rt::Ref<Shape>> filtered;
  for (int i = 0; i < 3; ++i) {
    auto s = rt::make<Shape>();
    s->graphics().beginFill(0xE04040);
    s->graphics().drawRoundRect(0, 0, 80, 80, 20);
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawCircle(40, 40, 16);
    s->x = 240 + i * 130;
    s->y = 350;
    s->name = labels[i];
    if (i == 0) s->setFilters({rt::make<GlowFilter>(0x40C0FF, 1.0, 12, 12, 2, 2)});
    if (i == 1) s->setFilters({rt::make<BlurFilter>(6, 6, 2)});
    // The first three rows are the same weights, so red, green and blue all get one grey value,
    // and the last row keeps alpha. The fill 0xE04040 gives 0.3 * 224 + 0.6 * 64 + 0.1 * 64 = 112.
    if (i == 2) s->setFilters({rt::make<ColorMatrixFilter>(std::vector<double>{0.3, 0.6, 0.1, 0, 0, 0.3, 0.6, 0.1, 0, 0, 0.3, 0.6, 0.1, 0, 0, 0, 0, 0, 1, 0})});
    filtered.push_back(s);
    root->addChild(s);
  }

  // 8. Modes that read what lies beneath (difference, overlay, hard light over
  // the checker), strokes with each joint and cap, and a ramp mixed as colour
  // values (top) and as light (bottom).
  const BlendMode reading[] = {BlendMode::DIFFERENCE, BlendMode::OVERLAY, BlendMode::HARDLIGHT};
  for (int i = 0; i < 3; ++i) {
    auto under = rt::make<Bitmap>(tex);
    under->x = 30 + i * 80;
    under->y = 462;
    // The checker goes in before the shape over it, because these modes combine with what is
    // already drawn there.
    root->addChild(under);
    auto over = rt::make<Shape>();
    auto om = rt::make<Matrix>();
    om->createGradientBox(64, 64, 0, 0, 0);
    over->graphics().beginGradientFill(GradientType::LINEAR, {0x000000, 0xFF8020, 0xFFFFFF}, {1, 1, 1}, {0, 128, 255}, om);
    over->graphics().drawRect(0, 0, 64, 64);
    over->x = under->x;
    over->y = under->y;
    over->blendMode = reading[i];
    root->addChild(over);
  }
  auto strokes = rt::make<Shape>();
  const JointStyle joints[] = {JointStyle::MITER, JointStyle::ROUND, JointStyle::BEVEL};
  const CapsStyle caps[] = {CapsStyle::NONE, CapsStyle::ROUND, CapsStyle::SQUARE};
  for (int i = 0; i < 3; ++i) {
    // Each pass sets a new style before moveTo, so the three strokes pair up as miter with no cap,
    // round with round, and bevel with square.
    strokes->graphics().lineStyle(9, 0xF0E060, 1, false, LineScaleMode::NORMAL, caps[i], joints[i]);
    double x = 290 + i * 60;
    strokes->graphics().moveTo(x, 520);
    strokes->graphics().lineTo(x + 20, 470);
    strokes->graphics().lineTo(x + 40, 520);
  }
  root->addChild(strokes);
  auto ramps = rt::make<Shape>();
  auto rm = rt::make<Matrix>();
  rm->createGradientBox(150, 30, 0, 480, 462);
  ramps->graphics().beginGradientFill(GradientType::LINEAR, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, rm);
  ramps->graphics().drawRect(480, 462, 150, 30);
  // The matrix of the upper ramp serves here too: the gradient is not rotated, so its colour
  // depends on x alone and the lower y makes no difference.
  ramps->graphics().beginGradientFill(GradientType::LINEAR, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, rm,
                                      SpreadMethod::PAD, InterpolationMethod::LINEAR_RGB);
  ramps->graphics().drawRect(480, 496, 150, 30);
  root->addChild(ramps);

  // 7. Input: a cursor that follows the pointer, pads that light on keys and clicks.
  auto pads = rt::make<Sprite>();
  pads->x = 660;
  pads->y = 350;
  root->addChild(pads);
  std::vector<rt::Ref<Shape>> keyPads;
  for (int i = 0; i < 4; ++i) {
    auto p = rt::make<Shape>();
    p->graphics().beginFill(0x404060);
    p->graphics().drawRoundRect(0, 0, 56, 56, 12);
    p->x = i * 66;
    keyPads.push_back(p);
    pads->addChild(p);
  }
  auto button = rt::make<Sprite>();
  button->graphics().beginFill(0x60A060);
  button->graphics().drawRoundRect(0, 0, 250, 50, 16);
  button->y = 80;
  pads->addChild(button);
  auto cursor = rt::make<Shape>();
  cursor->graphics().lineStyle(2, 0xFFFFFF, 1);
  cursor->graphics().moveTo(-8, 0);
  cursor->graphics().lineTo(8, 0);
  cursor->graphics().moveTo(0, -8);
  cursor->graphics().lineTo(0, 8);
  cursor->x = 800;
  cursor->y = 480;
  root->addChild(cursor);
  auto light = [&](int32_t keyCode) {
    // The arrow keys left, down, up and right pick pads 0 to 3. Any other key gives -1 and lights
    // nothing.
    int i = keyCode == 37 ? 0 : keyCode == 40 ? 1 : keyCode == 38 ? 2 : keyCode == 39 ? 3 : -1;
    if (i >= 0) keyPads[size_t(i)]->set_colorTransform(rt::make<ColorTransform>(1, 1, 1, 1, 150, 120, 0, 0));
  };
  stage->on(KeyboardEvent::KEY_DOWN, [&](Event& e) {
    // The cast relies on KEY_DOWN being sent with a KeyboardEvent; the handler gets only the base
    // type.
    auto& k = static_cast<KeyboardEvent&>(e);
    if (k.keyCode == 27) Lib::application()->quit();
    light(k.keyCode);
  });
  stage->on(KeyboardEvent::KEY_UP, [&](Event&) {
    // Releasing any key clears all four pads, including the one lit at the start.
    for (auto& p : keyPads) p->set_colorTransform(nullptr);
  });
  stage->on(MouseEvent::MOUSE_MOVE, [&](Event& e) {
    auto& m = static_cast<MouseEvent&>(e);
    // The cursor is a direct child of root, which this demo never moves, so stage coordinates can
    // be used as its position unchanged.
    cursor->x = m.stageX;
    cursor->y = m.stageY;
  });
  button->on(MouseEvent::MOUSE_OVER, [&](Event&) { button->alpha = 0.7; });
  button->on(MouseEvent::MOUSE_OUT, [&](Event&) { button->alpha = 1; });
  button->on(MouseEvent::MOUSE_DOWN, [&](Event&) { button->set_colorTransform(rt::make<ColorTransform>(0.5, 1.2, 0.5)); });
  button->on(MouseEvent::MOUSE_UP, [&](Event&) { button->set_colorTransform(nullptr); });
  stage->on(MouseEvent::MOUSE_WHEEL, [&](Event& e) { big->x -= static_cast<MouseEvent&>(e).delta * 8; });
  light(38);  // one pad lit, so that a still picture shows the effect

  // The per-frame work: the quad batch is redrawn with the time, the mesh turns.
  int frame = 0;
  stage->on(Event::ENTER_FRAME, [&](Event&) {
    // Time comes from a frame count, not a clock, so a given frame shows the same picture however
    // fast the machine is.
    double t = frame++ / 60.0;
    auto& q = quads->graphics();
    // Both the drawing and the transform list are emptied first; otherwise every frame would add
    // another 400 quads to those before.
    q.clear();
    tfs->data.clear();
    std::vector<double> alphas;
    for (int i = 0; i < 400; ++i) {
      double a = t * 0.8 + i * 0.11, r = 40 + (i % 40) * 2.2;
      double s = 0.5 + 0.4 * std::sin(i * 0.7 + t);
      // Six numbers for each quad: a 2 by 2 matrix that turns by a and scales by s, then the
      // position on an ellipse round (400, 100). For i = 0 at t = 0 that is 0.5, 0, 0, 0.5, 452,
      // 100.
      tfs->data.insert(tfs->data.end(), {s * std::cos(a), s * std::sin(a), -s * std::sin(a), s * std::cos(a),
                                         400 + std::cos(a) * r * 1.3, 100 + std::sin(a) * r * 0.9});
      // alpha is a vertex attribute in the shader, so each quad needs its value four times, once
      // for each corner. The values run from 0.35 to 1 as i % 7 goes from 0 to 6.
      for (int k = 0; k < 4; ++k) alphas.push_back(0.35 + 0.65 * ((i % 7) / 6.0));
    }
    wave->setFloats("uTime", {t});
    wave->setFloats("uTint", {1.0, 0.3, 0.6});
    wave->setFloats("alpha", alphas);
    q.beginShaderFill(wave);
    q.drawQuads(rects.get(), idx.get(), tfs.get());
    mesh->rotation = t * 40;
    // Child 0 is the enlarged checker. Its y stays between -70 and -10, so the 256-pixel picture
    // covers the full height of the window at all times.
    viewport->getChildAt(0)->y = -40 - 30 * std::sin(t);
  });

  auto* app = Lib::application();
  if (shot.empty()) return app->exec();
  app->runFrames(shotFrames);
  auto img = stage->capture();
  // The null test comes first, so savePNG is called only on a picture that exists.
  if (!img || !img->savePNG(shot)) {
    std::fprintf(stderr, "could not write %s\n", shot.c_str());
    return 1;
  }
  std::printf("wrote %s (%dx%d)\n", shot.c_str(), img->width, img->height);
  return 0;
}
