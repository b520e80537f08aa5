/*
 * Starts the engine's game and, once a stage exists, adds a transparent camera on top of the
 * others.
 */
#include "source/backend/ZestraGame.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "runtime/ClassBuilder.h"

namespace game {

ZestraGame::ZestraGame(int32_t gameWidth, int32_t gameHeight, pixie::InitialState initialState,
                       int32_t updateFramerate, int32_t drawFramerate, bool skipSplash, bool startFullscreen)
    : PxGame(gameWidth, gameHeight, std::move(initialState), updateFramerate, drawFramerate, skipSplash,
             startFullscreen) {}

void ZestraGame::create(prism::Event* event) {
  PxGame::create(event);
  if (!stage()) return;  // not on a stage yet: the engine waits for it
  // Made after the base create, so that it joins the list behind the cameras set up there and
  // draws over them.
  overlayCamera = rt::make<pixie::PxCamera>();
  overlayCamera->bgColor = 0x00000000;
  pixie::PxG::cameras->add(overlayCamera, false);
}

}  // namespace game

using game::ZestraGame;

RT_REFLECT(ZestraGame, "backend.ZestraGame") {
  // These defaults repeat those of the C++ constructor declaration; change both together.
  const rt::Value z(0), sixty(60), f(false);
  // "create" is the engine's binding, which reaches this override.
  c.field("overlayCamera", &ZestraGame::overlayCamera)
      .constructor<int32_t, int32_t, pixie::InitialState, int32_t, int32_t, bool, bool>(
          {z, z, rt::Value(), sixty, sixty, f, f});
}
