// SongEntry: the menus' hand-over to the play state. The story and free-play
// menus write the play state's class-level fields (`SONG`, `isStoryMode`,
// `storyPlaylist`, `storyDifficulty`, `storyWeek`, `campaignScore`,
// `campaignMisses`, `stageUI`) and ask for a new play state. Not reflected:
// scripts reach these fields on the play state itself.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/PxState.h"
#include "runtime/Array.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API SongEntry {
 public:
  SongEntry() = delete;

  static void setSong(const rt::Value& chart);
  static rt::Value song();
  static void setStoryMode(bool story);
  static bool storyMode();
  static void setStoryWeek(int32_t week);
  static int32_t storyWeek();
  static void setStoryDifficulty(int32_t difficulty);
  static int32_t storyDifficulty();
  static void setStoryPlaylist(rt::Ref<rt::Array> songs);
  static rt::Ref<rt::Array> storyPlaylist();
  static void setCampaign(int32_t score, int32_t misses);
  static void setStageUI(const std::string& ui);
  static std::string stageUI();

  // A new play state.
  static rt::Ref<pixie::PxState> newPlayState();
};

}  // namespace game
