// PxSoundTray: the overlay that drops in at the top of the window whenever the
// volume or mute changes: "VOLUME" over ten bars, one lit per tenth of volume,
// with a short beep. It stays one second, slides up out of view in two, and
// once it has left the screen it stores the volume and mute in the engine save.
// The game object hosts it above the game, calls `update` each display frame
// while `active`, and `screenCenter` when the window is resized. Applications
// subclass it for their own look.
#pragma once

#include <string>
#include <vector>

#include "prism/display/Bitmap.h"
#include "prism/display/Sprite.h"
#include "runtime/LiveList.h"

namespace pixie {

class PX_PIXIE_API PxSoundTray : public prism::Sprite {
  RT_CLASS(PxSoundTray, prism::Sprite)

 public:
  PxSoundTray();

  bool active = false;
  // Seconds left before the slide-out starts.
  double _timer = 0;
  // Bar 0 is the leftmost, shortest.
  // By name the list itself; an entry that is no bitmap is passed over.
  rt::LiveList<rt::Ref<prism::Bitmap>> _bars;
  int32_t _width = 80;
  double _defaultScale = 2.0;
  std::string volumeUpSound = "pixie/sounds/beep";
  std::string volumeDownSound = "pixie/sounds/beep";
  bool silent = false;

  // Milliseconds since the previous display frame.
  virtual void update(double ms);
  virtual void show(bool up = false);
  void screenCenter();

 protected:
  // For a subclass that builds its own look: the tray's settings without
  // the default backdrop, label and bars (no font is read for a label that
  // would be thrown away).
  struct OwnLook {};
  explicit PxSoundTray(OwnLook);
};

}  // namespace pixie
