// CharacterEditorGhost: the still copy of the character's current frame
// drawn behind it, so that another animation's offsets can be lined up
// against it. A frame-animation character gets the sprite ghost, an
// animation export the atlas ghost, made once and reused.
#pragma once

#include <string>

#include "pxanimate/PxAnimate.h"
#include "runtime/Object.h"

namespace pixie {
class PxSprite;
}

namespace game {

class CharacterEditorState;

class PX_GAME_API CharacterEditorGhost {
 public:
  rt::Ref<pixie::PxSprite> ghost;
  rt::Ref<pxanimate::PxAnimate> animateGhost;
  std::string animateGhostImage;

  // Freezes the character's current frame into the ghost that fits it and
  // shows that one; nothing without a current animation.
  void make(CharacterEditorState& s);
  // Adds 125 to each colour channel of both ghosts, or takes it off.
  void highlight(bool on);
  // Both ghosts take the screen's ghost opacity.
  void applyAlpha(double alpha);
  void destroy();
};

}  // namespace game
