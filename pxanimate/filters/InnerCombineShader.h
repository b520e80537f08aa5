// InnerCombineShader: the inner bevel: the bevel laid over the picture
// inside the shape, keeping the picture's alpha; with knockout the bevel
// alone inside the shape.
#pragma once

#include "pxanimate/filters/BevelShader.h"

namespace pxanimate {

class PX_PXANIMATE_API InnerCombineShader : public BevelShader {
  RT_CLASS(InnerCombineShader, BevelShader)

 public:
  InnerCombineShader();
};

}  // namespace pxanimate
