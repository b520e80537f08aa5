/*
 * Builds the two records a tween call takes, one of target values and one of options, and hands
 * them to PxTween::tween. Both overloads of `to` end in the same path, so defaults are decided in
 * `options` alone.
 */
#include "source/backend/MenuTween.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "runtime/Function.h"

namespace game {

// Only settings that differ from their defaults are written; a startDelay of zero or less is left
// out, as is type 0.
rt::Value MenuTween::options(const Options& o) {
  auto r = rt::make<rt::Record>();
  if (o.ease) r->set("ease", rt::Value(pixie::PxEase::func(o.ease)));
  if (o.onComplete) {
    // The closure owns its own copy of the action, since `o` may be gone by the time the tween
    // completes.
    std::function<void()> done = o.onComplete;
    r->set("onComplete", rt::Value(rt::fn([done](rt::Args) -> rt::Value {
             done();
             return {};
           })));
  }
  if (o.type) r->set("type", rt::Value(o.type));
  if (o.startDelay > 0) r->set("startDelay", rt::Value(o.startDelay));
  return rt::Value(r);
}

rt::Ref<pixie::VarTween> MenuTween::to(const rt::Value& target,
                                       std::initializer_list<std::pair<const char*, double>> values, double duration,
                                       pixie::EaseFunction ease, std::function<void()> onComplete) {
  Options o;
  o.ease = ease;
  o.onComplete = std::move(onComplete);
  // Passing an Options object selects the other overload, so this does not call itself.
  return to(target, values, duration, o);
}

rt::Ref<pixie::VarTween> MenuTween::to(const rt::Value& target,
                                       std::initializer_list<std::pair<const char*, double>> values, double duration,
                                       const Options& o) {
  auto fields = rt::make<rt::Record>();
  for (const auto& [name, value] : values) fields->set(name, rt::Value(value));
  return pixie::PxTween::tween(target, rt::Value(fields), duration, options(o));
}

}  // namespace game
