// ColorSwap: the title screen's hue, saturation and brightness shift. Each
// setter writes its component of the shader's `uTime` at once.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "source/shaders/ColorSwapShader.h"

namespace game {

class PX_GAME_API ColorSwap : public rt::Object {
  RT_CLASS(ColorSwap, rt::Object)

 public:
  ColorSwap();

  rt::Ref<ColorSwapShader> shader;
  double hue = 0;
  double saturation = 0;
  double brightness = 0;

  double set_hue(double value);
  double set_saturation(double value);
  double set_brightness(double value);

 private:
  void writeTime();
};

}  // namespace game
