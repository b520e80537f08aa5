/*
 * A positive heyTimer marks a running cheer: dance() ignores bops until update() has counted it
 * down and returned the crowd to its idle dance.
 */
#include "source/states/stages/objects/PlazaCrowd.h"

#include "pixie/animation/PxAnimationController.h"
#include "runtime/ClassBuilder.h"
#include "source/states/stages/StageKit.h"

namespace game {

PlazaCrowd::PlazaCrowd(double x, double y, const std::string& sprite, const std::string& idle, const std::string& hey)
    : BGSprite(sprite, x, y, 0.9, 0.9, rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(idle)})) {
  animation->addByPrefix("hey", hey, 24, false);
  set_antialiasing(StageKit::antialiasing());
}

void PlazaCrowd::update(double elapsed) {
  BGSprite::update(elapsed);
  if (heyTimer > 0) {
    heyTimer -= elapsed;
    if (heyTimer <= 0) {
      // This gets past the check in dance() because heyTimer is no longer positive here.
      dance(true);
      heyTimer = 0;
    }
  }
}

void PlazaCrowd::dance(bool forceplay) {
  // Forced calls are turned away as well, so only the timer running out ends a cheer.
  if (heyTimer > 0) return;
  BGSprite::dance(forceplay);
}

}  // namespace game

using game::PlazaCrowd;

RT_REFLECT(PlazaCrowd, "states.stages.objects.PlazaCrowd") {
  c.field("heyTimer", &PlazaCrowd::heyTimer)
      .constructor<double, double, std::string, std::string, std::string>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value("christmas/bottomBop"), rt::Value("Bottom Level Boppers Idle"),
           rt::Value("Bottom Level Boppers HEY")});
}
