/*
 * Builds the MFi mapping by deferring set-up to its own constructor body, and registers that
 * constructor for scripts.
 */
#include "pixie/input/gamepad/mappings/MFiMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(MFiMapping, "pixie.input.gamepad.mappings.MFiMapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

MFiMapping::MFiMapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

}  // namespace pixie
