// PxG: the engine's global facade. Static members only; every part of the
// program reads and calls it. `init` runs once from the game object's
// constructor, `reset` at every game reset.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pixie/util/typeLimit/NextState.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Value.h"

namespace prism {
class DisplayObject;
class Stage;
}  // namespace prism

namespace pixie {

class PxGame;
class PxState;
class PxBasic;
class PxCamera;
class PxRect;
class PxSave;
class PxRandom;
class PxVersion;
class PxSprite;
class PostProcess;
class PluginFrontEnd;
class SignalFrontEnd;
class LogFrontEnd;
class VCRFrontEnd;
class CameraFrontEnd;
class InputFrontEnd;
class SoundFrontEnd;
class BitmapFrontEnd;
class DebuggerFrontEnd;
class ConsoleFrontEnd;
class WatchFrontEnd;
class BitmapLogFrontEnd;
class BaseScaleMode;
class PxKeyboard;
class PxMouse;
class PxTouchManager;
class PxGamepadManager;

// Which renderer the cameras use: tiles (a GL context) or blitting into bitmaps.
enum class PxRenderMethod : int32_t { BLITTING = 0, DRAW_TILES = 1 };

class PX_PIXIE_API PxG {
  RT_STATIC_CLASS(PxG)

 public:
  PxG() = delete;

  static bool autoPause;
  static bool fixedTimestep;
  static double timeScale;
  // pixie::animationTimeScale itself.
  static double& animationTimeScale;
  // Subdivision setting of the collision quad tree.
  static int32_t worldDivisions;
  static rt::Ref<PxVersion> VERSION;
  // Seconds covered by the current step.
  static double elapsed;
  // Cap of a variable step, before the time scale.
  static double maxElapsed;
  static rt::Ref<BaseScaleMode> scaleMode;
  // The area covered by the collision quad tree.
  static rt::Ref<PxRect> worldBounds;
  static rt::Ref<PxSave> save;
  // The shared generator (pixie::sharedRandom itself).
  static rt::Ref<PxRandom>& random;
  // Swipes completed in the current step; emptied after each update.
  static rt::Ref<rt::Array> swipes;

  static rt::Ref<InputFrontEnd> inputs;
  static rt::Ref<ConsoleFrontEnd> console;
  static rt::Ref<WatchFrontEnd> watch;
  static rt::Ref<DebuggerFrontEnd> debugger;
  static rt::Ref<BitmapLogFrontEnd> bitmapLog;
  static rt::Ref<LogFrontEnd> log;
  static rt::Ref<BitmapFrontEnd> bitmap;
  static rt::Ref<CameraFrontEnd> cameras;
  static int32_t initialWidth;
  static int32_t initialHeight;
  static rt::Ref<SignalFrontEnd> signals;
  // The one game object; it lives until the process ends.
  static PxGame* game;
  // Game area size in game pixels.
  static int32_t width;
  static int32_t height;
  static PxRenderMethod renderMethod;
  static bool renderBlit;
  static bool renderTile;
  static rt::Ref<PxKeyboard> keys;
  static rt::Ref<PxMouse> mouse;
  static rt::Ref<PxTouchManager> touches;
  static rt::Ref<PxGamepadManager> gamepads;
  static rt::Ref<PluginFrontEnd> plugins;
  static rt::Ref<VCRFrontEnd> vcr;
  static rt::Ref<SoundFrontEnd> sound;
  // The default camera, kept by the camera front end.
  static rt::Ref<PxCamera> camera;

  // Step rate and stage frame rate.
  static int32_t get_updateFramerate() { return updateFramerate_; }
  static int32_t set_updateFramerate(int32_t value);
  static int32_t get_drawFramerate() { return drawFramerate_; }
  static int32_t set_drawFramerate(int32_t value);

  static prism::Stage* get_stage();
  static rt::Ref<PxState> get_state();
  static bool get_onMobile() { return false; }
  static bool get_fullscreen();
  static bool set_fullscreen(bool value);
  static rt::Ref<BaseScaleMode> set_scaleMode(rt::Ref<BaseScaleMode> value);
  // The first mouse is registered with the inputs; a later one takes the old
  // one's place in the update order, and the old one is destroyed.
  static rt::Ref<PxMouse> set_mouse(rt::Ref<PxMouse> value);

  // State requests, applied at the game object's next update.
  static void switchState(NextState nextState);
  static void resetState();
  static bool canSwitchTo(rt::Ref<PxState> nextState);
  // A game reset at the next step.
  static void resetGame();

  // Window and display.
  static void resizeGame(int32_t width, int32_t height);
  static void resizeWindow(int32_t width, int32_t height);
  static rt::Ref<prism::DisplayObject> addChildBelowMouse(rt::Ref<prism::DisplayObject> child, int32_t indexModifier = 0);
  static rt::Ref<prism::DisplayObject> removeChild(rt::Ref<prism::DisplayObject> child);
  // The URL as it is opened: "https://" in front unless it starts with a scheme.
  static std::string urlToOpen(const std::string& url);
  // The same, kept only for a web address (http or https, no zero byte):
  // what a by-name call opens, since another scheme may start whatever
  // program the desktop links to it.
  static std::optional<std::string> webURLToOpen(const std::string& url);
  static void openURL(const std::string& url, const std::string& target = "_blank");
  static rt::Ref<PostProcess> addPostProcess(rt::Ref<PostProcess> postProcess);
  static void removePostProcess(rt::Ref<PostProcess> postProcess);

  // World overlap: pairs of objects of the two sets (or of one set against
  // itself) whose movement hulls overlap in a shared region of the quad tree.
  using NotifyCallback = std::function<void(PxBasic*, PxBasic*)>;
  using ProcessCallback = std::function<bool(PxBasic*, PxBasic*)>;
  static bool overlap(PxBasic* objectOrGroup1 = nullptr, PxBasic* objectOrGroup2 = nullptr,
                      const NotifyCallback& notifyCallback = nullptr,
                      const ProcessCallback& processCallback = nullptr);
  // The same search with separation deciding each pair.
  static bool collide(PxBasic* objectOrGroup1 = nullptr, PxBasic* objectOrGroup2 = nullptr,
                      const NotifyCallback& notifyCallback = nullptr);
  // Whether two sprites overlap by pixels at least as opaque as the tolerance.
  static bool pixelPerfectOverlap(PxSprite* sprite1, PxSprite* sprite2, int32_t alphaTolerance = 255,
                                  PxCamera* camera = nullptr);

  // Set-up, called by the game object only.
  static void init(PxGame* game, int32_t width, int32_t height);
  static void initRenderMethod();
  static void initSave();
  static void reset();

  // Engine warnings and errors, each text shown once.
  static void warn(const std::string& message);
  static void error(const std::string& message);

 private:
  static int32_t updateFramerate_;
  static int32_t drawFramerate_;
};

}  // namespace pixie
