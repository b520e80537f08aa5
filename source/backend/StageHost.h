// StageHost: what a screen that hosts stages built in code lends them, the
// characters, their groups, the cameras and the flags a stage reads and
// writes. The play state and the calibration screen implement it; any other
// beat-aware screen may still host a stage, whose view of these members is
// then empty (null, false, 0). A stage asks its host afresh on every use
// through the handle that keeps the host alive, so nothing here is kept.
#pragma once

#include <string>

namespace pixie {
class PxCamera;
class PxObject;
class PxSprite;
class PxTypedSpriteGroup;
}  // namespace pixie

namespace game {

class PX_GAME_API StageHost {
 public:
  // Where the host keeps each member, valid for the call that asked; a
  // member the host lacks is null. The characters are the host's characters
  // (class Character) seen as sprites.
  struct Members {
    bool* paused = nullptr;
    const std::string* songName = nullptr;
    bool* inCutscene = nullptr;
    bool* canPause = nullptr;
    double* defaultCamZoom = nullptr;
    pixie::PxSprite* daruverod = nullptr;
    pixie::PxSprite* dad = nullptr;
    pixie::PxSprite* gf = nullptr;
    pixie::PxTypedSpriteGroup* daruverodGroup = nullptr;
    pixie::PxTypedSpriteGroup* dadGroup = nullptr;
    pixie::PxTypedSpriteGroup* gfGroup = nullptr;
    pixie::PxCamera* camGame = nullptr;
    pixie::PxCamera* camHUD = nullptr;
    pixie::PxCamera* camOther = nullptr;
    pixie::PxObject* camFollow = nullptr;
  };
  virtual Members stageMembers() = 0;

 protected:
  ~StageHost() = default;
};

}  // namespace game
