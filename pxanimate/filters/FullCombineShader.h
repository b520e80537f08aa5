// FullCombineShader: the full bevel: the bevel inside and outside the shape
// added to the picture (src + bevel), or alone with knockout.
#pragma once

#include "pxanimate/filters/BevelShader.h"

namespace pxanimate {

class PX_PXANIMATE_API FullCombineShader : public BevelShader {
  RT_CLASS(FullCombineShader, BevelShader)

 public:
  FullCombineShader();
};

}  // namespace pxanimate
