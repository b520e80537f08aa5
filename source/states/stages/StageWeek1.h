// StageWeek1: the stage "stage": a back wall, a floor, two stage lights and
// curtains in front (low quality keeps only the wall and the floor). The
// chart event "Kestrum Spotlight" darkens the stage, drops a light cone on
// the opponent (1, 2) or the player (3) and lets fog drift in; any other
// value turns it off. The event's objects are made when the chart first
// names the event; an event triggered without them (by a script, in a song
// whose chart has none) is ignored.
#pragma once

#include <optional>
#include <string>

#include "source/backend/BaseStage.h"
#include "source/objects/BGSprite.h"
#include "source/states/stages/objects/KestrumFog.h"

namespace game {

class PX_GAME_API StageWeek1 : public BaseStage {
  RT_CLASS(StageWeek1, BaseStage)

 public:
  static constexpr const char* SPOTLIGHT = "Kestrum Spotlight";

  rt::Ref<BGSprite> kestrumBlack;
  rt::Ref<BGSprite> kestrumLight;
  rt::Ref<KestrumFog> kestrumFog;

  void create() override;
  void eventCalled(const std::string& eventName, const std::string& value1, const std::string& value2,
                   std::optional<double> flValue1, std::optional<double> flValue2, double strumTime) override;
  void eventPushed(rt::Value event) override;
};

}  // namespace game
