// SignalFrontEnd: the engine-wide signals the frame loop dispatches at fixed
// points of its cycle, so that managers, plugins and the program can hook into
// state switches, resets, resizes, updates, draws and focus changes.
#pragma once

#include <cstdint>

#include "pixie/util/PxSignal.h"
#include "runtime/Object.h"

namespace pixie {

class PxState;

class PX_PIXIE_API SignalFrontEnd : public rt::Object {
  RT_CLASS(SignalFrontEnd, rt::Object)

 public:
  SignalFrontEnd();

  PxSignal preStateSwitch;
  PxSignal postStateSwitch;
  // The new state, before its create.
  PxTypedSignal<void(rt::Ref<PxState>)> preStateCreate;
  // The new width and height.
  PxTypedSignal<void(int32_t, int32_t)> gameResized;
  PxSignal preGameReset;
  PxSignal postGameReset;
  PxSignal preGameStart;
  PxSignal postGameStart;
  PxSignal preUpdate;
  PxSignal postUpdate;
  PxSignal preDraw;
  PxSignal postDraw;
  PxSignal focusGained;
  PxSignal focusLost;

  // Older names of two of them.
  const PxSignal& get_stateSwitched() const { return preStateSwitch; }
  const PxSignal& get_gameStarted() const { return postGameStart; }
};

}  // namespace pixie
