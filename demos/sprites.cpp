// Sprites through two cameras: a left camera with spinning, scaling,
// flipping, tinted and blended sprites, and a right camera zoomed in that
// follows a wandering block and flashes and shakes every two seconds.
// `--shot file.png [frames]` writes one frame and exits.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "keel/Image.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"
#include "prism/events/Event.h"
#include "runtime/Runtime.h"

using namespace pixie;

// Drives two cameras and their sprites by hand, with no game object or state: the frame handler
// does the updating, clearing, drawing and rendering that each frame needs, in that order.
int main(int argc, char** argv) {
  rt::Runtime::init();
  std::string shot;
  int shotFrames = 30;
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
      shot = argv[++i];
      if (i + 1 < argc) shotFrames = std::atoi(argv[++i]);
    }
  keel::WindowAttributes attrs;
  attrs.title = "Pixie sprites demo";
  attrs.width = 640;
  attrs.height = 360;
  prism::Stage* stage = prism::Lib::init(attrs);
  if (!prism::Lib::hasDisplay()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  PxG::renderTile = true;
  PxG::renderBlit = false;
  // No game object exists to set the size, so it is given here, before the cameras are made.
  PxG::width = 640;
  PxG::height = 360;
  auto left = rt::make<PxCamera>(0, 0, 320, 360);
  auto right = rt::make<PxCamera>(320, 0, 320, 360);
  right->set_zoom(2);
  left->bgColor = int32_t(0xFF101830);
  right->bgColor = int32_t(0xFF183018);
  PxG::camera = left;
  // Adding a camera's flashSprite to the stage is what puts its view in the window.
  stage->addChild(left->flashSprite);
  stage->addChild(right->flashSprite);
  auto onLeft = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(left)});
  auto onRight = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(right)});

  // A sheet of four 32 × 32 frames in four colours.
  auto sheet = rt::make<prism::BitmapData>(128, 32, true, 0xFFFF4040);
  const uint32_t colours[] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0xFFFFFF40};
  for (int i = 1; i < 4; ++i) {
    auto r = rt::make<prism::Rectangle>(i * 32, 0, 32, 32);
    sheet->fillRect(r.get(), colours[i]);
  }
  auto frames = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(0), rt::Value(1), rt::Value(2), rt::Value(3)});
  std::vector<rt::Ref<PxSprite>> sprites;
  for (int i = 0; i < 24; ++i) {
    auto s = rt::make<PxSprite>(20 + (i % 6) * 48, 20 + (i / 6) * 80);
    // Cutting the 128-pixel sheet into tiles 32 wide gives frames 0 to 3, the numbers the
    // animation lists.
    s->loadGraphic(rt::Value(sheet), true, 32, 32);
    // Rates of 4 to 8 frames a second keep neighbouring sprites out of step.
    s->animation->add("cycle", frames, 4 + i % 5);
    s->animation->play(std::string("cycle"));
    s->set_cameras(onLeft);
    // The remainder of i by 4 gives each sprite one treatment: 0 is left plain, 1 is flipped, 2
    // tinted, 3 blended.
    if (i % 4 == 1) s->set_flipX(true);
    if (i % 4 == 2) s->set_color(0x80C0FF);
    if (i % 4 == 3) s->set_blend(prism::BlendMode::ADD);
    sprites.push_back(s);
  }
  auto block = rt::make<PxSprite>(400, 300);
  block->makeGraphic(24, 24, int32_t(0xFFFFFFFF));
  block->set_cameras(onRight);
  right->follow(block, nullptr, 0.1);

  double t = 0, nextFx = 2;
  stage->on(prism::Event::ENTER_FRAME, [&](prism::Event&) {
    const double dt = 1.0 / 60;
    t += dt;
    for (size_t i = 0; i < sprites.size(); ++i) {
      // Every third sprite stays upright; the others turn at 60 or 120 degrees a second.
      sprites[i]->set_angle(t * 60 * (i % 3));
      sprites[i]->scale->set(1 + 0.3 * std::sin(t + i), 1 + 0.3 * std::sin(t + i));
      // Nothing else updates these sprites, so without this call their animations would stand
      // still.
      sprites[i]->update(dt);
    }
    block->setPosition(400 + 150 * std::cos(t * 0.7), 300 + 80 * std::sin(t * 1.1));
    // The flash goes to the right camera and the shake to the left. Moving the threshold on by 2,
    // not resetting t, keeps the beat even when a frame passes it slightly late.
    if (t > nextFx) {
      right->flash(int32_t(0xFFFFFFFF), 0.5);
      left->shake(0.01, 0.3);
      nextFx += 2;
    }
    for (auto* c : {left.get(), right.get()}) c->update(dt);
    // Reset each frame, so the number printed at the end is that of the last frame alone.
    PxDrawBaseItem::drawCalls = 0;
    for (auto* c : {left.get(), right.get()}) {
      // Last frame's queue and canvas are emptied before anything is drawn, or the old sprites
      // would pile up under the new ones.
      c->clearDrawStack();
      c->canvas->graphics().clear();
      // The mask drops the alpha byte from the colour, since opacity is passed separately as 1.0.
      c->fill(c->bgColor & 0xFFFFFF, false, 1.0);
    }
    for (auto& s : sprites) s->draw();
    block->draw();
    // Rendering waits until every sprite has been drawn to its camera. The effects come in a loop
    // of their own afterwards, so a flash lies over the sprites.
    for (auto* c : {left.get(), right.get()}) c->render();
    for (auto* c : {left.get(), right.get()}) c->drawFX();
  });

  auto* app = prism::Lib::application();
  if (shot.empty()) return app->exec();
  app->runFrames(shotFrames);
  auto img = stage->capture();
  if (!img || !img->savePNG(shot)) return 1;
  std::printf("wrote %s, %d draw calls per frame\n", shot.c_str(), PxDrawBaseItem::drawCalls);
  return 0;
}
