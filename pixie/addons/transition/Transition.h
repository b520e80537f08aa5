// Transition: the substate that shows one transition effect (a fade or the
// tiles) over its parent state, chosen by the record's type. Its
// `finishCallback` is the effect's; destroying the transition destroys the
// effect, so a pending finish never calls back into a destroyed state.
#pragma once

#include <cstdint>
#include <functional>

#include "pixie/PxSubState.h"
#include "pixie/addons/transition/TransitionData.h"
#include "pixie/addons/transition/TransitionEffect.h"

namespace pixie {

class PX_PIXIE_API Transition : public PxSubState {
  RT_CLASS(Transition, PxSubState)

 public:
  explicit Transition(rt::Ref<TransitionData> data);

  rt::Ref<TransitionEffect> _effect;

  void start(int32_t status);
  void setStatus(int32_t status);
  std::function<void()> get_finishCallback() const;
  std::function<void()> set_finishCallback(std::function<void()> callback);
  // "fade" and "tiles" make their effect, any other type none; "none" is an error.
  rt::Ref<TransitionEffect> createEffect(rt::Ref<TransitionData> data);
  void destroy() override;
};

}  // namespace pixie
