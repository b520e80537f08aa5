/*
 * Binds the mapping to scripts and runs `setUp` from its own constructor, so that this class's
 * `initValues` turns pointer support on.
 */
#include "pixie/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(MayflashWiiRemoteMapping, "pixie.input.gamepad.mappings.MayflashWiiRemoteMapping") { bindTranslations(c); }

MayflashWiiRemoteMapping::MayflashWiiRemoteMapping(std::optional<PxGamepadAttachment> attachment)
    : PxWiiMapping(Deferred{}) {
  setUp(attachment);
}

}  // namespace pixie
