// PlayHost: what the layers under the play state (stages built in code,
// cutscenes, dialogue boxes, gameplay sprites, the game-over screen, the
// pause menu and the script messages) may ask of the running play state.
// The play state implements it and names itself the running host from its
// create to its destroy; a lower layer reaches it through that weak
// reference, which reads as empty before, after and between songs, so a step
// handed to a cutscene that outlives its song does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Value.h"
#include "runtime/Weak.h"

namespace pixie {
class PxSprite;
class PxState;
}  // namespace pixie

namespace game {

class PX_GAME_API PlayHost {
 public:
  // The running play state; empty without one.
  static rt::Weak<PlayHost>& running();
  // The play state's class-level `seenCutscene` (false before there is a play state).
  static std::function<bool()> seenCutscene;

  // The play state as the screen it is (cutscenes put their objects in it).
  virtual pixie::PxState& hostState() = 0;
  virtual double hostPlaybackRate() const = 0;
  // The partner character, or null.
  virtual pixie::PxSprite* hostPartner() = 0;
  // The player's character, or null.
  virtual pixie::PxSprite* hostPlayer() = 0;
  // The story week's songs still to play, this one first (null outside a week).
  virtual rt::Ref<rt::Array> hostStoryPlaylist() const = 0;

  virtual bool startCountdown() = 0;
  virtual bool endSong() = 0;
  virtual void startNextDialogue() = 0;
  virtual void skipDialogue() = 0;
  virtual void hostMoveCameraSection() = 0;
  // Calls a function of every script with the arguments (an array, or
  // null for none); sets a variable in every script.
  virtual rt::Value hostCallOnScripts(const std::string& function, const rt::Value& args) = 0;
  virtual void hostSetOnScripts(const std::string& variable, const rt::Value& value) = 0;
  // Shows a line of the play screen's script messages.
  virtual void addTextToDebug(const std::string& text, int32_t color) = 0;
  virtual void moveCamera(bool isDad) = 0;
  // Whether the cameras zoom on the beat (they ease back by themselves then).
  virtual bool hostCamZooming() const = 0;
  // How fast the game camera follows its target.
  virtual void hostSetCameraSpeed(double speed) = 0;
  // What starts the count-in and what ends the song (a stage's cutscenes
  // take their place).
  virtual void hostSetStartCallback(rt::Ref<rt::Function> fn) = 0;
  virtual void hostSetEndCallback(rt::Ref<rt::Function> fn) = 0;

  // What the pause menu does to the song: whether it is still counting in;
  // practice mode and botplay switched (the new setting back); the song held
  // for a screen change (paused, the vocals silent); a jump to a later time
  // that drops the notes before it; the song ended at once, no note left.
  virtual bool hostStartingSong() const = 0;
  virtual bool hostPracticeMode() const = 0;
  virtual bool hostTogglePracticeMode() = 0;
  virtual void hostToggleBotplay() = 0;
  virtual void hostHoldForMenu() = 0;
  virtual void hostSkipTo(double time) = 0;
  virtual void hostEndSongNow() = 0;
  // A new play state of the song in play (set once a play state was made).
  static std::function<rt::Ref<pixie::PxState>()> makePlayState;

  // The game-over screen's sounds and character for this song.
  enum class GameOverPart { DeathSound, LoopSound, EndSound, Character };
  virtual void setGameOverPart(GameOverPart part, const std::string& name) = 0;

 protected:
  ~PlayHost() = default;
};

}  // namespace game
