/*
 * Keeps three shift amounts and the shader that draws with them in step: the constructor and the
 * setters end in writeTime, which rewrites all three components of `uTime` together through the
 * palette shader's parameter writer. A setter must store its field first, because writeTime reads
 * the fields.
 */
#include "source/shaders/ColorSwap.h"

#include "runtime/ClassBuilder.h"
#include "source/shaders/RGBPaletteShader.h"

namespace game {

ColorSwap::ColorSwap() : shader(rt::make<ColorSwapShader>()) { writeTime(); }

void ColorSwap::writeTime() { RGBPaletteShader::setValues(shader->uTime.get(), {hue, saturation, brightness}); }

double ColorSwap::set_hue(double value) {
  hue = value;
  writeTime();
  return value;
}

double ColorSwap::set_saturation(double value) {
  saturation = value;
  writeTime();
  return value;
}

double ColorSwap::set_brightness(double value) {
  brightness = value;
  writeTime();
  return value;
}

}  // namespace game

using game::ColorSwap;

RT_REFLECT(ColorSwap, "shaders.ColorSwap") {
  c.readonlyField("shader", &ColorSwap::shader)
      .property("hue", &ColorSwap::hue, nullptr, &ColorSwap::set_hue)
      .property("saturation", &ColorSwap::saturation, nullptr, &ColorSwap::set_saturation)
      .property("brightness", &ColorSwap::brightness, nullptr, &ColorSwap::set_brightness)
      .constructor<>();
}
