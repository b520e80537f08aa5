/*
 * Supplies the outer bevel's last fragment line; the bevel vanishes where src is opaque and is
 * full where it is transparent.
 */
#include "runtime/ClassBuilder.h"
#include "pxanimate/filters/CombineShader.h"

namespace pxanimate {

RT_REFLECT(CombineShader, "pxanimate.filters.CombineShader") { c.constructor<>(); }

CombineShader::CombineShader()
    : BevelShader("gl_FragColor = knockout == 0 ? src + bevel * (1.0 - src.a) : bevel * (1.0 - src.a);") {}

}  // namespace pxanimate
