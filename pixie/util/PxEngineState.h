// PxEngineState: what the engine's lower pieces (input, frames, draw items,
// tile maps, collision, sounds, the front ends) read of the running engine
// without reaching up to the global facade or the game object above them.
//
// The facade lends it through a view it installs once, at start-up. Its
// plain values (game size, render mode, the step's elapsed time) are lent in
// place: engineState::width() is PxG.width itself, read and written there.
// Its objects are read when asked for, so a piece finds what the facade
// holds at that moment (a script may have put another camera, mouse or save
// in place). With no view installed, or nothing held, a read finds nothing:
// no game, no camera, 0 ticks, a size of 0.
#pragma once

#include <cstdint>

namespace prism {
class DisplayObject;
class Sprite;
}
namespace rt {
class Array;
template <class T>
class Ref;
}

namespace pixie {

class BitmapFrontEnd;
class CameraFrontEnd;
class NextState;
class PxBasePoint;
class PxCamera;
class PxGraphic;
class PxKeyboard;
class PxMouse;
class PxRect;
class PxSave;
class PxSoundTray;
class PxTypedGroup;
class PxTouchManager;
class PxVersion;
class SoundFrontEnd;

namespace engineState {

// The facade's side: where its plain values are, one reader per object it
// holds, and the few things a lower piece asks of the pieces above.
struct PX_PIXIE_API View {
  int32_t* width = nullptr;
  int32_t* height = nullptr;
  int32_t* initialWidth = nullptr;
  int32_t* initialHeight = nullptr;
  bool* renderBlit = nullptr;
  bool* renderTile = nullptr;
  double* elapsed = nullptr;
  bool* autoPause = nullptr;
  bool* fixedTimestep = nullptr;
  rt::Ref<rt::Array>* defaultCameras = nullptr;

  prism::Sprite* (*game)() = nullptr;
  prism::DisplayObject* (*inputContainer)() = nullptr;
  int32_t (*ticks)() = nullptr;
  PxTypedGroup* (*state)() = nullptr;
  PxCamera* (*camera)() = nullptr;
  const PxBasePoint* (*scale)() = nullptr;
  PxMouse* (*mouse)() = nullptr;
  PxKeyboard* (*keys)() = nullptr;
  PxTouchManager* (*touches)() = nullptr;
  rt::Array* (*swipes)() = nullptr;
  PxRect* (*worldBounds)() = nullptr;
  PxSave* (*save)() = nullptr;
  PxVersion* (*version)() = nullptr;
  SoundFrontEnd* (*sound)() = nullptr;
  PxSoundTray* (*soundTray)() = nullptr;
  BitmapFrontEnd* (*bitmap)() = nullptr;
  CameraFrontEnd* (*cameras)() = nullptr;
  int32_t (*debugPrecision)() = nullptr;
  double (*globalVolume)() = nullptr;

  // Drops a graphic the way the bitmap front end does (its decoded image
  // with it); false when there is no front end to do it.
  bool (*dropGraphic)(PxGraphic* graphic) = nullptr;
  // Makes a camera the default one.
  void (*setCamera)(PxCamera* camera) = nullptr;
  // Asks for the state to switch to at the game's next update.
  void (*switchState)(const NextState& next) = nullptr;
  // Tells the game its start has just been shown.
  void (*markGameJustStarted)() = nullptr;
};

// The one view; a later call replaces it.
PX_PIXIE_API void setView(const View& view);

// Game area size in game pixels, and the size the game started with.
PX_PIXIE_API int32_t& width();
PX_PIXIE_API int32_t& height();
PX_PIXIE_API int32_t& initialWidth();
PX_PIXIE_API int32_t& initialHeight();
// Which renderer the cameras use.
PX_PIXIE_API bool& renderBlit();
PX_PIXIE_API bool& renderTile();
// Seconds covered by the current step.
PX_PIXIE_API double& elapsed();
// Whether the game pauses when its window loses the focus, and whether it
// steps at a fixed rate.
PX_PIXIE_API bool& autoPause();
PX_PIXIE_API bool& fixedTimestep();
// The cameras an object without its own draws to (PxCamera._defaultCameras);
// a group puts its own in place while it draws.
PX_PIXIE_API rt::Ref<rt::Array>& defaultCameras();

// The game object as the display object it is, or nullptr before it exists.
PX_PIXIE_API prism::Sprite* game();
// The game's container of the input overlays, which lies over the cameras.
PX_PIXIE_API prism::DisplayObject* inputContainer();
// The game's ticks at its last step; 0 without a game.
PX_PIXIE_API int32_t ticks();
// The running state, as the group it is, or nullptr.
PX_PIXIE_API PxTypedGroup* state();
// The default camera, or nullptr.
PX_PIXIE_API PxCamera* camera();
// The scale mode's scale, or nullptr.
PX_PIXIE_API const PxBasePoint* scale();
PX_PIXIE_API PxMouse* mouse();
PX_PIXIE_API PxKeyboard* keys();
PX_PIXIE_API PxTouchManager* touches();
// Swipes completed in the current step.
PX_PIXIE_API rt::Array* swipes();
// The area covered by the collision quad tree.
PX_PIXIE_API PxRect* worldBounds();
PX_PIXIE_API PxSave* save();
PX_PIXIE_API PxVersion* version();
PX_PIXIE_API SoundFrontEnd* sound();
PX_PIXIE_API PxSoundTray* soundTray();
PX_PIXIE_API BitmapFrontEnd* bitmap();
PX_PIXIE_API CameraFrontEnd* cameras();
// Decimal places of numbers in debug strings (3 without a debugger).
PX_PIXIE_API int32_t debugPrecision();
// The sound front end's volume, 0 while muted (1 without one).
PX_PIXIE_API double globalVolume();
PX_PIXIE_API bool dropGraphic(PxGraphic* graphic);
PX_PIXIE_API void setCamera(PxCamera* camera);
PX_PIXIE_API void switchState(const NextState& next);
PX_PIXIE_API void markGameJustStarted();

}  // namespace engineState
}  // namespace pixie
