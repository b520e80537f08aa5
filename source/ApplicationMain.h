// ApplicationMain: the start of the process up to the moment `Main` takes
// over: the application meta, the one window and its GL context, the asset
// libraries handed to the preloader, and the run loop.
//
// The window is described by two records, the window attributes and the
// context attributes, filled with the game's values; a configuration record
// given to `create` overrides fields of either by name.
#pragma once

#include <cstdint>

#include "keel/Window.h"
#include "runtime/Record.h"

namespace prism {
class Stage;
}

namespace game {

class PX_GAME_API ApplicationMain {
  RT_STATIC_CLASS(ApplicationMain)

 public:
  ApplicationMain() = delete;

  // The application's named entry point.
  static constexpr const char* ENTRY_POINT = "GLMX";

  // Runs `create` with no configuration; returns the exit code.
  static int32_t main();
  // Sets everything up, runs the event loop and returns its exit code.
  static int32_t create(rt::Ref<rt::Record> config = nullptr);
  // Everything of `create` before the event loop; the stage of the new
  // window. `Main` starts on it once the preloader completes. The window
  // attributes pass the command-line parser before the window opens. With
  // `needWindow`, a window that cannot open is an error (the program's own
  // start); without, the stage is drawn nowhere (tests on no display).
  static prism::Stage* setUp(rt::Ref<rt::Record> config = nullptr, bool needWindow = false);
  static void start(prism::Stage* stage);

  static rt::Ref<rt::Record> windowAttributes();
  static rt::Ref<rt::Record> contextAttributes();
  // Copies each configuration field into the record that has a field of
  // that name (window attributes first); others are ignored.
  static void applyConfig(const rt::Record* config, rt::Record& attributes, rt::Record& context);
  // The window layer's form of the two records.
  static keel::WindowAttributes toWindowAttributes(const rt::Record& attributes, const rt::Record& context);
};

}  // namespace game
