// PxSoundTray: the volume overlay. Here it is the hidden display object the
// game object hosts and animates every frame, even while paused.
#pragma once

#include "prism/display/Sprite.h"

namespace pixie {

class PxSoundTray : public prism::Sprite {
  RT_CLASS(PxSoundTray, prism::Sprite)

 public:
  PxSoundTray();

  bool active = false;

  // Milliseconds since the previous frame.
  virtual void update(double ms) {}
  void screenCenter();
};

}  // namespace pixie
