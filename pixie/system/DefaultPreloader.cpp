/*
 * Runs a preloader's life as a chain of one-shot listeners. Reaching the stage calls onInit and a
 * zero onUpdate, and only then are progress and completion listened for, so neither hook sees real
 * progress before setup is done. Completion drops both listeners and ends in the virtual onLoaded,
 * which a subclass can override to put off the "unload" dispatch.
 */
#include "pixie/system/DefaultPreloader.h"

#include "prism/events/Event.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace pixie {

DefaultPreloader::DefaultPreloader() {
  added_ = on(prism::Event::ADDED_TO_STAGE, [this](prism::Event& e) { onAddedToStage(e); });
}

void DefaultPreloader::onAddedToStage(prism::Event&) {
  // Removed first, so being put on the stage again does not run the setup twice.
  removeEventListener(prism::Event::ADDED_TO_STAGE, added_);
  onInit();
  onUpdate(0, 0);
  progress_ = on("progress", [this](prism::Event& e) { onProgress(e); });
  complete_ = on(prism::Event::COMPLETE, [this](prism::Event& e) { onComplete(e); });
}

void DefaultPreloader::onProgress(prism::Event& e) {
  rt::Value ev(static_cast<rt::Object*>(&e));
  rt::Borrow keep(e);
  // The byte counts are read by property name, so the handler does not depend on a particular
  // event class.
  onUpdate(rt::reflect::getProperty(ev, "bytesLoaded").toInt(), rt::reflect::getProperty(ev, "bytesTotal").toInt());
}

void DefaultPreloader::onComplete(prism::Event& e) {
  // The default action is cancelled because the hand-over is signalled by "unload" instead.
  e.preventDefault();
  removeEventListener("progress", progress_);
  removeEventListener(prism::Event::COMPLETE, complete_);
  onLoaded();
}

void DefaultPreloader::onLoaded() { dispatch("unload"); }

}  // namespace pixie

using pixie::DefaultPreloader;

namespace {
// The event a handler called by name was given, or a plain one of no kind.
rt::Ref<prism::Event> pxEvent(rt::Ref<prism::Event> e) { return e ? e : rt::make<prism::Event>(""); }
}  // namespace

RT_REFLECT(DefaultPreloader, "pixie.system.DefaultPreloader") {
  c.method("onInit", &DefaultPreloader::onInit)
      .method("onAddedToStage", [](DefaultPreloader& p, rt::Ref<prism::Event> e) { p.onAddedToStage(*pxEvent(e)); },
              {rt::Value()})
      .method("onProgress", [](DefaultPreloader& p, rt::Ref<prism::Event> e) { p.onProgress(*pxEvent(e)); },
              {rt::Value()})
      .method("onComplete", [](DefaultPreloader& p, rt::Ref<prism::Event> e) { p.onComplete(*pxEvent(e)); },
              {rt::Value()})
      .method("onLoaded", &DefaultPreloader::onLoaded)
      .method("onUpdate", &DefaultPreloader::onUpdate)
      .constructor<>();
}
