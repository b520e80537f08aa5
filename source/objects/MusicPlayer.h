// MusicPlayer: the song player inside the free-play menu. While the owner has
// it shown (`playingMusic`) it shows the song's name, its time, a progress bar
// and the playback rate in the top right corner, hides the menu's score texts,
// and takes the direction keys: left and right seek (a tap by a second,
// holding at 40 seconds of song per second), up and down change the rate in
// steps of 0.05 between 0.25 and 3, reset goes back to the start at normal
// speed. The music is `PxG.sound.music`, the voices the menu's voice sound.
//
// The owner is the free-play menu; the player reads and writes its fields by
// name (`songs`, `scoreBG`, `scoreText`, `diffText`, `bottomText`,
// `bottomString`, `holdTime`, `positionHighscore`, and the class-level
// `curSelected` and `vocals`), each looked up once when the player is made.
// The keys are the shared input actions (`Controls.instance`).
#pragma once

#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "runtime/ClassInfo.h"

namespace game {

class MusicPlayer : public pixie::PxGroup {
  RT_CLASS(MusicPlayer, pixie::PxGroup)

 public:
  explicit MusicPlayer(rt::Ref<rt::Object> instance = nullptr);

  bool playingMusic = false;
  double curTime = 0;
  rt::Ref<pixie::PxSprite> songBG;
  rt::Ref<pixie::PxText> songTxt;
  rt::Ref<pixie::PxText> timeTxt;
  rt::Ref<pixie::PxBar> progressBar;
  rt::Ref<pixie::PxSprite> playbackBG;
  std::vector<rt::Ref<pixie::PxText>> playbackSymbols;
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
  rt::Ref<rt::Array> get_playbackSymbols() const;

  void switchPlayMusic();
  void pauseOrResume(bool resume = false);
  void positionSong();
  void setPlaybackRate();
  void updatePlaybackTxt();
  void updateTimeTxt();
  void update(double elapsed) override;

 private:
  // The owner's members, resolved once.
  struct Owner {
    const rt::PropertyInfo *songs = nullptr, *scoreBG = nullptr, *scoreText = nullptr, *diffText = nullptr,
                           *bottomText = nullptr, *bottomString = nullptr, *holdTime = nullptr,
                           *curSelected = nullptr, *vocals = nullptr;
    const rt::MethodInfo* positionHighscore = nullptr;
  };
  void resolveOwner();
  rt::Value ownerGet(const rt::PropertyInfo* p) const;
  void ownerSet(const rt::PropertyInfo* p, const rt::Value& v);
  void ownerShow(const rt::PropertyInfo* p, bool show);
  static pixie::PxSound* music();
  pixie::PxSound* vocals() const;
  // The selected song's name, read when the player is shown (the menu keeps
  // its selection while the player has the keys).
  std::string lookUpSongName() const;
  // Moves the music and the voices to `curTime`.
  void seekAll();
  void setTimeAll(double ms);

  rt::Object* instance_ = nullptr;
  std::string songName_;
  Owner owner_;
};

}  // namespace game
