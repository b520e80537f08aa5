// A game object on the test window's stage whose clock is a counter the test
// moves (`*clock` milliseconds), without the volume tray, not paused while
// the window is unfocused; and its end, which closes the window layer and
// destroys the last state.
#pragma once

#include <cstdint>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "prism/Lib.h"

namespace pxtest {

inline rt::Ref<pixie::PxGame> startTestGame(int32_t width, int32_t height, pixie::InitialState first,
                                            const int32_t* clock, int32_t framerate = 50) {
  auto game = rt::make<pixie::PxGame>(width, height, std::move(first), framerate, framerate, true);
  game->getTimer = [clock] { return *clock; };
  game->_customSoundTray = nullptr;
  prism::Lib::current()->addChild(game);
  pixie::PxG::autoPause = false;
  return game;
}

inline void stopTestGame(rt::Ref<pixie::PxGame>& game) {
  if (!game) return;
  prism::Lib::shutdown();
  if (game->_state) game->_state->destroy();
  game = nullptr;
  // The cameras go now, while the draw-item storage they hand their batches
  // back to still exists; at the program's exit it may already be gone.
  if (pixie::PxG::cameras) pixie::PxG::cameras->list.clear();
  if (pixie::PxCamera::_defaultCameras) pixie::PxCamera::_defaultCameras->items.clear();
  pixie::PxG::camera = nullptr;
}

}  // namespace pxtest
