// MainMenuState: the hub between the title screen and every other menu: seven
// animated items in a column over a background that scrolls with the
// highlight, and the two version lines in the bottom-left corner. Up and down
// move the highlight (wrapping), accept makes the item flicker and then leads
// to its screen ("donate" opens the donation page and stays), back returns to
// the title. It also keeps the program's version strings and grants the
// evening achievement.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "runtime/Array.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxObject;
class PxSprite;
class PxTypedGroup;
}  // namespace pixie

namespace game {

class PX_GAME_API MainMenuState : public MusicBeatState {
  RT_CLASS(MainMenuState, MusicBeatState)

 public:
  explicit MainMenuState(rt::Ref<pixie::TransitionData> transIn = nullptr,
                         rt::Ref<pixie::TransitionData> transOut = nullptr);

  static std::string zestraVersion;
  static std::string kelvoEngineVersion;
  static int32_t curSelected;
  // The donation page (a setting).
  static std::string donateURL;

  rt::Ref<pixie::PxTypedGroup> menuItems;
  rt::Ref<rt::Array> optionShit;
  rt::Ref<pixie::PxSprite> magenta;
  rt::Ref<pixie::PxObject> camFollow;
  bool selectedSomethin = false;

  void create() override;
  void update(double elapsed) override;
  void changeItem(int32_t huh = 0);

  // Whether a local time is the evening of the achievement: weekday 5
  // (Sunday is 0) from 18:00 on.
  static bool isAchievementEvening(const std::tm& when);
  // The local time now; tests may replace it.
  static std::function<std::tm()> localNow;

 private:
  int32_t itemCount() const;
  std::string entry(int32_t index) const;
  pixie::PxSprite* item(int32_t index) const;
  // The item's screen, when its flicker ends.
  void openEntry(const std::string& name);
};

}  // namespace game
