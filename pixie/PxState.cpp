#include "pixie/PxState.h"

#include <algorithm>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/PxSubState.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxState::PxState() : PxTypedGroup(0) {}
PxState::~PxState() = default;

void PxState::create() {}

void PxState::openSubState(rt::Ref<PxSubState> requested) {
  _requestSubStateReset = true;
  _requestedSubState = std::move(requested);
}

void PxState::closeSubState() { _requestSubStateReset = true; }

void PxState::startOutro(std::function<void()> onOutroComplete) {
  if (onOutroComplete) onOutroComplete();
}

void PxState::onFocusLost() {}
void PxState::onFocus() {}
void PxState::onResize(int32_t, int32_t) {}

int32_t PxState::get_bgColor() { return PxG::cameras->get_bgColor(); }
int32_t PxState::set_bgColor(int32_t value) { return PxG::cameras->set_bgColor(value); }

namespace {
// Marks a state's step or draw as running until the scope ends, even by a
// script's error.
class Running {
 public:
  explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
  ~Running() { flag_ = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  bool& flag_;
};
}  // namespace

void PxState::tryUpdate(double elapsed) {
  if (_stepping) return;
  // Held for the whole step: the update may close and destroy the substate.
  rt::Ref<PxState> self(this);
  Running running(_stepping);
  if (persistentUpdate || !subState || subState->parentUpdatesUnder()) update(elapsed);
  if (_requestSubStateReset) {
    _requestSubStateReset = false;
    resetSubState();
  }
  if (rt::Ref<PxSubState> open = subState) open->tryUpdate(elapsed);
}

void PxState::resetSubState() {
  // Opened over itself it would stand in its own way for good: the request
  // is dropped, and what is open stays open.
  if (_requestedSubState && isThisOrBelow(_requestedSubState.get())) {
    _requestedSubState = nullptr;
    PxG::warn("A substate cannot be opened over itself; it is not opened.");
    return;
  }
  if (rt::Ref<PxSubState> closing = subState) {
    if (closing->closeCallback) closing->closeCallback();
    if (_subStateClosed) _subStateClosed->dispatch1(rt::Value(closing));
    if (destroySubStates) closing->destroy();
  }
  subState = _requestedSubState;
  _requestedSubState = nullptr;
  if (rt::Ref<PxSubState> opening = subState) {
    // Input states are reset so that the key press that opened the substate
    // does not act in it too; one the parent reads its keys under was opened
    // by no key, and a reset would drop a key pressed in the screen's first frame.
    if (!persistentUpdate && !opening->parentUpdatesUnder() && PxG::inputs) PxG::inputs->onStateSwitch();
    opening->_parentState = this;
    opening->_opened = true;
    if (!opening->_created) {
      opening->_created = true;
      opening->create();
    }
    if (opening->openCallback) opening->openCallback();
    if (_subStateOpened) _subStateOpened->dispatch1(rt::Value(opening));
  }
}

bool PxState::isThisOrBelow(const PxState* other) const {
  std::vector<const PxState*> met;
  for (const PxState* at = this; at;) {
    if (at == other) return true;
    if (std::find(met.begin(), met.end(), at) != met.end()) return false;  // a ring of parents set by name
    met.push_back(at);
    const PxSubState* sub = at->as<PxSubState>();
    at = sub ? sub->_parentState.get() : nullptr;
  }
  return false;
}

bool PxState::switchTo(rt::Ref<PxState>) { return true; }

PxTypedSignal<void(rt::Ref<PxSubState>)> PxState::get_subStateOpened() {
  if (!_subStateOpened) _subStateOpened = rt::make<PxSignal1>();
  return PxTypedSignal<void(rt::Ref<PxSubState>)>(_subStateOpened);
}

PxTypedSignal<void(rt::Ref<PxSubState>)> PxState::get_subStateClosed() {
  if (!_subStateClosed) _subStateClosed = rt::make<PxSignal1>();
  return PxTypedSignal<void(rt::Ref<PxSubState>)>(_subStateClosed);
}

void PxState::draw() {
  if (_drawing) return;
  rt::Ref<PxState> self(this);
  Running running(_drawing);
  if (persistentDraw || !subState) PxTypedGroup::draw();
  if (subState) subState->draw();
}

void PxState::destroy() {
  _closed = true;
  _constructor = NextState::fromMaker([]() -> rt::Ref<PxState> {
    rt::raise("Attempting to resetState while the current state is destroyed");
  });
  // A substate asked for and never opened (the game ran no frame since) is
  // the state's too: let go undestroyed, what it holds of itself kept it.
  if (rt::Ref<PxSubState> requested = _requestedSubState) {
    _requestedSubState = nullptr;
    _requestSubStateReset = false;
    if (requested != subState) requested->destroy();
  }
  if (_subStateOpened) _subStateOpened->destroy();
  if (_subStateClosed) _subStateClosed->destroy();
  _subStateOpened = nullptr;
  _subStateClosed = nullptr;
  if (rt::Ref<PxSubState> open = subState) {
    subState = nullptr;
    open->destroy();
  }
  PxTypedGroup::destroy();
}

}  // namespace pixie

using pixie::PxState;
using pixie::PxSubState;

RT_REFLECT(PxState, "pixie.PxState") {
  c.field("persistentUpdate", &PxState::persistentUpdate)
      .field("persistentDraw", &PxState::persistentDraw)
      .field("destroySubStates", &PxState::destroySubStates)
      .property("bgColor", &PxState::get_bgColor, &PxState::set_bgColor)
      .field("_constructor", &PxState::_constructor)
      .field("subState", &PxState::subState)
      .field("_requestedSubState", &PxState::_requestedSubState)
      .field("_requestSubStateReset", &PxState::_requestSubStateReset)
      .readonly("subStateOpened", &PxState::get_subStateOpened)
      .readonly("subStateClosed", &PxState::get_subStateClosed)
      .field("_subStateOpened", &PxState::_subStateOpened)
      .field("_subStateClosed", &PxState::_subStateClosed)
      .method("create", &PxState::create)
      .method("openSubState", &PxState::openSubState)
      .method("closeSubState", &PxState::closeSubState)
      .method("startOutro", &PxState::startOutro)
      .method("onFocusLost", &PxState::onFocusLost)
      .method("onFocus", &PxState::onFocus)
      .method("onResize", &PxState::onResize)
      .method("tryUpdate", &PxState::tryUpdate)
      .method("resetSubState", &PxState::resetSubState)
      .method("switchTo", &PxState::switchTo)
      .constructor<>();
}
