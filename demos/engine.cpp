// The engine core at work: a game object runs a state of bouncing boxes that
// collide with each other and with the walls through PxG.collide, opens a
// dimming substate over it now and then, and switches to a second state.
//
//   demo_engine                      run in a window until closed
//   demo_engine --frames 200 --shot out.png
//                                    run 200 frames on a fixed 60 Hz clock and
//                                    save what the last one shows
//   demo_engine --splash ...         play the engine's intro splash first
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "keel/Application.h"
#include "keel/Image.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxObject.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Runtime.h"

using namespace pixie;

namespace {

// A filled rectangle drawn into every camera it belongs to.
class Box : public PxObject {
 public:
  Box(double x, double y, double w, double h, int32_t color) : PxObject(x, y, w, h), color(color) {}
  int32_t color;
  // Paints straight into each camera instead of going through the base class's draw. A null camera
  // list ends the loop before it is read, and an entry that is not a PxCamera is skipped.
  void draw() override {
    rt::Ref<rt::Array> cams = get_cameras();
    for (size_t i = 0; cams && i < cams->items.size(); ++i)
      if (PxCamera* cam = cams->items[i].objectAs<PxCamera>()) cam->fillWorldRect(x, y, width, height, color);
  }
};

// A panel that closes itself on its 50th update, without any input.
class PauseSub : public PxSubState {
 public:
  PauseSub() : PxSubState(int32_t(0x99000000)) {}
  int steps = 0;
  void create() override {
    auto panel = rt::make<Box>(0, 0, 220, 90, 0xE8E0C0);
    // Must come before the bar is made, since the bar takes its place from the panel's final x and
    // y. Offsets of 20 and 35 centre a 180 by 20 bar in the 220 by 90 panel.
    panel->screenCenter();
    add(panel);
    add(rt::make<Box>(panel->x + 20, panel->y + 35, 180, 20, 0x3641FF));
  }
  void update(double elapsed) override {
    PxSubState::update(elapsed);
    if (++steps == 50) close();
  }
};

class GridState : public PxState {
 public:
  void create() override {
    set_bgColor(int32_t(0xFF1E1E1E));
    // Boxes of 50 at a pitch of 70 leave gaps of 20, and the parity of i + j alternates the two
    // colours.
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 4; ++j) add(rt::make<Box>(40 + i * 70, 60 + j * 70, 50, 50, (i + j) % 2 ? 0x00B922 : 0xF5274E));
  }
};

// Steps are counted in this state's own updates, and that count alone decides when the substate
// opens and when the next state takes over.
class BounceState : public PxState {
 public:
  rt::Ref<PxTypedGroup> boxes = rt::make<PxTypedGroup>();
  rt::Ref<PxTypedGroup> walls = rt::make<PxTypedGroup>();
  int steps = 0;

  void create() override {
    PxG::random->set_initialSeed(7);  // the same boxes on every run
    set_bgColor(int32_t(0xFF203048));
    double w = PxG::width, h = PxG::height;
    // One wall 8 pixels thick along each edge, as x, y, width, height. Only the first entry names
    // its type; the bare brace lists after it are read as that same array.
    for (auto [x, y, ww, hh] : {std::array<double, 4>{0, 0, w, 8}, {0, h - 8, w, 8}, {0, 0, 8, h}, {w - 8, 0, 8, h}}) {
      auto wall = rt::make<Box>(x, y, ww, hh, 0x6A7A90);
      // A hit then moves the box and leaves the wall in place.
      wall->immovable = true;
      walls->add(wall);
    }
    const int32_t colors[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    for (int i = 0; i < 40; ++i) {
      double size = PxG::random->float_(10, 26);
      // Boxes start clear of the walls: the least x is 20, and the greatest right edge is w - 50 +
      // 26 = w - 24, short of the wall at w - 8.
      auto box = rt::make<Box>(PxG::random->float_(20, w - 50), PxG::random->float_(20, h - 50), size, size, colors[i % 5]);
      box->velocity->set(PxG::random->float_(-160, 160), PxG::random->float_(-160, 160));
      // Full elasticity, so a box bounces off a wall without losing speed.
      box->elasticity = 1;
      boxes->add(box);
    }
    add(walls);
    add(boxes);
  }

  void update(double elapsed) override {
    // The base update runs first so that the boxes have moved before the overlaps are resolved
    // below.
    PxState::update(elapsed);
    PxG::collide(boxes.get(), walls.get());
    // With a single group given, its members are tested against each other.
    PxG::collide(boxes.get());
    ++steps;
    // True at steps 100 and 250, and again every 150 after that.
    if (steps % 150 == 100) openSubState(rt::make<PauseSub>());
    if (steps == 400) PxG::switchState(NextState::fromMaker([] { return rt::Ref<PxState>(rt::make<GridState>()); }));
  }
};

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  // A negative count stands for no limit and selects the windowed run.
  int frames = -1;
  std::string shot;
  bool splash = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) shot = argv[++i];
    else if (!std::strcmp(argv[i], "--splash")) splash = true;
  }
  keel::WindowAttributes attrs;
  attrs.title = "Pixie engine demo";
  attrs.width = 640;
  attrs.height = 360;
  prism::Stage* stage = prism::Lib::init(attrs);
  auto game = rt::make<PxGame>(640, 360, InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<BounceState>()); }),
                               60, 60, !splash);
  int32_t clock = 0;
  // Replaces the game's timer with a counter that only the loop below advances, so the run doesn't
  // depend on the speed of the machine. The lambda refers to a local of main, which outlives the
  // loop.
  if (frames >= 0) game->getTimer = [&clock] { return clock; };
  prism::Lib::current()->addChild(game);

  keel::Application* app = prism::Lib::application();
  // The windowed run returns here, so --shot has an effect only together with --frames.
  if (frames < 0) return app->exec();
  // 17 ms is a 60 Hz frame of 16.67 ms rounded up; 200 frames make 3400 ms. A step that returns
  // false ends the run early, and the picture is still taken.
  for (int i = 0; i < frames && app->step(); ++i) clock += 17;
  if (!shot.empty()) {
    rt::Ref<keel::Image> image = stage->capture();
    if (!image || !image->savePNG(shot)) {
      std::fprintf(stderr, "no picture: %s\n", prism::Lib::hasDisplay() ? "capture failed" : "no display");
      return 1;
    }
    std::printf("saved %s (%dx%d), state %s\n", shot.c_str(), image->width, image->height,
                PxG::get_state() ? PxG::get_state()->classInfo().name.c_str() : "none");
  }
  return 0;
}
