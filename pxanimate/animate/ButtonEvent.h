// ButtonEvent: what a button symbol does on a click or a release: a
// callback, then a sound played from its start.
#pragma once

#include "pixie/sound/PxSound.h"
#include "runtime/Function.h"

namespace pxanimate {

class PX_PXANIMATE_API ButtonEvent : public rt::Object {
  RT_CLASS(ButtonEvent, rt::Object)

 public:
  explicit ButtonEvent(rt::Ref<rt::Function> callback = nullptr, rt::Ref<pixie::PxSound> sound = nullptr)
      : callback(std::move(callback)), sound(std::move(sound)) {}

  rt::Ref<rt::Function> callback;
  rt::Ref<pixie::PxSound> sound;

  void fire();
  void destroy();
};

}  // namespace pxanimate
