// KestrumFog: the two banks of fog of the week-1 stage's spotlight, drifting
// in from both sides. The group's alpha fades them in and out together.
#pragma once

#include "pixie/group/PxTypedSpriteGroup.h"

namespace game {

class PX_GAME_API KestrumFog : public pixie::PxTypedSpriteGroup {
  RT_CLASS(KestrumFog, pixie::PxTypedSpriteGroup)

 public:
  KestrumFog();
};

}  // namespace game
