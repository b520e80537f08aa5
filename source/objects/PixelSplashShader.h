// PixelSplashShader: the hit splash's shader. It recolours the splash like
// a lane palette (`r`, `g`, `b`, `mult`) and samples the texture in blocks
// of `uBlocksize` texels, which pixelates splashes on pixel stages.
//
// A splash that is not recoloured (`mult` 0) has the sprite's alpha applied
// twice, once by the engine's sample and once here: with the default splash
// alpha of 0.6 it shows at 0.36. Skins and mods are drawn for that look.
#pragma once

#include <string>

#include "pixie/graphics/tile/PxGraphicsShader.h"

namespace game {

class PX_GAME_API PixelSplashShader : public pixie::PxGraphicsShader {
  RT_CLASS(PixelSplashShader, pixie::PxGraphicsShader)

 public:
  PixelSplashShader();

  rt::Ref<prism::ShaderParameterFloat> r, g, b, mult, uBlocksize;

  static const std::string& fragmentSource();
};

}  // namespace game
