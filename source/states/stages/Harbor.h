// Harbor: the stage "harbor", a night city seen from a train platform. Its
// windows light up in a new colour every fourth beat and fade between; a
// train passes now and then. The chart event "Harbor Glow" blacks the city
// out behind a rising coloured glow with floating particles (value 1: on or
// a new colour; 0: off; 2: a burst of particles and the glow jumping back up).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/group/PxTypedGroup.h"
#include "runtime/Array.h"
#include "source/backend/BaseStage.h"
#include "source/objects/BGSprite.h"
#include "source/states/stages/objects/HarborGlowGradient.h"
#include "source/states/stages/objects/HarborGlowParticle.h"
#include "source/states/stages/objects/HarborTrain.h"

namespace game {

class Character;

class PX_GAME_API Harbor : public BaseStage {
  RT_CLASS(Harbor, BaseStage)

 public:
  rt::Ref<rt::Array> harborLightsColors = rt::make<rt::Array>();  // the five window colours
  rt::Ref<BGSprite> harborWindow;
  rt::Ref<BGSprite> harborStreet;
  rt::Ref<HarborTrain> harborTrain;
  int32_t curLight = -1;
  rt::Ref<pixie::PxSprite> harborLightsBlack;
  rt::Ref<HarborGlowGradient> harborGlowGradient;
  rt::Ref<pixie::PxTypedGroup> harborGlowParticles;
  rt::Ref<BGSprite> harborWindowEvent;
  int32_t curLightEvent = -1;

  void update(double elapsed) override;
  void create() override;
  void beatHit() override;
  bool takesEvent(std::string_view eventName) const override;
  void eventCalled(const std::string& eventName, const std::string& value1, const std::string& value2,
                   std::optional<double> flValue1, std::optional<double> flValue2, double strumTime) override;
  void eventPushed(rt::Value event) override;
  void doFlash();
  // The window colours as a list, for scripts.
  // One of the window colours by index (0 outside the list).
  int32_t lightColor(int32_t index) const;

 private:
  void glow(int32_t lightId);
  void spawnParticles();
  std::vector<Character*> glowing();
};

}  // namespace game
