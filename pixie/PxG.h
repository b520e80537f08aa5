// PxG: the engine's global facade. Static members only; every part of the
// program reads and calls it. `init` runs once from the game object's
// constructor, `reset` at every game reset.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Value.h"

namespace pixie {

class PxGame;
class PxCamera;
class PluginFrontEnd;
class SignalFrontEnd;
class LogFrontEnd;
class VCRFrontEnd;

class PxG {
  RT_STATIC_CLASS(PxG)

 public:
  PxG() = delete;

  static bool autoPause;
  static bool fixedTimestep;
  static double timeScale;
  static double animationTimeScale;
  static int32_t worldDivisions;
  // Seconds covered by the current step.
  static double elapsed;
  // Cap of a variable step, before the time scale.
  static double maxElapsed;

  static int32_t initialWidth;
  static int32_t initialHeight;
  // Game area size in game pixels.
  static int32_t width;
  static int32_t height;

  // The one game object; it lives until the process ends.
  static PxGame* game;

  static rt::Ref<LogFrontEnd> log;
  static rt::Ref<SignalFrontEnd> signals;
  static rt::Ref<PluginFrontEnd> plugins;
  static rt::Ref<VCRFrontEnd> vcr;
  static rt::Ref<PxCamera> camera;

  // Engine warnings and errors, each text shown once.
  static void warn(const std::string& message);
  static void error(const std::string& message);
};

}  // namespace pixie
