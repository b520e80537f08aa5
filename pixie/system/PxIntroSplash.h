// PxIntroSplash: the splash the game object plays before its first state;
// its outro marks the game as just started, so the game-start signals fire
// around the first real state.
#pragma once

#include "pixie/system/PxSplash.h"

namespace pixie {

class PX_PIXIE_API PxIntroSplash : public PxSplash {
  RT_CLASS(PxIntroSplash, PxSplash)

 public:
  explicit PxIntroSplash(NextState nextState = nullptr) : PxSplash(std::move(nextState)) {}

  void startOutro(std::function<void()> onOutroComplete) override;
};

}  // namespace pixie
