// PxButtonEvent: one event of a button (up, down, over or out): a callback
// and a sound, both optional. Firing calls the callback, then plays the
// sound from its start.
#pragma once

#include "pixie/sound/PxSound.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxButtonEvent : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxButtonEvent, rt::Object)

 public:
  explicit PxButtonEvent(rt::Ref<rt::Function> callback = nullptr, rt::Ref<PxSound> sound = nullptr)
      : callback(std::move(callback)), sound(std::move(sound)) {}

  rt::Ref<rt::Function> callback;
  rt::Ref<PxSound> sound;

  void fire();
  void destroy() override;
};

}  // namespace pixie
