/*
 * Hands BevelShader a combining line that weights the bevel by src.a, so fully transparent pixels
 * get none of it.
 */
#include "runtime/ClassBuilder.h"
#include "pxanimate/filters/InnerCombineShader.h"

namespace pxanimate {

RT_REFLECT(InnerCombineShader, "pxanimate.filters.InnerCombineShader") { c.constructor<>(); }

InnerCombineShader::InnerCombineShader()
    : BevelShader(
          "gl_FragColor = knockout == 0 ? vec4(src.rgb * (1.0 - bevel.a) + bevel.rgb * src.a, src.a) "
          ": bevel * src.a;") {}

}  // namespace pxanimate
