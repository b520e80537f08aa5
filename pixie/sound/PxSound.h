// PxSound: one playable sound (music, vocals, an effect, the tray's beep).
//
// It wraps the decoded data and, while it plays, the channel the data returned
// when started. On top of the platform it adds its own volume combined with
// the global volume, mute and the group's volume; looping from `loopTime`; an
// optional end time; pause and resume at the exact position; pitch; fades
// through tweens; volume and pan by distance to a target; and a completion
// callback. Times are milliseconds of the sound's own timeline.
#pragma once

#include <optional>
#include <string>

#include "pixie/PxBasic.h"
#include "prism/media/Sound.h"
#include "prism/media/SoundChannel.h"
#include "prism/media/SoundTransform.h"
#include "runtime/Function.h"
#include "runtime/Value.h"

namespace pixie {

class PxSoundGroup;
class PxTween;
class PxObject;

class PX_PIXIE_API PxSound : public PxBasic {
  RT_CLASS(PxSound, PxBasic)

 public:
  PxSound();
  ~PxSound() override;

  double x = 0, y = 0;
  bool persist = false;
  std::optional<std::string> name;
  std::optional<std::string> artist;
  double amplitude = 0;
  double amplitudeLeft = 0, amplitudeRight = 0;
  bool autoDestroy = false;
  rt::Ref<rt::Function> onComplete;
  bool looped = false;
  double loopTime = 0;
  std::optional<double> endTime = 0.0;
  rt::Ref<PxTween> fadeTween;

  rt::Ref<prism::Sound> _sound;
  rt::Ref<prism::SoundChannel> _channel;
  rt::Ref<prism::SoundTransform> _transform;
  bool _paused = false;
  double _volume = 1;
  double _time = 0;
  double _length = 0;
  double _pitch = 1;
  double _volumeAdjust = 1;
  rt::Ref<PxObject> _target;
  double _radius = 0;
  bool _proximityPan = false;
  bool _alreadyPaused = false;

  // Properties.
  bool get_playing() const { return bool(_channel); }
  double get_volume() const { return _volume; }
  double set_volume(double value);
  double get_pitch() const { return _pitch; }
  double set_pitch(double value);
  double get_pan() const { return _transform ? _transform->pan : 0.0; }
  double set_pan(double value);
  double get_time() const { return _time; }
  double set_time(double value);
  double get_length() const { return _length; }
  rt::Ref<PxSoundGroup> get_group() const;
  rt::Ref<PxSoundGroup> set_group(rt::Ref<PxSoundGroup> value);

  void reset();
  // `sound`: a prism Sound, a class making one, or an asset id.
  PxSound* loadEmbedded(const rt::Value& sound, bool looped = false, bool autoDestroy = false,
                        rt::Ref<rt::Function> onComplete = nullptr);
  PxSound* loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                      rt::Ref<rt::Function> onComplete = nullptr, rt::Ref<rt::Function> onLoad = nullptr);
  PxSound* play(bool forceRestart = false, double startTime = 0, std::optional<double> endTime = std::nullopt);
  PxSound* pause();
  PxSound* resume();
  PxSound* stop();
  // Durations in seconds.
  PxSound* fadeOut(double duration = 1, double to = 0, rt::Ref<rt::Function> onComplete = nullptr);
  PxSound* fadeIn(double duration = 1, double from = 0, double to = 1, rt::Ref<rt::Function> onComplete = nullptr);
  PxSound* proximity(double x, double y, rt::Ref<PxObject> targetObject, double radius, bool pan = true);
  void setPosition(double x = 0, double y = 0);
  double getActualVolume() const { return _volume * _volumeAdjust; }
  // The memory the object itself takes, with its transform and its places in
  // a list and a group (its data is the sound's, counted apart).
  size_t heldBytes() const noexcept {
    return sizeof(PxSound) + (_transform ? sizeof(prism::SoundTransform) : 0) + 2 * sizeof(rt::Value);
  }
  void updateTransform();
  void onFocus();
  void onFocusLost();

  void destroy() override;
  void kill() override;
  void update(double elapsed) override;
  std::string toString() const override;

  // Internal steps, reachable by name as well.
  PxSound* init(bool looped = false, bool autoDestroy = false, rt::Ref<rt::Function> onComplete = nullptr);
  void startSound(double startTime);
  void stopped(const rt::Value& event = {});
  void cleanup(bool destroySound, bool resetPosition = true);
  void gotID3(const rt::Value& event = {});
  void volumeTween(double value) { set_volume(value); }

 private:
  // Cancels a running fade and starts a volume tween in its place.
  void startFade(double from, double to, double duration, rt::Ref<rt::Function> done);
  void dropChannel();
  void dropSound();
  // Not owned: the group holds its sounds, and clears this when it goes.
  PxSoundGroup* group_ = nullptr;
  friend class PxSoundGroup;
  // Kept so the same function can be taken off the dispatchers again.
  rt::Ref<rt::Function> stoppedListener_;
  rt::Ref<rt::Function> id3Listener_;
};

}  // namespace pixie
