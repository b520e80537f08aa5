// BaseScaleMode: fits the game's logical area into the window. `onMeasure`
// runs at start-up and on every resize; it sets the drawn size, the scale
// between window and game pixels and the offset of the game area, then moves
// the game object there. The base stretches to the window; RatioScaleMode
// keeps the aspect ratio (letterboxed and centred, or cut off with fillScreen).
#pragma once

#include <cstdint>

#include "pixie/math/PxPoint.h"
#include "runtime/Object.h"

namespace pixie {

// Where spare width goes.
struct PX_PIXIE_API PxHorizontalAlign {
  static constexpr int32_t LEFT = 0;
  static constexpr int32_t CENTER = 1;
  static constexpr int32_t RIGHT = 2;
};

// Where spare height goes.
struct PX_PIXIE_API PxVerticalAlign {
  static constexpr int32_t TOP = 0;
  static constexpr int32_t CENTER = 1;
  static constexpr int32_t BOTTOM = 2;
};

class PX_PIXIE_API BaseScaleMode : public rt::Object {
  RT_CLASS(BaseScaleMode, rt::Object)

 public:
  BaseScaleMode();
  ~BaseScaleMode() override;

  PxPoint deviceSize;
  PxPoint gameSize;
  PxPoint scale;
  PxPoint offset;
  // Copies of scale.x and scale.y for the pointer's per-event conversion.
  double scaleX = 0, scaleY = 0;

  int32_t get_horizontalAlign() const { return horizontalAlign_; }
  int32_t set_horizontalAlign(int32_t value);
  int32_t get_verticalAlign() const { return verticalAlign_; }
  int32_t set_verticalAlign(int32_t value);

  void onMeasure(int32_t width, int32_t height);
  virtual void updateGameSize(int32_t width, int32_t height);
  void updateDeviceSize(int32_t width, int32_t height);
  void updateScaleOffset();
  void updateOffsetX();
  void updateOffsetY();
  void updateGamePosition();

 private:
  int32_t horizontalAlign_ = PxHorizontalAlign::CENTER;
  int32_t verticalAlign_ = PxVerticalAlign::CENTER;
};

class PX_PIXIE_API RatioScaleMode : public BaseScaleMode {
  RT_CLASS(RatioScaleMode, BaseScaleMode)

 public:
  explicit RatioScaleMode(bool fillScreen = false) : fillScreen(fillScreen) {}

  bool fillScreen = false;

  void updateGameSize(int32_t width, int32_t height) override;
};

}  // namespace pixie
