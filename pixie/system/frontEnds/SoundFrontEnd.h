// SoundFrontEnd: the engine's global sound service, `PxG.sound`.
//
// It holds the music, a recycled list of the sound effects it made, the global
// volume and mute, the two default sound groups and the volume keys. The frame
// loop calls `update` every step and `destroy` on a state switch (without
// force: the music and persistent sounds stay) and on a game reset (with force).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/LiveList.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace prism {
class Sound;
}  // namespace prism

namespace pixie {

class PxSound;
class PxSoundGroup;
class PxSoundTray;
class PxTypedGroup;

class PX_PIXIE_API SoundFrontEnd : public rt::Object {
  RT_CLASS(SoundFrontEnd, rt::Object)

 public:
  SoundFrontEnd();

  rt::Ref<PxSound> music;
  bool muted = false;
  // Told the audible global volume: 0 when muted, else the volume.
  rt::Ref<rt::Function> volumeHandler;
  // Key codes; an empty list turns the action off. By name each is the
  // list itself, so a script that edits it in place changes the keys.
  rt::LiveList<int32_t> volumeUpKeys;
  rt::LiveList<int32_t> volumeDownKeys;
  rt::LiveList<int32_t> muteKeys;
  bool soundTrayEnabled = true;
  rt::Ref<PxSoundGroup> defaultMusicGroup;
  rt::Ref<PxSoundGroup> defaultSoundGroup;
  rt::Ref<PxTypedGroup> list;

  double get_volume() const { return volume_; }
  double set_volume(double value);
  rt::Ref<PxSoundTray> get_soundTray() const;

  // `sound`: a prism Sound, a class making one, or an asset id.
  rt::Ref<PxSound> load(const rt::Value& sound = {}, double volume = 1, bool looped = false,
                        rt::Ref<PxSoundGroup> group = nullptr, bool autoDestroy = false, bool autoPlay = false,
                        std::optional<std::string> url = std::nullopt, rt::Ref<rt::Function> onComplete = nullptr,
                        rt::Ref<rt::Function> onLoad = nullptr);
  rt::Ref<PxSound> play(const rt::Value& sound, double volume = 1, bool looped = false,
                        rt::Ref<PxSoundGroup> group = nullptr, bool autoDestroy = true,
                        rt::Ref<rt::Function> onComplete = nullptr);
  void playMusic(const rt::Value& sound, double volume = 1, bool looped = true, rt::Ref<PxSoundGroup> group = nullptr);
  rt::Ref<PxSound> stream(const std::string& url, double volume = 1, bool looped = false,
                          rt::Ref<PxSoundGroup> group = nullptr, bool autoDestroy = true,
                          rt::Ref<rt::Function> onComplete = nullptr, rt::Ref<rt::Function> onLoad = nullptr);
  rt::Ref<prism::Sound> cache(const std::string& id);
  void cacheAll();
  void pause();
  void resume();
  void destroy(bool forceDestroy = false);
  void toggleMuted();
  void changeVolume(double amount);
  void showSoundTray(bool up = false);
  void update(double elapsed);
  void onFocus();
  void onFocusLost();

  rt::Ref<PxSound> loadHelper(rt::Ref<PxSound> sound, double volume, rt::Ref<PxSoundGroup> group,
                              bool autoPlay = false);
  void destroySound(rt::Ref<PxSound> sound);
  void loadSavedPrefs();

 private:
  // The first listed sound that no longer exists, revived, else a new one.
  rt::Ref<PxSound> recycle();
  // The library's sound for an id known as SOUND or MUSIC; else the error is logged.
  rt::Ref<prism::Sound> soundOf(const std::string& id);
  void tellVolume();
  double volume_ = 1;
};

}  // namespace pixie
