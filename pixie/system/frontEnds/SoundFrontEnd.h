// SoundFrontEnd: the game's sounds and music. Only the calls the frame loop
// and the game resets make are here: the per-step update, the drop of the
// sounds on a state switch or reset, and pausing while the window is unfocused.
#pragma once

#include "runtime/Object.h"

namespace pixie {

class SoundFrontEnd : public rt::Object {
  RT_CLASS(SoundFrontEnd, rt::Object)

 public:
  bool paused = false;

  void update(double elapsed) {}
  void destroy(bool forceDestroy = false) {}
  void onFocus() { paused = false; }
  void onFocusLost() { paused = true; }
};

}  // namespace pixie
