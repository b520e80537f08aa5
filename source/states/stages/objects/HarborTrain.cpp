/*
 * Runs a train through rest, waiting for its sound, crossing and reset. beatHit() decides when a
 * pass begins, and start() sets moving and plays the sound. From then on update() calls step() at
 * a limited rate; step() sets startedMoving when the cars may come, moves them, and calls
 * restart() to put everything back for the next pass.
 */
#include "source/states/stages/objects/HarborTrain.h"

#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/PlayHost.h"
#include "source/objects/Character.h"
#include "source/states/stages/StageKit.h"

namespace game {

namespace {

// The running play state's partner, or null.
Character* partner() {
  PlayHost* host = PlayHost::running().get();
  pixie::PxSprite* gf = host ? host->hostPartner() : nullptr;
  return gf ? gf->as<Character>() : nullptr;
}

}  // namespace

HarborTrain::HarborTrain(double x, double y, const std::string& image, const std::string& soundKey)
    : BGSprite(image, x, y, 1, 1) {
  // The pass is driven from update(), so the sprite has to be active.
  set_active(true);
  set_antialiasing(StageKit::antialiasing());
  sound = StageKit::loadSound(soundKey);
}

void HarborTrain::beatHit(int32_t curBeat) {
  // Only beats at rest count, so the pause is measured from the end of the last pass.
  if (!moving) cooldown += 1;
  if (curBeat % 8 == 4) {
    const bool chance = StageKit::random().bool_(30);
    if (chance && !moving && cooldown > 8) {
      // Starting from -4 to 0 and having to exceed 8, the next pass needs at least 9 to 13 resting
      // beats.
      cooldown = StageKit::random().int_(-4, 0);
      start();
    }
  }
}

void HarborTrain::start() {
  moving = true;
  if (sound && !sound->get_playing()) sound->play(true);
}

void HarborTrain::update(double elapsed) {
  if (moving) {
    frameTiming += elapsed;
    // At most one step a frame, and the surplus time is dropped: at 60 frames a second each third
    // frame steps, which is 20 steps a second.
    if (frameTiming >= 1.0 / 24.0) {
      step();
      frameTiming = 0;
    }
  }
  BGSprite::update(elapsed);
}

void HarborTrain::step() {
  // The cars come once the sound has run 4.7 s. A sound that is over before
  // that (a mod's shorter one) or that cannot play at all would hold them
  // back for good, and no train would pass again: they come when it is over.
  const bool heard = sound && sound->get_time() >= 4700;
  const bool over = !startedMoving && (!sound || (!sound->get_playing() && !sound->_paused));
  if (heard || over) {
    startedMoving = true;
    if (Character* gf = partner()) {
      gf->playAnim("hairBlow");
      gf->specialAnim = true;
    }
  }
  if (!startedMoving) return;
  x -= 400;
  // One image stands for many cars: from -1150 it goes to -1550, -1950 and -2350, then jumps back
  // to -1150. After eight jumps finishing is set, and the image runs on past -4000 without
  // jumping.
  if (x < -2000 && !finishing) {
    x = -1150;
    cars -= 1;
    if (cars < 1) finishing = true;
  }
  if (x < -4000 && finishing) restart();
}

void HarborTrain::restart() {
  if (Character* gf = partner()) {
    gf->danced = false;
    gf->playAnim("hairFall");
    gf->specialAnim = true;
  }
  x = pixie::PxG::width + 200;
  moving = false;
  finishing = false;
  cars = 8;
  startedMoving = false;
}

}  // namespace game

using game::HarborTrain;

RT_REFLECT(HarborTrain, "states.stages.objects.HarborTrain") {
  c.field("sound", &HarborTrain::sound)
      .field("moving", &HarborTrain::moving)
      .field("startedMoving", &HarborTrain::startedMoving)
      .field("finishing", &HarborTrain::finishing)
      .field("frameTiming", &HarborTrain::frameTiming)
      .field("cars", &HarborTrain::cars)
      .field("cooldown", &HarborTrain::cooldown)
      .method("beatHit", &HarborTrain::beatHit)
      .method("start", &HarborTrain::start)
      .method("restart", &HarborTrain::restart)
      .constructor<double, double, std::string, std::string>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value("harbor/train"), rt::Value("train_passes")});
}
