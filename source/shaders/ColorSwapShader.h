// ColorSwapShader: shifts the hue, saturation and brightness of what it
// draws, and can draw a white outline around opaque shapes.
//
// `uTime` holds the three shifts (hue in whole turns, saturation added,
// brightness as a relative change); `awesomeOutline` turns the outline on.
#pragma once

#include <string>

#include "pixie/graphics/tile/PxGraphicsShader.h"

namespace game {

class PX_GAME_API ColorSwapShader : public pixie::PxGraphicsShader {
  RT_CLASS(ColorSwapShader, pixie::PxGraphicsShader)

 public:
  ColorSwapShader();

  rt::Ref<prism::ShaderParameterFloat> uTime;
  rt::Ref<prism::ShaderParameterBool> awesomeOutline;

  static const std::string& fragmentSource();
};

}  // namespace game
