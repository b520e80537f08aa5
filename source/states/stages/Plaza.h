// Plaza: the stage "plaza", a decorated shopping plaza whose crowds and Santa
// bop on every beat and countdown tick; the lower crowd cheers on "Hey!". In
// story mode, the first time through, a song followed by "frost-nightmare"
// ends with the lights going out before the week moves on.
#pragma once

#include <optional>
#include <string>

#include "source/backend/BaseStage.h"
#include "source/objects/BGSprite.h"
#include "source/states/stages/objects/PlazaCrowd.h"

namespace game {

class PX_GAME_API Plaza : public BaseStage {
  RT_CLASS(Plaza, BaseStage)

 public:
  rt::Ref<BGSprite> upperBoppers;
  rt::Ref<PlazaCrowd> bottomBoppers;
  rt::Ref<BGSprite> santa;

  void create() override;
  void countdownTick(Countdown count, int32_t num) override;
  void beatHit() override;
  void eventCalled(const std::string& eventName, const std::string& value1, const std::string& value2,
                   std::optional<double> flValue1, std::optional<double> flValue2, double strumTime) override;
  void everyoneDance();
  void ciderEndCutscene();
};

}  // namespace game
