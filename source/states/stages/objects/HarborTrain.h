// HarborTrain: the train that now and then rushes past the harbor platform.
// A pass starts on a beat, plays its sound, and once the sound has run 4.7 s
// (or is over sooner) the cars cross in steps of 400 pixels, at most 24 steps a second, blowing
// the partner's hair until the last car has gone.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/sound/PxSound.h"
#include "source/objects/BGSprite.h"

namespace game {

class PX_GAME_API HarborTrain : public BGSprite {
  RT_CLASS(HarborTrain, BGSprite)

 public:
  explicit HarborTrain(double x = 0, double y = 0, const std::string& image = "harbor/train",
                       const std::string& sound = "train_passes");

  rt::Ref<pixie::PxSound> sound;
  bool moving = false;
  bool startedMoving = false;
  bool finishing = false;
  double frameTiming = 0;
  int32_t cars = 8;
  int32_t cooldown = 0;

  void update(double elapsed) override;
  void beatHit(int32_t curBeat);
  void start();
  void restart();

 private:
  void step();
};

}  // namespace game
