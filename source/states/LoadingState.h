// LoadingState: the way into a song or an editor.
//
// `getNextState` runs before every such switch: it takes the level a stage
// asked for (`StageData.forceNextDirectory`, read once and cleared), or
// "shared", makes it the current asset level, optionally stops the music, and
// gives back the screen to switch to. `getSongPath` and `getVocalPath` are the
// current chart's instrumental and voices.
//
// An instance is a loading screen that waits for the "songs" library, the
// chart's sounds and, for a week level, the week library, and shows at least
// 1.5 s (a 0.5 s fade and one second) before it switches to its target. The
// game itself never makes one; scripts may, by name.
#pragma once

#include <optional>
#include <string>

#include "source/backend/MusicBeatState.h"

namespace keel {
class Future;
}
namespace prism {
class Sound;
}
namespace pixie {
class PxSprite;
}

namespace game {

class MultiCallback;

class PX_GAME_API LoadingState : public MusicBeatState {
  RT_CLASS(LoadingState, MusicBeatState)

 public:
  LoadingState(rt::Ref<pixie::PxState> target = nullptr, bool stopMusic = false, const std::string& directory = "");

  rt::Ref<pixie::PxState> target;
  bool stopMusic = false;
  std::string directory;
  rt::Ref<MultiCallback> callbacks;
  double targetShit = 0;
  rt::Ref<pixie::PxSprite> funkay;
  rt::Ref<pixie::PxSprite> loadBar;

  static rt::Ref<pixie::PxState> getNextState(rt::Ref<pixie::PxState> target, bool stopMusic = false);
  static void loadAndSwitchState(rt::Ref<pixie::PxState> target, bool stopMusic = false);
  static rt::Ref<prism::Sound> getSongPath();
  static rt::Ref<prism::Sound> getVocalPath();
  static rt::Ref<keel::Future> initSongsManifest();

  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void checkLibrary(const std::string& library);
  void checkLoadSong(const std::string& path);
  void onLoad();

 private:
  // The chart's song name ("" without a chart).
  static std::string chartSong();
  // The text form of a sound: where it was loaded from.
  static std::string soundPath(const rt::Ref<prism::Sound>& sound);
  // Calls `done` once the load is over, whether it succeeded or failed.
  static void whenSettled(const rt::Ref<keel::Future>& load, rt::Ref<rt::Function> done);
};

}  // namespace game
