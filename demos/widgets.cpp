// The widget kit at work: the gallery screen of every widget, printing each
// callback and widget event as it happens.
//
//   demo_widgets                      run in a window until closed
//   demo_widgets --frames 60 --shot out.png
//                                     run 60 frames on a fixed 60 Hz clock,
//                                     then save what the last one shows
//   ... --open                        with the drop-down's list open
#include <cstdio>
#include <cstring>
#include <string>

#include "WidgetGallery.h"
#include "keel/Application.h"
#include "keel/Image.h"
#include "pixie/PxGame.h"
#include "pixie/input/mouse/PxMouse.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/Runtime.h"

using namespace pixie;

int main(int argc, char** argv) {
  rt::Runtime::init();
  int frames = -1;
  std::string shot;
  bool open = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) shot = argv[++i];
    else if (!std::strcmp(argv[i], "--open")) open = true;
  }
  keel::WindowAttributes attrs;
  attrs.title = "Pixie widget kit";
  attrs.width = gallery::WidgetGallery::WIDTH;
  attrs.height = gallery::WidgetGallery::HEIGHT;
  prism::Stage* stage = prism::Lib::init(attrs);
  auto game = rt::make<PxGame>(
      attrs.width, attrs.height,
      InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<gallery::WidgetGallery>()); }), 60, 60, true);
  int32_t clock = 0;
  if (frames >= 0) game->getTimer = [&clock] { return clock; };
  prism::Lib::current()->addChild(game);

  keel::Application* app = prism::Lib::application();
  if (frames < 0) return app->exec();
  for (int i = 0; i < frames && app->step(); ++i) {
    clock += 17;
    if (i == 1 && !shot.empty() && PxG::mouse) PxG::mouse->set_visible(false);  // the picture shows no cursor
    auto* g = PxG::get_state() ? PxG::get_state()->as<gallery::WidgetGallery>() : nullptr;
    if (i == 1 && open && g) {
      g->menu->set_dropped(true);
      g->menu->set_scroll(20);
      g->field->set_text("Typed text");
      g->stepper->set_value(7.5);
      g->underList->set_checked(true);
    }
  }
  if (!shot.empty()) {
    rt::Ref<keel::Image> image = stage->capture();
    if (!image || !image->savePNG(shot)) {
      std::fprintf(stderr, "no picture: %s\n", prism::Lib::hasDisplay() ? "capture failed" : "no display");
      return 1;
    }
    std::printf("saved %s (%dx%d)\n", shot.c_str(), image->width, image->height);
  }
  return 0;
}
