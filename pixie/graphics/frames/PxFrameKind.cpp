/*
 * Gives scripts the two frame kinds, through static copies whose addresses stay valid after the
 * function returns.
 */
#include "pixie/graphics/frames/PxFrameKind.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_STATIC_REFLECT(PxFrameKind, "pixie.graphics.frames.PxFrameKind") {
  static const int32_t regular = PxFrameKind::REGULAR, empty = PxFrameKind::EMPTY;
  c.staticField("REGULAR", &regular).staticField("EMPTY", &empty);
}

}  // namespace pixie
