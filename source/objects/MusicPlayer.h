// MusicPlayer: the song player inside the free-play menu. While the owner has
// it shown (`playingMusic`) it shows the song's name, its time, a progress bar
// and the playback rate in the top right corner, hides the menu's score texts,
// and takes the direction keys: left and right seek (a tap by a second,
// holding at 40 seconds of song per second), up and down change the rate in
// steps of 0.05 between 0.25 and 3, reset goes back to the start at normal
// speed. The music is `PxG.sound.music`, the voices the menu's voice sound.
//
// The owner is the free-play menu, reached through its typed face
// `MusicPlayer::Owner`; an owner without it leaves the player on its own.
// The keys are the shared input actions (`Controls.instance`).
#pragma once

#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "runtime/Array.h"

namespace game {

class PX_GAME_API MusicPlayer : public pixie::PxGroup {
  RT_CLASS(MusicPlayer, pixie::PxGroup)

 public:
  // What the player asks of the menu it sits in.
  struct Owner {
    // The selected song's name (the menu keeps its selection while the
    // player has the keys).
    virtual std::string playerSongName() const = 0;
    // The score texts, hidden while the player shows.
    virtual std::vector<pixie::PxBasic*> playerScoreTexts() = 0;
    // The bottom line and the menu's own text for it.
    virtual pixie::PxText* playerBottomText() = 0;
    virtual std::string playerBottomString() const = 0;
    // How long the seek keys have been held, in seconds.
    virtual double& playerHoldTime() = 0;
    virtual void playerPositionHighscore() = 0;
    virtual pixie::PxSound* playerVocals() const = 0;

   protected:
    ~Owner() = default;
  };

  explicit MusicPlayer(rt::Ref<rt::Object> instance = nullptr);

  bool playingMusic = false;
  double curTime = 0;
  rt::Ref<pixie::PxSprite> songBG;
  rt::Ref<pixie::PxText> songTxt;
  rt::Ref<pixie::PxText> timeTxt;
  rt::Ref<pixie::PxBar> progressBar;
  rt::Ref<pixie::PxSprite> playbackBG;
  // A script's list: it may change it in place.
  rt::Ref<rt::Array> playbackSymbols = rt::make<rt::Array>();
  rt::Ref<pixie::PxText> playbackTxt;
  bool wasPlaying = false;
  double holdPitchTime = 0;
  double playbackRate = 1;

  // The owner (not counted: the owner holds the player as a member).
  rt::Ref<rt::Object> get_instance() const { return rt::Ref<rt::Object>(instance_); }
  rt::Ref<rt::Object> set_instance(rt::Ref<rt::Object> value);
  bool get_paused() const;
  bool get_playing() const;
  double set_playbackRate(double value);

  void switchPlayMusic();
  void pauseOrResume(bool resume = false);
  void positionSong();
  void setPlaybackRate();
  void updatePlaybackTxt();
  void updateTimeTxt();
  void update(double elapsed) override;

 private:
  // The arrows of `playbackSymbols` that are texts.
  std::vector<pixie::PxText*> symbols() const;
  static pixie::PxSound* music();
  pixie::PxSound* vocals() const;
  void resetHoldTime();
  // Moves the music and the voices to `curTime`.
  void seekAll();
  void setTimeAll(double ms);

  rt::Object* instance_ = nullptr;
  Owner* owner_ = nullptr;
  std::string songName_;
};

}  // namespace game
