/*
 * Builds two smoke sprites that start beyond opposite sides and move towards each other by
 * velocity alone, so the group needs no update code of its own.
 */
#include "source/states/stages/objects/KestrumFog.h"

#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/BGSprite.h"

namespace game {

KestrumFog::KestrumFog() : pixie::PxTypedSpriteGroup(0, 0) {
  // The fog starts invisible; whoever shows it has to raise the group's alpha.
  set_alpha(0);
  // Smoothing is on when no preferences have been loaded.
  const bool smooth = ClientPrefs::data ? ClientPrefs::data->antialiasing : true;
  // One bank from each side, each a little higher or lower, larger and
  // slower than the other at random.
  for (const auto& [x, minSpeed, maxSpeed, mirrored] :
       {std::tuple{-1350.0, 15.0, 22.0, false}, std::tuple{1750.0, -22.0, -15.0, true}}) {
    pixie::PxRandom& random = *pixie::PxG::random;
    const double y = 660 + random.float_(-20, 20);
    auto smoke = rt::make<BGSprite>(std::string("smoke"), x, y);
    smoke->setGraphicSize(int32_t(smoke->width * random.float_(1.1, 1.22)));
    smoke->updateHitbox();
    // The sign of the range gives the direction: 15 to 22 moves the left bank right, -22 to -15
    // moves the right bank left.
    smoke->velocity->x = random.float_(minSpeed, maxSpeed);
    smoke->active = true;
    if (mirrored) smoke->set_flipX(true);
    smoke->set_antialiasing(smooth);
    add(smoke);
  }
}

}  // namespace game

using game::KestrumFog;

RT_REFLECT(KestrumFog, "states.stages.objects.KestrumFog") { c.constructor<>(); }
