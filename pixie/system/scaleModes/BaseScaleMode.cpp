/*
 * Turns a window size into the drawn size, scale and offset of the game area, then moves the game
 * sprite to that offset. onMeasure runs the steps in a fixed order, because the scale is worked
 * out from gameSize and the offsets from deviceSize less gameSize. RatioScaleMode replaces only
 * the game size step, so the remaining steps serve both modes. The align setters redo just the
 * offset and position steps, from the sizes last measured.
 */
#include "pixie/system/scaleModes/BaseScaleMode.h"

#include <cmath>

#include "pixie/util/PxEngineState.h"
#include "prism/display/Sprite.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

BaseScaleMode::BaseScaleMode()
    : deviceSize(PxPoint::get()), gameSize(PxPoint::get()), scale(PxPoint::get()), offset(PxPoint::get()) {}

// Gives back the four points the constructor took with PxPoint::get(); a null one is passed over.
BaseScaleMode::~BaseScaleMode() {
  for (PxPoint* p : {&deviceSize, &gameSize, &scale, &offset})
    if (*p) (*p)->put();
}

int32_t BaseScaleMode::set_horizontalAlign(int32_t value) {
  horizontalAlign_ = value;
  // Without an offset point nothing can be realigned, but the value is stored and the next
  // updateOffsetX uses it.
  if (offset) {
    updateOffsetX();
    updateGamePosition();
  }
  return value;
}

int32_t BaseScaleMode::set_verticalAlign(int32_t value) {
  verticalAlign_ = value;
  if (offset) {
    updateOffsetY();
    updateGamePosition();
  }
  return value;
}

void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
  // The logical size returns to its initial value first, since the ratio and the scale below are
  // both worked out from it.
  engineState::width() = engineState::initialWidth();
  engineState::height() = engineState::initialHeight();
  updateGameSize(width, height);
  updateDeviceSize(width, height);
  updateScaleOffset();
  updateGamePosition();
}

void BaseScaleMode::updateGameSize(int32_t width, int32_t height) { gameSize.set(width, height); }

void BaseScaleMode::updateDeviceSize(int32_t width, int32_t height) { deviceSize.set(width, height); }

// A drawn width of 1280 for a logical width of 640 gives scale 2. The offsets come last because
// they belong to the same new sizes.
void BaseScaleMode::updateScaleOffset() {
  // A zero logical size (before the game exists) would divide by zero.
  scale->x = engineState::width() > 0 ? gameSize->x / engineState::width() : 0;
  scale->y = engineState::height() > 0 ? gameSize->y / engineState::height() : 0;
  scaleX = scale->x;
  scaleY = scale->y;
  updateOffsetX();
  updateOffsetY();
}

void BaseScaleMode::updateOffsetX() {
  double spare = deviceSize->x - gameSize->x;
  // A value that is neither LEFT nor RIGHT centres, rounded up to a whole pixel: 213 spare gives
  // 107. A drawn area wider than the window makes the spare width negative, so -200 puts the left
  // edge 100 pixels outside.
  offset->x = horizontalAlign_ == PxHorizontalAlign::LEFT    ? 0
              : horizontalAlign_ == PxHorizontalAlign::RIGHT ? spare
                                                              : std::ceil(spare * 0.5);
}

void BaseScaleMode::updateOffsetY() {
  double spare = deviceSize->y - gameSize->y;
  offset->y = verticalAlign_ == PxVerticalAlign::TOP      ? 0
              : verticalAlign_ == PxVerticalAlign::BOTTOM ? spare
                                                           : std::ceil(spare * 0.5);
}

void BaseScaleMode::updateGamePosition() {
  prism::Sprite* game = engineState::game();
  // A measurement can come before the game exists; the offset is then kept for a later call.
  if (!game) return;
  // Only moved: the cameras draw at the window scale themselves, and the
  // volume tray, a child of the game object, keeps its own scale.
  game->x = offset->x;
  game->y = offset->y;
}

void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
  // Without a logical or a window height there is no ratio to compare, so the area stretches as in
  // the base mode.
  if (engineState::height() <= 0 || height <= 0) {
    BaseScaleMode::updateGameSize(width, height);
    return;
  }
  double ratio = double(engineState::width()) / engineState::height();
  double real = double(width) / height;
  // A logical 800 x 400 has ratio 2. In a 1000 x 600 window the real ratio is about 1.67, so the
  // width rules and the result is 1000 x 500. With fillScreen the choice flips to 1200 x 600,
  // which covers the window and loses 200 pixels of width.
  bool scaleY = real < ratio;
  if (fillScreen) scaleY = !scaleY;
  if (scaleY) gameSize.set(width, std::floor(width / ratio));
  else gameSize.set(std::floor(height * ratio), height);
}

}  // namespace pixie

using pixie::BaseScaleMode;
using pixie::RatioScaleMode;

RT_REFLECT(BaseScaleMode, "pixie.system.scaleModes.BaseScaleMode") {
  using C = BaseScaleMode;
  c.field("deviceSize", &C::deviceSize)
      .field("gameSize", &C::gameSize)
      .field("scale", &C::scale)
      .field("offset", &C::offset)
      .property("horizontalAlign", &C::get_horizontalAlign, &C::set_horizontalAlign)
      .property("verticalAlign", &C::get_verticalAlign, &C::set_verticalAlign)
      .method("onMeasure", &C::onMeasure)
      .method("updateGameSize", &C::updateGameSize)
      .method("updateDeviceSize", &C::updateDeviceSize)
      .method("updateScaleOffset", &C::updateScaleOffset)
      .method("updateOffsetX", &C::updateOffsetX)
      .method("updateOffsetY", &C::updateOffsetY)
      .method("updateGamePosition", &C::updateGamePosition)
      .constructor<>();
}
RT_REFLECT(RatioScaleMode, "pixie.system.scaleModes.RatioScaleMode") {
  // Built by name without an argument, the mode shows the whole game area rather than filling the
  // window.
  c.field("fillScreen", &RatioScaleMode::fillScreen).constructor<bool>({rt::Value(false)});
}
