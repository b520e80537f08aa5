// TitleOutline: the title screen's shadow outline. A transparent pixel that
// lies `xPos` texels right of and `yPos` texels below a dark opaque pixel
// takes a cyan-green; opaque pixels never change. `funnyX` and `funnyY`
// carry the offset to the program.
#pragma once

#include <string>

#include "pixie/graphics/tile/PxGraphicsShader.h"

namespace game {

class PX_GAME_API TitleOutline : public pixie::PxGraphicsShader {
  RT_CLASS(TitleOutline, pixie::PxGraphicsShader)

 public:
  TitleOutline();

  double funnyX = 0;
  double funnyY = 0;
  // `alphaShit` and `numoutlines` are declared by the program but not read by it.
  rt::Ref<prism::ShaderParameterFloat> alphaShit, xPos, yPos;
  rt::Ref<prism::ShaderParameterInt> numoutlines;

  double set_funnyX(double value);
  double set_funnyY(double value);

  static const std::string& fragmentSource();
};

}  // namespace game
