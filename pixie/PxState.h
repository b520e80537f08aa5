// PxState: one screen of the program, a group of engine objects that the game
// object updates and draws while it is current.
//
// A state may have one substate open over it, drawn on top, which takes over
// updating (and optionally drawing) until it closes. Opening and closing are
// requests applied at one point of the parent's tryUpdate, so a substate never
// changes in the middle of an update or a draw.
#pragma once

#include <cstdint>
#include <functional>

#include "pixie/group/PxTypedGroup.h"
#include "pixie/util/PxSignal.h"
#include "pixie/util/typeLimit/NextState.h"

namespace pixie {

class PxSubState;

class PX_PIXIE_API PxState : public PxTypedGroup {
  RT_CLASS(PxState, PxTypedGroup)

 public:
  PxState();
  ~PxState() override;

  bool persistentUpdate = false;
  bool persistentDraw = true;
  bool destroySubStates = true;
  // How this state was made; used by PxG.resetState.
  NextState _constructor;
  rt::Ref<PxSubState> subState;
  rt::Ref<PxSubState> _requestedSubState;
  bool _requestSubStateReset = false;
  // Created on first read of subStateOpened / subStateClosed.
  rt::Ref<PxSignal1> _subStateOpened;
  rt::Ref<PxSignal1> _subStateClosed;

  virtual void create();
  virtual void openSubState(rt::Ref<PxSubState> subState);
  virtual void closeSubState();
  // Runs the leaving transition, then the function; the base calls it at once.
  virtual void startOutro(std::function<void()> onOutroComplete);
  virtual void onFocusLost();
  virtual void onFocus();
  virtual void onResize(int32_t width, int32_t height);
  virtual int32_t get_bgColor();
  virtual int32_t set_bgColor(int32_t value);

  void tryUpdate(double elapsed);
  // Applies the pending substate request at once.
  void resetSubState();
  // Whether the state may be left for the given one.
  bool switchTo(rt::Ref<PxState> nextState);
  PxTypedSignal<void(rt::Ref<PxSubState>)> get_subStateOpened();
  PxTypedSignal<void(rt::Ref<PxSubState>)> get_subStateClosed();

  void draw() override;
  void destroy() override;

  // Whether the game has opened this state or substate (its create has
  // begun): what a screen's methods read is built there.
  bool opened() const noexcept { return _opened; }
  // Whether it was destroyed (closed for good): what its methods read is gone.
  bool closed() const noexcept { return _closed; }

 private:
  friend class PxGame;
  // Whether the substate would open over itself: it is this state or one
  // this state is open over.
  bool isThisOrBelow(const PxState* other) const;
  bool _opened = false;
  bool _closed = false;
  // Set while this state's step or draw runs: a state met again inside its
  // own (a substate chain a script closed into a ring) is passed over.
  bool _stepping = false;
  bool _drawing = false;
};

}  // namespace pixie
