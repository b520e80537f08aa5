/*
 * Runs and releases a button's callback and its sound; either may be null and is then skipped.
 */
#include "pxanimate/animate/ButtonEvent.h"

#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(ButtonEvent, "pxanimate.animate.ButtonEvent") {
  c.field("callback", &ButtonEvent::callback)
      .field("sound", &ButtonEvent::sound)
      .method("fire", &ButtonEvent::fire)
      .method("destroy", &ButtonEvent::destroy)
      .constructor<rt::Ref<rt::Function>, rt::Ref<pixie::PxSound>>({rt::Value(), rt::Value()});
}

void ButtonEvent::fire() {
  // The temporary reference keeps the function alive when the callback itself clears or replaces
  // this field.
  if (callback) rt::Ref<rt::Function>(callback)->call({});
  if (sound) sound->play(true);
}

void ButtonEvent::destroy() {
  callback = nullptr;
  if (sound) sound->destroy();
  sound = nullptr;
}

}  // namespace pxanimate
