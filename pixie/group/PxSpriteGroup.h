// PxSpriteGroup: the sprite group whose members are plain sprites, the one
// most screens make.
#pragma once

#include "pixie/group/PxTypedSpriteGroup.h"

namespace pixie {

class PX_PIXIE_API PxSpriteGroup : public PxTypedSpriteGroup {
  RT_CLASS(PxSpriteGroup, PxTypedSpriteGroup)

 public:
  explicit PxSpriteGroup(double X = 0, double Y = 0, int32_t MaxSize = 0) : PxTypedSpriteGroup(X, Y, MaxSize) {}
};

}  // namespace pixie
