/*
 * Forwards the menus' reads and writes to the static fields of PlayState and makes new play
 * states. It keeps no copy of its own, so a written value stays for the next play state until
 * something overwrites it.
 */
#include "source/states/SongEntry.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include "source/states/PlayState.h"

namespace game {

void SongEntry::setSong(const rt::Value& chart) { PlayState::set_SONG(chart); }
rt::Value SongEntry::song() { return PlayState::get_SONG(); }

void SongEntry::setStoryMode(bool story) { PlayState::isStoryMode = story; }
bool SongEntry::storyMode() { return PlayState::isStoryMode; }

void SongEntry::setStoryWeek(int32_t week) { PlayState::storyWeek = week; }
int32_t SongEntry::storyWeek() { return PlayState::storyWeek; }

void SongEntry::setStoryDifficulty(int32_t difficulty) { PlayState::storyDifficulty = difficulty; }
int32_t SongEntry::storyDifficulty() { return PlayState::storyDifficulty; }

// Null becomes an empty list, so this setter never stores null.
void SongEntry::setStoryPlaylist(rt::Ref<rt::Array> songs) { PlayState::storyPlaylist = songs ? songs : rt::make<rt::Array>(); }
// The empty list returned in place of null is not stored in the play state, so songs pushed to it
// are lost.
rt::Ref<rt::Array> SongEntry::storyPlaylist() {
  // A script may have set the list to null.
  return PlayState::storyPlaylist ? PlayState::storyPlaylist : rt::make<rt::Array>();
}

// Both totals are replaced, not added to; the story menu passes 0, 0 when a week starts.
void SongEntry::setCampaign(int32_t score, int32_t misses) {
  PlayState::campaignScore = score;
  PlayState::campaignMisses = misses;
}

void SongEntry::setStageUI(const std::string& ui) { PlayState::set_stageUI(ui); }
std::string SongEntry::stageUI() { return PlayState::get_stageUI(); }

rt::Ref<pixie::PxState> SongEntry::newPlayState() { return rt::make<PlayState>(); }

}  // namespace game
