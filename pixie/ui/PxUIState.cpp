/*
 * Passes a widget's event from a static call to the current state's virtual getEvent, if that
 * state is a PxUIState.
 */
#include "pixie/ui/PxUIState.h"

#include "pixie/PxG.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxUIState::PxUIState(rt::Ref<TransitionData> transIn, rt::Ref<TransitionData> transOut)
    : PxTransitionableState(std::move(transIn), std::move(transOut)) {}

void PxUIState::getEvent(const std::string&, rt::Ref<rt::Object>, const rt::Value&, rt::Ref<rt::Array>) {}

bool PxUIState::sendEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                          rt::Ref<rt::Array> params) {
  // This reference holds the state while getEvent runs, even if the handler switches to another
  // one.
  rt::Ref<PxState> state = PxG::get_state();
  auto* ui = state ? state->as<PxUIState>() : nullptr;
  if (!ui) return false;
  ui->getEvent(id, std::move(sender), data, std::move(params));
  // Means the event was delivered, also when getEvent is the empty base version.
  return true;
}

}  // namespace pixie

using pixie::PxUIState;

RT_REFLECT(PxUIState, "pixie.ui.PxUIState") {
  const rt::Value n;
  c.method("getEvent", &PxUIState::getEvent, {n})
      .staticMethod("sendEvent", &PxUIState::sendEvent, {n, n})
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({n, n});
}
