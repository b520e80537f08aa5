// BravioSoundTray: the game's volume tray, an image panel with ten level bars
// that slides down from the top edge when the volume changes, clicks (a
// different click at full volume), stays a second, slides back up while
// fading, and once it is out of sight stores the volume and mute state in
// the save. Its images and sounds are read from the shared assets' "soundtray"
// folders; a missing file leaves an empty image or no sound.
#pragma once

#include <optional>
#include <string>

#include "pixie/system/ui/PxSoundTray.h"

namespace game {

class PX_GAME_API BravioSoundTray : public pixie::PxSoundTray {
  RT_CLASS(BravioSoundTray, pixie::PxSoundTray)

 public:
  BravioSoundTray();

  double graphicScale = 0.3;
  double lerpYPos = 0;
  double alphaTarget = 0;
  std::string volumeMaxSound = "assets/shared/sounds/soundtray/VolMAX.ogg";

  void show(bool up = false) override;
  void update(double ms) override;

  // With the GPU caching preference on, the tray's images are held as
  // textures only, as the bitmap cache holds the game's (off keeps them).
  void followCacheOnGPU(bool onGpu);

  // The player's own volume while the fade of a lost window focus holds the
  // sound below it: the one the tray saves, not the faded one. Dropped when
  // the fade back ends or the player changes the volume.
  static std::optional<double> heldVolume;

  // The bar count for the engine's volume and mute state.
  static int32_t level();
  // The file of an image of the tray ("volumebox", "bars_<n>").
  static std::string imagePath(const std::string& name);
};

}  // namespace game
