// PxMouseButton: the four-state record of one mouse button, with where and
// when it was last just pressed; each release adds a swipe to PxG.swipes.
// A click whose press and release both come between two updates (a touchpad
// tap) is kept: just pressed in the next update, just released in the one
// after, like a click that lasted one frame.
#pragma once

#include "pixie/input/PxInput.h"
#include "pixie/math/PxPoint.h"
#include "pixie/util/IPxDestroyable.h"

namespace prism {
class Event;
}

namespace pixie {

class PX_PIXIE_API PxMouseButton : public PxInput, public IPxDestroyable {
  RT_CLASS(PxMouseButton, PxInput)

 public:
  static constexpr int32_t LEFT = -1;
  static constexpr int32_t MIDDLE = -2;
  static constexpr int32_t RIGHT = -3;

  explicit PxMouseButton(int32_t ID = 0);

  PxPoint justPressedPosition = PxBasePoint::get();
  int32_t justPressedTimeInTicks = -1;

  // The button of PxG.mouse with that ID, or null.
  static PxMouseButton* getByID(int32_t id);

  void update() override;
  // Stage listeners: a press or release while the mouse is enabled.
  void onDown(prism::Event* event = nullptr);
  void onUp(prism::Event* event = nullptr);
  void destroy() override;

  // Whether the button is just released by the player's pointer: from the
  // platform's release event (a stage listener after the mouse's hears it
  // at once) until the update after the one that showed it. A state a
  // script's code wrote (its press, release, `current` or `releaseDue`, a
  // mouse playback) never is. What asks the player, and only the player,
  // reads this.
  bool releasedByPlayer() const { return get_justReleased() && (playerRelease_ || releasedByPlayer_); }

 private:
  bool playerRelease_ = false;  // a release from the platform, not yet shown by an update
  bool releasedByPlayer_ = false;
};

}  // namespace pixie
