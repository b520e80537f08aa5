// BaseScaleMode: fits the game area into the window. `onMeasure` recomputes
// the game's scale and offset for a window size and moves the game sprite.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class BaseScaleMode : public rt::Object {
  RT_CLASS(BaseScaleMode, rt::Object)

 public:
  double scaleX = 1, scaleY = 1;
  double offsetX = 0, offsetY = 0;
  double gameWidth = 0, gameHeight = 0;

  virtual void onMeasure(int32_t width, int32_t height);

 protected:
  // The size of the game on the window; the base fills the window.
  virtual void updateGameSize(int32_t width, int32_t height);
};

// Keeps the aspect ratio: the game is letterboxed and centred.
class RatioScaleMode : public BaseScaleMode {
  RT_CLASS(RatioScaleMode, BaseScaleMode)

 protected:
  void updateGameSize(int32_t width, int32_t height) override;
};

}  // namespace pixie
