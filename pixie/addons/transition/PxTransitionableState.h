// PxTransitionableState: an engine state that can play one transition when
// it opens (`transIn`, which uncovers the screen) and one before the engine
// leaves it (`transOut`, which covers it). Without its own records a state
// takes the class-level defaults. `skipNextTransIn` and `skipNextTransOut`
// make the next state that has such a transition skip it, once.
//
// A leaving transition holds the engine's switch request until it has
// covered the screen; a second request during it is ignored. A record whose
// type names no effect plays nothing: the state opens or switches at once.
#pragma once

#include <functional>

#include "pixie/PxState.h"
#include "pixie/addons/transition/Transition.h"
#include "pixie/addons/transition/TransitionData.h"

namespace pixie {

class PX_PIXIE_API PxTransitionableState : public PxState {
  RT_CLASS(PxTransitionableState, PxState)

 public:
  explicit PxTransitionableState(rt::Ref<TransitionData> transIn = nullptr, rt::Ref<TransitionData> transOut = nullptr);

  static rt::Ref<TransitionData> defaultTransIn;
  static rt::Ref<TransitionData> defaultTransOut;
  static bool skipNextTransIn;
  static bool skipNextTransOut;

  rt::Ref<TransitionData> transIn;
  rt::Ref<TransitionData> transOut;
  bool transOutFinished = false;
  bool _exiting = false;
  std::function<void()> _onExit;

  void destroy() override;
  void create() override;
  void startOutro(std::function<void()> onOutroComplete) override;

  void transitionIn();
  void transitionOut(std::function<void()> onExit);
  rt::Ref<Transition> createTransition(rt::Ref<TransitionData> data);
  void finishTransIn();
  void finishTransOut();
  bool get_hasTransIn() const;
  bool get_hasTransOut() const;
};

}  // namespace pixie
