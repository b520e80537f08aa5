// Program entry: starts the runtime, opens the game window and runs the
// engine inside a catch-all. An error that escapes is shown in a message box
// titled "Error" and the process exits with -1.
//
// The game's own screens are not here yet: until the title screen exists the
// engine starts on an empty first state.
#include <cstdio>
#include <exception>

#include "keel/Application.h"
#include "keel/Window.h"
#include "keel/audio/AudioDevice.h"
#include "pixie/PixieClasses.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "prism/Lib.h"
#include "runtime/Runtime.h"

namespace {

class FirstState : public pixie::PxState {
 public:
  void create() override { set_bgColor(int32_t(0xFF000000)); }
};

}  // namespace

int main() {
  try {
    rt::Runtime::init();
    // Every engine class by name, for scripts and data files.
    pixie::PixieClasses::registerAll();
    // The audio layer reads its settings beside the program.
    keel::AudioDevice::useConfigBesideExecutable();
    keel::WindowAttributes attrs;
    attrs.title = "Bravioland: Gloomtale";
    attrs.width = 1280;
    attrs.height = 720;
    attrs.resizable = true;
    attrs.frameRate = 60;
    attrs.vsync = false;
    prism::Lib::init(attrs);
    auto game = rt::make<pixie::PxGame>(
        1280, 720, pixie::InitialState::fromMaker([] { return rt::Ref<pixie::PxState>(rt::make<FirstState>()); }), 60,
        60, true);
    prism::Lib::current()->addChild(game);
    return prism::Lib::application()->exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    if (keel::Application* app = prism::Lib::application())
      if (keel::Window* w = app->window()) w->alert(e.what(), "Error");
    return -1;
  }
}
