// PxSubState: a state opened over another state, drawn on top with an
// optional background colour; it takes over updating from its parent (and
// drawing, unless the parent draws persistently) until it closes.
#pragma once

#include <cstdint>
#include <functional>

#include "pixie/PxState.h"

namespace pixie {

class PxBGSprite;

class PX_PIXIE_API PxSubState : public PxState {
  RT_CLASS(PxSubState, PxState)

 public:
  explicit PxSubState(int32_t bgColor = 0);
  ~PxSubState() override;

  std::function<void()> openCallback;
  std::function<void()> closeCallback;
  rt::Ref<PxBGSprite> _bgSprite;
  rt::Ref<PxState> _parentState;
  int32_t _bgColor = 0;
  bool _created = false;

  void draw() override;
  void destroy() override;
  int32_t get_bgColor() override;
  int32_t set_bgColor(int32_t value) override;
  // Closes this substate through its parent, when it is the parent's current one.
  virtual void close();
  // Whether the parent goes on updating (and reading its keys) under this
  // substate: a curtain lifting off a new screen takes no input of its own,
  // so a key pressed while it lifts belongs to the screen.
  virtual bool parentUpdatesUnder() const { return false; }
};

}  // namespace pixie
