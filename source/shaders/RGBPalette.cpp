/*
 * Holds three colours and a strength, and copies each into its shader as soon as it is set. The
 * constructor goes through the setters too, so fields and parameters agree from the start.
 */
#include "source/shaders/RGBPalette.h"

#include <algorithm>
#include <cmath>

#include "runtime/ClassBuilder.h"

namespace game {

namespace {
// Splits a 0xAARRGGBB colour into three floats from 0 to 1 and drops the alpha: 0xFF804000 becomes
// about 0.502, 0.251 and 0. The unsigned copy keeps the shifts free of the sign bit.
void writeColor(prism::ShaderParameterFloat* p, int32_t color) {
  const uint32_t c = uint32_t(color);
  RGBPaletteShader::setValues(p, {double((c >> 16) & 0xFF) / 255.0, double((c >> 8) & 0xFF) / 255.0,
                                  double(c & 0xFF) / 255.0});
}
}  // namespace

RGBPalette::RGBPalette() : shader(rt::make<RGBPaletteShader>()) {
  // Pure red, green and blue map each channel onto itself, so a new palette leaves artwork
  // unchanged even at full strength.
  set_r(int32_t(0xFFFF0000));
  set_g(int32_t(0xFF00FF00));
  set_b(int32_t(0xFF0000FF));
  set_mult(1.0);
}

int32_t RGBPalette::set_r(int32_t color) {
  r = color;
  writeColor(shader->r.get(), color);
  return color;
}

int32_t RGBPalette::set_g(int32_t color) {
  g = color;
  writeColor(shader->g.get(), color);
  return color;
}

int32_t RGBPalette::set_b(int32_t color) {
  b = color;
  writeColor(shader->b.get(), color);
  return color;
}

double RGBPalette::set_mult(double value) {
  // A value that is not a number keeps the recolouring off rather than
  // handing the program a NaN.
  mult = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  RGBPaletteShader::setValues(shader->mult.get(), {mult});
  return mult;
}

}  // namespace game

using game::RGBPalette;

RT_REFLECT(RGBPalette, "shaders.RGBPalette") {
  c.readonlyField("shader", &RGBPalette::shader)
      .property("r", &RGBPalette::r, nullptr, &RGBPalette::set_r)
      .property("g", &RGBPalette::g, nullptr, &RGBPalette::set_g)
      .property("b", &RGBPalette::b, nullptr, &RGBPalette::set_b)
      .property("mult", &RGBPalette::mult, nullptr, &RGBPalette::set_mult)
      .constructor<>();
}
