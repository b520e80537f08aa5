/*
 * Runs the part of a transition that its effects share: choosing the camera at the start and
 * reporting the end. `start` sets the end status, a subclass decides when its drawing is over and
 * calls `delayThenFinish`, and the timer then leads to `onFinish`. `destroy` cuts this chain
 * wherever it stands.
 */
#include "pixie/addons/transition/TransitionEffect.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/addons/transition/TransitionCameraMode.h"
#include "pixie/addons/transition/TransitionStatus.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

TransitionEffect::TransitionEffect(rt::Ref<TransitionData> data) : PxSpriteGroup(0, 0, 0), _data(std::move(data)) {
  _finalDelayTime = 0;
  finished = false;
  _started = false;
}

void TransitionEffect::start(int32_t status) {
  _started = true;
  // IN heads for FULL; any other status, not just OUT, heads for EMPTY.
  _endStatus = status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
  // Without a record the null value maps to TOP. DEFAULT has no branch below, so the group's
  // cameras are left as they are.
  const int32_t mode = TransitionCameraMode::indexOf(_data ? _data->cameraMode.get() : nullptr);
  if (mode == TransitionCameraMode::TOP) {
    // The camera on top now; cameras added later do not take the effect.
    rt::Ref<PxCamera> top = PxG::cameras && !PxG::cameras->list.empty() ? PxG::cameras->list.back() : nullptr;
    if (top) set_cameras(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(top)}));
    else set_cameras(nullptr);
  } else if (mode == TransitionCameraMode::NEW) {
    const double w = _data && _data->region ? _data->region->width : PxG::width;
    const double h = _data && _data->region ? _data->region->height : PxG::height;
    _customCamera = rt::make<PxCamera>(0, 0, int32_t(w), int32_t(h));
    _customCamera->bgColor = 0;
    if (PxG::cameras) PxG::cameras->add(_customCamera, false);
    set_cameras(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(_customCamera)}));
  }
}

void TransitionEffect::setStatus(int32_t) {}

void TransitionEffect::delayThenFinish() {
  // A second call replaces the pending finish: the delay counts anew and the earlier timer no
  // longer ends the effect.
  if (_finishTimer) _finishTimer->cancel();
  _finishTimer = rt::make<PxTimer>();
  // The timer holds its effect: one let go of before its finish (a script's)
  // was freed under the timer, which then finished it in freed memory.
  _finishTimer->start(_finalDelayTime, [self = rt::Ref<TransitionEffect>(this)](PxTimer& t) { self->onFinish(&t); });
}

void TransitionEffect::onFinish(PxTimer*) {
  finished = true;
  // The effect holds the timer and the timer's callback holds the effect; letting go here opens
  // that ring.
  _finishTimer = nullptr;
  if (finishCallback) {
    // Held and cleared first, so it runs once, and a callback that sets a new one keeps it.
    std::function<void()> held = std::move(finishCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    finishCallback = nullptr;
    held();
  }
}

// The timer is cancelled first, so no finish comes due during the teardown, and `finishCallback`
// is dropped without being run.
void TransitionEffect::destroy() {
  if (_finishTimer) _finishTimer->cancel();
  _finishTimer = nullptr;
  PxSpriteGroup::destroy();
  finishCallback = nullptr;
  if (_customCamera) {
    if (PxG::cameras) {
      auto& list = PxG::cameras->list;
      // The camera may have left the list since `start`, so it is looked up before it is removed.
      if (std::find(list.begin(), list.end(), _customCamera) != list.end()) PxG::cameras->remove(_customCamera, true);
    }
    _customCamera = nullptr;
  }
}

}  // namespace pixie

using pixie::TransitionEffect;

RT_REFLECT(TransitionEffect, "pixie.addons.transition.TransitionEffect") {
  c.field("finishCallback", &TransitionEffect::finishCallback)
      .field("finished", &TransitionEffect::finished)
      .field("_started", &TransitionEffect::_started)
      .field("_endStatus", &TransitionEffect::_endStatus)
      .field("_finalDelayTime", &TransitionEffect::_finalDelayTime)
      .field("_customCamera", &TransitionEffect::_customCamera)
      .field("_data", &TransitionEffect::_data)
      .method("start", &TransitionEffect::start)
      .method("setStatus", &TransitionEffect::setStatus)
      .method("delayThenFinish", &TransitionEffect::delayThenFinish)
      .method("onFinish", &TransitionEffect::onFinish)
      .constructor<rt::Ref<pixie::TransitionData>>();
}
