/*
 * Hosts one transition effect in a substate, chosen by the type in the data record, and forwards
 * start, status and finish callback to it. Without an effect these calls do nothing.
 */
#include "pixie/addons/transition/Transition.h"

#include "pixie/addons/transition/TransitionFade.h"
#include "pixie/addons/transition/TransitionTiles.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

Transition::Transition(rt::Ref<TransitionData> data) : PxSubState(0x00000000) {
  _effect = createEffect(std::move(data));
  if (_effect) {
    _effect->scrollFactor->set(0, 0);
    add(_effect);
  }
}

// Absent data, an absent type and an unknown name all give null; "none" throws, so callers must
// sort it out beforehand.
rt::Ref<TransitionEffect> Transition::createEffect(rt::Ref<TransitionData> data) {
  if (!data || !data->type) return nullptr;
  if (*data->type == "fade") return rt::make<TransitionFade>(data);
  if (*data->type == "tiles") return rt::make<TransitionTiles>(data);
  if (*data->type == "none") throw rt::Exception("Unexpected TransitionType: NONE");
  return nullptr;
}

void Transition::start(int32_t status) {
  if (_effect) _effect->start(status);
}

void Transition::setStatus(int32_t status) {
  if (_effect) _effect->setStatus(status);
}

std::function<void()> Transition::get_finishCallback() const {
  return _effect ? _effect->finishCallback : std::function<void()>();
}

// Without an effect the callback is not stored and null comes back, so the caller cannot expect a
// finish.
std::function<void()> Transition::set_finishCallback(std::function<void()> callback) {
  if (!_effect) return nullptr;
  _effect->finishCallback = callback;
  return callback;
}

void Transition::destroy() {
  PxSubState::destroy();
  // Must come before `_effect` is cleared, since the setter works through it. It releases the
  // callback and what that captured; on a repeated destroy, the null effect makes these steps do
  // nothing.
  set_finishCallback(nullptr);
  if (_effect) _effect->destroy();
  _effect = nullptr;
}

}  // namespace pixie

using pixie::Transition;

RT_REFLECT(Transition, "pixie.addons.transition.Transition") {
  c.field("_effect", &Transition::_effect)
      .property("finishCallback", &Transition::get_finishCallback, &Transition::set_finishCallback)
      .method("start", &Transition::start)
      .method("setStatus", &Transition::setStatus)
      .method("createEffect", &Transition::createEffect)
      .constructor<rt::Ref<pixie::TransitionData>>();
}
