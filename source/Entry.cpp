// Process entry: the runtime and every class by name, then the application
// inside a catch-all. An error that escapes set-up is shown in a message box
// titled "Error" and ends the process with -1; once the game runs, the crash
// report takes over (Main).
#include <cstdio>
#include <exception>

#include "keel/Application.h"
#include "keel/Window.h"
#include "prism/Lib.h"
#include "runtime/Runtime.h"
#include "source/ALSoftConfig.h"
#include "source/ApplicationMain.h"
#include "source/GameClasses.h"
#include "source/Main.h"

int main() {
  game::ALSoftConfig::init();
  try {
    rt::Runtime::init();
    game::GameClasses::registerAll();
    return game::ApplicationMain::main();
  } catch (const std::exception& e) {
    game::Main::handleUncaught(e);
    std::fprintf(stderr, "Error: %s\n", e.what());
    if (keel::Application* app = prism::Lib::application())
      if (keel::Window* w = app->window()) w->alert(e.what(), "Error");
    return -1;
  }
}
