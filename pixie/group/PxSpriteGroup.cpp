/*
 * Registers the class for use by name, with zero constructor defaults.
 */
#include "pixie/group/PxSpriteGroup.h"

#include "runtime/ClassBuilder.h"

using pixie::PxSpriteGroup;

RT_REFLECT(PxSpriteGroup, "pixie.group.PxSpriteGroup") {
  c.constructor<double, double, int32_t>({rt::Value(0.0), rt::Value(0.0), rt::Value(0)});
}
