#include "pixie/PxG.h"

#include "pixie/PxCamera.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/VCRFrontEnd.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

bool PxG::autoPause = true;
bool PxG::fixedTimestep = true;
double PxG::timeScale = 1.0;
double PxG::animationTimeScale = 1.0;
int32_t PxG::worldDivisions = 6;
double PxG::elapsed = 0;
double PxG::maxElapsed = 0.1;
int32_t PxG::initialWidth = 0;
int32_t PxG::initialHeight = 0;
int32_t PxG::width = 0;
int32_t PxG::height = 0;
PxGame* PxG::game = nullptr;

rt::Ref<LogFrontEnd> PxG::log = rt::make<LogFrontEnd>();
rt::Ref<SignalFrontEnd> PxG::signals = rt::make<SignalFrontEnd>();
rt::Ref<PluginFrontEnd> PxG::plugins;
rt::Ref<VCRFrontEnd> PxG::vcr;
rt::Ref<PxCamera> PxG::camera;

void PxG::warn(const std::string& message) { log->warn(message); }
void PxG::error(const std::string& message) { log->error(message); }

}  // namespace pixie

using pixie::PxG;

RT_STATIC_REFLECT(PxG, "pixie.PxG") {
  c.staticField("autoPause", &PxG::autoPause)
      .staticField("fixedTimestep", &PxG::fixedTimestep)
      .staticField("timeScale", &PxG::timeScale)
      .staticField("animationTimeScale", &PxG::animationTimeScale)
      .staticField("worldDivisions", &PxG::worldDivisions)
      .staticField("elapsed", &PxG::elapsed)
      .staticField("maxElapsed", &PxG::maxElapsed)
      .staticField("initialWidth", &PxG::initialWidth)
      .staticField("initialHeight", &PxG::initialHeight)
      .staticField("width", &PxG::width)
      .staticField("height", &PxG::height)
      .staticField("log", &PxG::log)
      .staticField("signals", &PxG::signals)
      .staticField("plugins", &PxG::plugins)
      .staticField("vcr", &PxG::vcr)
      .staticField("camera", &PxG::camera);
}
