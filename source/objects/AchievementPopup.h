// AchievementPopup: the box that announces an unlocked achievement. It is a
// display-list sprite on top of the game's display object, not an engine
// sprite: it is drawn over every camera, keeps moving while states switch or
// the game is paused, and is timed by the wall clock. It springs in at the
// top left, stays three seconds, rises out of the window and removes itself.
// Frames after a stall of half a second or more are not counted.
//
// The achievements service keeps the living popups in `Achievements._popups`
// and pushes older ones 150 pixels down (`intendedY`) when a new one comes;
// `install` makes this class the service's popup.
#pragma once

#include <string>

#include "pixie/text/PxText.h"
#include "prism/display/Sprite.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "source/backend/Achievements.h"

namespace game {

class PX_GAME_API AchievementPopup : public prism::Sprite, public Achievements::Popup {
  RT_CLASS(AchievementPopup, prism::Sprite)

 public:
  explicit AchievementPopup(const std::string& achieve = "", rt::Ref<rt::Function> endFunc = nullptr);

  // Makes the achievements service show this popup on every unlock.
  static void install();

  rt::Ref<rt::Function> onFinish;
  rt::Value alphaTween;
  double lastScale = 1;
  rt::Ref<rt::Array> bitmaps;
  double lerpTime = 0;
  double countedTime = 0;
  double timePassed = -1;
  double intendedY = 0;
  void pushDown(double by) override { intendedY += by; }

  void drawTextAt(pixie::PxText* text, const std::string& str, double textX, double textY);
  void update(const rt::Value& event = rt::Value());
  void onResize(const rt::Value& event = rt::Value());
  void destroy();
  void deleteClonedBitmaps();
  bool get_destroyed() const { return destroyed_; }

 private:
  rt::Ref<rt::Function> frameListener_;
  rt::Ref<rt::Function> resizeListener_;
  bool destroyed_ = false;
};

}  // namespace game
