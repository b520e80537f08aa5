#include "pixie/system/DefaultPreloader.h"

#include "prism/events/Event.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace pixie {

DefaultPreloader::DefaultPreloader() {
  added_ = on(prism::Event::ADDED_TO_STAGE, [this](prism::Event& e) { onAddedToStage(e); });
}

void DefaultPreloader::onAddedToStage(prism::Event&) {
  removeEventListener(prism::Event::ADDED_TO_STAGE, added_);
  onInit();
  onUpdate(0, 0);
  progress_ = on("progress", [this](prism::Event& e) { onProgress(e); });
  complete_ = on(prism::Event::COMPLETE, [this](prism::Event& e) { onComplete(e); });
}

void DefaultPreloader::onProgress(prism::Event& e) {
  rt::Value ev(static_cast<rt::Object*>(&e));
  rt::Borrow keep(e);
  onUpdate(rt::reflect::getProperty(ev, "bytesLoaded").toInt(), rt::reflect::getProperty(ev, "bytesTotal").toInt());
}

void DefaultPreloader::onComplete(prism::Event& e) {
  e.preventDefault();
  removeEventListener("progress", progress_);
  removeEventListener(prism::Event::COMPLETE, complete_);
  onLoaded();
}

void DefaultPreloader::onLoaded() { dispatch("unload"); }

}  // namespace pixie

using pixie::DefaultPreloader;

RT_REFLECT(DefaultPreloader, "pixie.system.DefaultPreloader") {
  c.method("onInit", &DefaultPreloader::onInit)
      .method("onLoaded", &DefaultPreloader::onLoaded)
      .method("onUpdate", &DefaultPreloader::onUpdate)
      .constructor<>();
}
