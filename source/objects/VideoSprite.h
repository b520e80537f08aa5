// VideoSprite: a video cutscene as a sprite group: a black cover over the
// whole game area (unless the video plays over running play), the video
// scaled to the game's width and centred, and, when it may be skipped, a ring
// in the lower right corner that fills while accept is held. When the video
// ends or is skipped it tells its owner (`finishCallback`, not after a skip)
// and takes itself out of the current state or substate. A video that cannot
// play ends at once, with a message, so a cutscene never hangs the game.
#pragma once

#include <string>

#include "pixie/addons/display/PxPieDial.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "runtime/Function.h"
#include "source/vidkit/PxVideoSprite.h"

namespace game {

class PX_GAME_API VideoSprite : public pixie::PxTypedSpriteGroup {
  RT_CLASS(VideoSprite, pixie::PxTypedSpriteGroup)

 public:
  explicit VideoSprite(const std::string& videoName = "", bool waiting = false, bool canSkip = false,
                       bool loop = false);
  ~VideoSprite() override;

  rt::Ref<rt::Function> finishCallback;
  rt::Ref<rt::Function> onSkip;
  double _timeToSkip = 1;
  double holdingTime = 0;
  rt::Ref<PxVideoSprite> videoSprite;
  rt::Ref<pixie::PxPieDial> skipSprite;
  rt::Ref<pixie::PxSprite> cover;
  bool canSkip = false;
  std::string videoName;
  bool waiting = false;
  bool alreadyDestroyed = false;

  bool set_canSkip(bool value);
  void play();
  void pause();
  void resume();
  void updateSkipAlpha();
  void update(double elapsed) override;
  void destroy() override;

 private:
  void dropListeners();
  rt::Ref<rt::Function> endListener_;
  rt::Ref<rt::Function> formatListener_;
};

}  // namespace game
