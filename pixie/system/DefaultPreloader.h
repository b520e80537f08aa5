// DefaultPreloader: a sprite that turns the preloader host's events into the
// hooks onInit (on the stage), onUpdate (progress) and onLoaded (complete).
#pragma once

#include <cstdint>

#include "prism/display/Sprite.h"

namespace prism {
class Event;
}

namespace pixie {

class PX_PIXIE_API DefaultPreloader : public prism::Sprite {
  RT_CLASS(DefaultPreloader, prism::Sprite)

 public:
  DefaultPreloader();

  virtual void onInit() {}
  // Dispatches "unload", after which the host starts the program.
  virtual void onLoaded();
  virtual void onUpdate(int32_t bytesLoaded, int32_t bytesTotal) {}

 private:
  void onAddedToStage(prism::Event& e);
  void onProgress(prism::Event& e);
  void onComplete(prism::Event& e);
  rt::Ref<rt::Function> added_, progress_, complete_;
};

}  // namespace pixie
