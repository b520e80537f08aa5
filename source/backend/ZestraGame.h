// ZestraGame: the program's game object. The engine's game with one extra
// camera, transparent and drawn over the first state's cameras, that objects
// reach only by naming it. The next state switch removes it with every other
// camera.
#pragma once

#include "pixie/PxGame.h"

namespace pixie {
class PxCamera;
}

namespace game {

class PX_GAME_API ZestraGame : public pixie::PxGame {
  RT_CLASS(ZestraGame, pixie::PxGame)

 public:
  ZestraGame(int32_t gameWidth = 0, int32_t gameHeight = 0, pixie::InitialState initialState = nullptr,
             int32_t updateFramerate = 60, int32_t drawFramerate = 60, bool skipSplash = false,
             bool startFullscreen = false);

  rt::Ref<pixie::PxCamera> overlayCamera;

  void create(prism::Event* event) override;
};

}  // namespace game
