#include "pixie/system/PxIntroSplash.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

void PxIntroSplash::startOutro(std::function<void()> onOutroComplete) {
  if (PxG::game) PxG::game->_gameJustStarted = true;
  PxSplash::startOutro(std::move(onOutroComplete));
}

}  // namespace pixie

using pixie::PxIntroSplash;

RT_REFLECT(PxIntroSplash, "pixie.PxIntroSplash") { c.constructor<pixie::NextState>({rt::Value()}); }
