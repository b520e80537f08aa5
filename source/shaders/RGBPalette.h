// RGBPalette: one lane colour palette — the three colours shown where note
// artwork is pure red, green and blue, and the strength of the recolouring —
// driving its own shader. Every setter writes the shader parameter of the
// same name at once, so the program always draws what the fields say.
//
// The notes keep one shared palette per lane (`Note.globalRgbShaders`);
// sprites reach it through an `RGBShaderReference`.
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "source/shaders/RGBPaletteShader.h"

namespace game {

class PX_GAME_API RGBPalette : public rt::Object {
  RT_CLASS(RGBPalette, rt::Object)

 public:
  RGBPalette();

  rt::Ref<RGBPaletteShader> shader;
  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
  double mult = 0;

  // The colour's alpha is not used.
  int32_t set_r(int32_t color);
  int32_t set_g(int32_t color);
  int32_t set_b(int32_t color);
  // Clamped into 0..1; returns the stored value.
  double set_mult(double value);
};

}  // namespace game
