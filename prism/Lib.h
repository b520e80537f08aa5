// Lib: the display layer's entry points.
//
//   keel::Application app;                       // or an existing one
//   prism::Stage* stage = prism::Lib::init({.title = "Game", .width = 1280, .height = 720});
//   prism::Lib::current()->addChild(...);
//   app.exec();          // or app.runFrames(n) to step frames headless
//
// Without a display, init still gives a stage of the asked size (drawing does
// nothing); `Lib::hasDisplay()` tells the two apart.
#pragma once

#include <cstdint>

#include "keel/Application.h"
#include "prism/display/Sprite.h"
#include "prism/display/Stage.h"
#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API Lib {
  RT_STATIC_CLASS(Lib)
 public:
  static Stage* init(const keel::WindowAttributes& attrs = {});
  // Tears the stage and window down (tests call it between cases).
  static void shutdown();
  // Milliseconds since the program started.
  static int32_t getTimer();
  static rt::Ref<MovieClip> current();
  static Stage* stage();
  static bool hasDisplay();
  static keel::Application* application();
};

}  // namespace prism
