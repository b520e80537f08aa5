// Process entry: the runtime and every class by name, then the application
// inside a catch-all, working in the game folder (the executable's). An error
// that escapes set-up is shown in a message box titled "Error" (with no
// window under it when none opened yet) and ends the process with -1; once
// the game runs, the crash report takes over (Main).
#include <cstdio>
#include <exception>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "keel/Application.h"
#include "keel/CommandLine.h"
#include "keel/Window.h"
#include "prism/Lib.h"
#include "runtime/Runtime.h"
#include "source/ALSoftConfig.h"
#include "source/ApplicationMain.h"
#include "source/GameClasses.h"
#include "source/Main.h"
#include "source/ManifestResources.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Blocks of 1 MiB and more (decoded images, their textures on a software
  // driver, sound buffers) get pages of their own, given back the moment they
  // are freed: left to the heap they leave holes that stay resident, and
  // each song would add its own.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  keel::CommandLine::set(argc, argv);
  if (keel::CommandLine::help(keel::CommandLine::arguments())) {
    std::fputs(keel::CommandLine::usage().c_str(), stdout);
    return 0;
  }
  game::ALSoftConfig::init();
  try {
    rt::Runtime::init();
    game::GameClasses::registerAll();
    game::ManifestResources::enterApplicationDirectory();
    return game::ApplicationMain::main();
  } catch (const std::exception& e) {
    game::Main::handleUncaught(e);
    keel::Application* app = prism::Lib::application();
    keel::Window::messageBox(e.what(), "Error", app ? app->window() : nullptr);
    return -1;
  }
}
