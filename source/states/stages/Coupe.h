// Coupe: the stage "coupe", riding a coupe through a sunset beside a second
// coupe of five dancers, with a car rushing past on some beats. The chart
// event "Kill Henchmen" sweeps a pole with a light across the background
// coupe: the dancers are torn off or left hanging, the coupe speeds away and
// comes back with new ones, and each kill adds to the achievement
// "roadkill_enthusiast". With low quality only the sunset, the car and the
// players' coupe are built.
#pragma once

#include <optional>
#include <string>

#include "pixie/group/PxTypedGroup.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "source/backend/BaseStage.h"
#include "source/objects/BGSprite.h"
#include "source/states/stages/HenchmenKillState.h"

namespace game {

class PX_GAME_API Coupe : public BaseStage {
  RT_CLASS(Coupe, BaseStage)

 public:
  rt::Ref<pixie::PxTypedGroup> grpCoupeDancers;
  rt::Ref<BGSprite> fastCar;
  bool fastCarCanDrive = true;
  HenchmenKillState coupeKillingState = HenchmenKillState::WAIT;
  rt::Ref<BGSprite> coupeMetalPole;
  rt::Ref<BGSprite> coupeLight;
  rt::Ref<BGSprite> coupeCorpse;
  rt::Ref<BGSprite> coupeCorpseTwo;
  rt::Ref<BGSprite> bgCoupe;
  rt::Ref<pixie::PxTypedGroup> grpCoupeParticles;
  double dancersDiff = 320;
  double coupeSpeed = 0;
  rt::Ref<pixie::PxTimer> carTimer;

  void update(double elapsed) override;
  void destroy() override;
  void create() override;
  void createPost() override;
  void beatHit() override;
  void closeSubState() override;
  void openSubState(rt::Ref<pixie::PxSubState> subState) override;
  bool takesEvent(std::string_view eventName) const override;
  void eventCalled(const std::string& eventName, const std::string& value1, const std::string& value2,
                   std::optional<double> flValue1, std::optional<double> flValue2, double strumTime) override;
  void fastCarDrive();
  void resetFastCar();
  void killHenchmen();
  void resetCoupeKill();
  void dancersParenting();

 private:
  bool piecesHere() const;
  void hitDancers(double w);
  void addParticle(const std::string& image, const std::string& anim, double x, double y);
};

}  // namespace game
