#include "pixie/ui/PxButtonEvent.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

void PxButtonEvent::fire() {
  // Held for the call: a callback that destroys its button clears the field it runs from.
  if (rt::Ref<rt::Function> held = callback) (*held)();
  if (sound) sound->play(true);
}

void PxButtonEvent::destroy() {
  callback = nullptr;
  if (sound) sound->destroy();
  sound = nullptr;
}

}  // namespace pixie

using pixie::PxButtonEvent;

RT_REFLECT(PxButtonEvent, "pixie.ui._PxButton.PxButtonEvent") {
  c.field("callback", &PxButtonEvent::callback)
      .field("sound", &PxButtonEvent::sound)
      .method("fire", &PxButtonEvent::fire)
      .method("destroy", &PxButtonEvent::destroy)
      .constructor<rt::Ref<rt::Function>, rt::Ref<pixie::PxSound>>({rt::Value(), rt::Value()});
}
