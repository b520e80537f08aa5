// AttractState: the title screen's attract mode. The menu music stops, the
// attract reel plays, and the title screen comes back when the video ends or
// when any key but a volume key is pressed.
#pragma once

#include <string>

#include "source/backend/MusicBeatState.h"

namespace game {

class PxVideoSprite;

class PX_GAME_API AttractState : public MusicBeatState {
  RT_CLASS(AttractState, MusicBeatState)

 public:
  using MusicBeatState::MusicBeatState;

  // "videos/attractReel.mp4" of the mod folders, else of the base assets;
  // worked out when it is first read (after the mod list is known).
  static std::string get_ATTRACT_VIDEO_PATH();
  rt::Ref<PxVideoSprite> vid;

  void create() override;
  void update(double elapsed) override;
  void loadVideoNative(const std::string& path);
  void playVideoNative();
  void onAttractEnd();

 private:
  rt::Ref<rt::Function> endListener_;
  rt::Ref<rt::Function> formatListener_;
  bool ended_ = false;
};

}  // namespace game
