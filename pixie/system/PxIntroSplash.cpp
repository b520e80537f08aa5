/*
 * Marks the game as just started before running the normal splash outro, so the mark is already
 * set whenever the completion callback runs.
 */
#include "pixie/system/PxIntroSplash.h"

#include "pixie/util/PxEngineState.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

void PxIntroSplash::startOutro(std::function<void()> onOutroComplete) {
  engineState::markGameJustStarted();
  PxSplash::startOutro(std::move(onOutroComplete));
}

}  // namespace pixie

using pixie::PxIntroSplash;

RT_REFLECT(PxIntroSplash, "pixie.PxIntroSplash") { c.constructor<pixie::NextState>({rt::Value()}); }
