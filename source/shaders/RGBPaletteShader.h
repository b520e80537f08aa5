// RGBPaletteShader: the program behind a lane colour palette. Artwork whose
// red, green and blue channels are masks is recoloured per pixel: pure red
// shows the palette's `r`, pure green its `g`, pure blue its `b`, mixtures
// blend them, and `mult` (0 to 1) fades between the artwork and the result.
//
// The parameters are uniforms of the same names (`r`, `g`, `b`: three floats
// 0..1 each; `mult`: one float), reached as this object's fields once the
// sources are scanned; `RGBPalette` writes them.
#pragma once

#include <initializer_list>
#include <string>

#include "pixie/graphics/tile/PxGraphicsShader.h"

namespace game {

class PX_GAME_API RGBPaletteShader : public pixie::PxGraphicsShader {
  RT_CLASS(RGBPaletteShader, pixie::PxGraphicsShader)

 public:
  RGBPaletteShader();

  rt::Ref<prism::ShaderParameterFloat> r, g, b, mult;

  // GLSL of `vec4 palette_apply(vec4 color)`: the recolouring of one
  // premultiplied sample by the uniforms `r`, `g`, `b` and `mult` (which the
  // text declares), shared by every shader that colours note artwork.
  static const std::string& paletteFunction();
  static const std::string& fragmentSource();

  // The recolouring on straight pixels (the renderer without GL).
  void applyToPixels(std::vector<uint32_t>& pixels) const override;

  // Writes a float parameter's value list in place (nothing for a missing parameter).
  static void setValues(prism::ShaderParameterFloat* p, std::initializer_list<double> values);
};

}  // namespace game
