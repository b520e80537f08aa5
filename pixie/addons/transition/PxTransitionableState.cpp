/*
 * Plays an uncovering transition when a state is created and a covering one before it is left,
 * each as a substate opened on top. `create` leads to `transitionIn`; `startOutro` leads to
 * `transitionOut`, which keeps the caller's callback in `_onExit` until `finishTransOut` runs it.
 * The default records and the skip flags are static and so shared by all such states.
 */
#include "pixie/addons/transition/PxTransitionableState.h"

#include "pixie/addons/transition/TransitionStatus.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

rt::Ref<TransitionData> PxTransitionableState::defaultTransIn;
rt::Ref<TransitionData> PxTransitionableState::defaultTransOut;
bool PxTransitionableState::skipNextTransIn = false;
bool PxTransitionableState::skipNextTransOut = false;

namespace {

// An absent type counts as a transition; only "none" is none.
bool plays(const TransitionData* data) { return data && (!data->type || *data->type != "none"); }

}  // namespace

PxTransitionableState::PxTransitionableState(rt::Ref<TransitionData> in, rt::Ref<TransitionData> out) {
  transOutFinished = false;
  _exiting = false;
  // Defaults are read here, at construction, so changing them later affects only states built
  // afterwards.
  transIn = in ? in : defaultTransIn;
  transOut = out ? out : defaultTransOut;
}

bool PxTransitionableState::get_hasTransIn() const { return plays(transIn.get()); }
bool PxTransitionableState::get_hasTransOut() const { return plays(transOut.get()); }

void PxTransitionableState::create() {
  PxState::create();
  transitionIn();
}

void PxTransitionableState::destroy() {
  PxState::destroy();
  transIn = nullptr;
  transOut = nullptr;
  // Dropping the callback also releases whatever it captured.
  _onExit = nullptr;
}

// Filters the type before building: "none" would make the `Transition` constructor throw, and an
// unknown or absent type would give one without an effect, whose finish callback could never run.
rt::Ref<Transition> PxTransitionableState::createTransition(rt::Ref<TransitionData> data) {
  if (!data || !data->type || (*data->type != "tiles" && *data->type != "fade")) return nullptr;
  return rt::make<Transition>(data);
}

void PxTransitionableState::transitionIn() {
  if (!get_hasTransIn()) return;
  // The flag is used up only by a state that has an opening transition; one without returned above
  // and leaves it set.
  if (skipNextTransIn) {
    skipNextTransIn = false;
    finishTransIn();
    return;
  }
  rt::Ref<Transition> trans = createTransition(transIn);
  if (!trans) return;  // a type that names no effect plays nothing
  // The screen starts covered and OUT then clears it. The status is set before the substate opens,
  // so that it does not open uncovered.
  trans->setStatus(TransitionStatus::FULL);
  openSubState(trans);
  // Installed before `start`, so that an effect that finishes at once is still noticed.
  trans->set_finishCallback([this] { finishTransIn(); });
  trans->start(TransitionStatus::OUT);
}

void PxTransitionableState::startOutro(std::function<void()> onOutroComplete) {
  if (!get_hasTransOut()) {
    if (onOutroComplete) onOutroComplete();
    return;
  }
  if (_exiting) return;  // a second request during the outro
  _exiting = true;
  transitionOut(std::move(onOutroComplete));
  // Tested after `transitionOut` because that call stores the `_onExit` that `finishTransOut`
  // runs.
  if (skipNextTransOut) {
    skipNextTransOut = false;
    finishTransOut();
  }
}

void PxTransitionableState::transitionOut(std::function<void()> onExit) {
  _onExit = std::move(onExit);
  rt::Ref<Transition> trans = get_hasTransOut() ? createTransition(transOut) : nullptr;
  if (!trans) {
    // No leaving transition (or one whose type names no effect): leave at once.
    if (_onExit) _onExit();
    return;
  }
  // The mirror of the opening: from an empty screen, IN covers it.
  trans->setStatus(TransitionStatus::EMPTY);
  openSubState(trans);
  trans->set_finishCallback([this] { finishTransOut(); });
  trans->start(TransitionStatus::IN);
}

void PxTransitionableState::finishTransIn() { closeSubState(); }

// `transOutFinished` is set before the callback, which can therefore rely on it. `_exiting` is set
// only by `startOutro`, so a direct call of `transitionOut` closes its substate when done.
void PxTransitionableState::finishTransOut() {
  transOutFinished = true;
  // While leaving, the covering transition stays until the state is replaced.
  if (!_exiting) closeSubState();
  if (_onExit) _onExit();
}

}  // namespace pixie

using pixie::PxTransitionableState;

RT_REFLECT(PxTransitionableState, "pixie.addons.transition.PxTransitionableState") {
  c.staticField("defaultTransIn", &PxTransitionableState::defaultTransIn)
      .staticField("defaultTransOut", &PxTransitionableState::defaultTransOut)
      .staticField("skipNextTransIn", &PxTransitionableState::skipNextTransIn)
      .staticField("skipNextTransOut", &PxTransitionableState::skipNextTransOut)
      .field("transIn", &PxTransitionableState::transIn)
      .field("transOut", &PxTransitionableState::transOut)
      .readonly("hasTransIn", &PxTransitionableState::get_hasTransIn)
      .readonly("hasTransOut", &PxTransitionableState::get_hasTransOut)
      .field("transOutFinished", &PxTransitionableState::transOutFinished)
      .field("_exiting", &PxTransitionableState::_exiting)
      .field("_onExit", &PxTransitionableState::_onExit)
      .method("transitionIn", &PxTransitionableState::transitionIn)
      .method("transitionOut", &PxTransitionableState::transitionOut)
      .method("createTransition", &PxTransitionableState::createTransition)
      .method("finishTransIn", &PxTransitionableState::finishTransIn)
      .method("finishTransOut", &PxTransitionableState::finishTransOut)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({rt::Value(), rt::Value()});
}
