/*
 * Keeps one stage and one root clip for the whole program in file-level references. init creates
 * the stage once, and later calls return it and ignore their attributes. current may run before
 * init, which then adopts that root, while shutdown clears both so that the next init starts with
 * new ones.
 */
#include "prism/Lib.h"

#include <chrono>

#include "runtime/ClassBuilder.h"

namespace prism {

RT_STATIC_REFLECT(Lib, "prism.Lib") {
  c.staticMethod("getTimer", &Lib::getTimer)
      .staticProperty("current", &Lib::current, nullptr)
      .staticProperty("application", [] { return rt::Ref<keel::Application>(Lib::application()); }, nullptr);
}

namespace {
const auto gStart = std::chrono::steady_clock::now();
// Set only when init found no current application; an existing one is used without being held
// here.
rt::Ref<keel::Application> gOwnApp;
rt::Ref<Stage> gStage;
rt::Ref<MovieClip> gCurrent;
}  // namespace

Stage* Lib::init(const keel::WindowAttributes& attrs) {
  if (gStage) return gStage.get();
  keel::Application* app = keel::Application::current();
  if (!app) {
    gOwnApp = rt::make<keel::Application>();
    app = gOwnApp.get();
  }
  keel::Window* w = app->createWindow(attrs);
  gStage = rt::make<Stage>(w, attrs.width, attrs.height);
  if (!gCurrent) gCurrent = rt::make<MovieClip>();  // the root handed out before init stays the root
  gStage->addChild(gCurrent);
  return gStage.get();
}

void Lib::shutdown() {
  if (gStage) {
    gStage->removeChildren();
    gStage->releaseTargets();
  }
  gCurrent = nullptr;
  gStage = nullptr;
  gOwnApp = nullptr;
}

int32_t Lib::getTimer() {
  return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count());
}

rt::Ref<MovieClip> Lib::current() {
  if (!gCurrent) gCurrent = rt::make<MovieClip>();  // before init: an unattached root
  return gCurrent;
}

// A plain pointer, null before init and after shutdown; callers must not keep it across shutdown.
Stage* Lib::stage() { return gStage.get(); }
bool Lib::hasDisplay() { return gStage && (gStage->context3D || gStage->cpuFrame()); }
keel::Application* Lib::application() { return keel::Application::current(); }

}  // namespace prism
