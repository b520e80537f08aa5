// CombineShader: the outer bevel: the bevel outside the shape, under the
// unfiltered picture (src + bevel × (1 − src alpha)), or alone outside the
// shape with knockout.
#pragma once

#include "pxanimate/filters/BevelShader.h"

namespace pxanimate {

class PX_PXANIMATE_API CombineShader : public BevelShader {
  RT_CLASS(CombineShader, BevelShader)

 public:
  CombineShader();
};

}  // namespace pxanimate
