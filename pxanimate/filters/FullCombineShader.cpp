/*
 * Defines a bevel shader whose whole behaviour is one combining line handed to the BevelShader
 * constructor.
 */
#include "runtime/ClassBuilder.h"
#include "pxanimate/filters/FullCombineShader.h"

namespace pxanimate {

RT_REFLECT(FullCombineShader, "pxanimate.filters.FullCombineShader") { c.constructor<>(); }

FullCombineShader::FullCombineShader() : BevelShader("gl_FragColor = knockout == 0 ? src + bevel : bevel;") {}

}  // namespace pxanimate
