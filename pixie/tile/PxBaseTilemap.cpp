#include "pixie/tile/PxBaseTilemap.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

PxBaseTilemap::PxBaseTilemap() { pixieType = PxType::TILEMAP; }

bool PxBaseTilemap::overlapsWithCallback(PxObject*, const Callback&, bool, PxBasePoint*) {
  rt::raise("overlapsWithCallback must be implemented");
}

}  // namespace pixie

using pixie::PxBaseTilemap;

RT_REFLECT(PxBaseTilemap, "pixie.tile.PxBaseTilemap") {}
