/*
 * Keeps the running game's shared state in static members and offers the class-wide calls that act
 * on it: frame rates, state switches, resizing, opening addresses and overlap searches. Lower
 * modules reach the same state through a log sink, a signal source and a table of getters, all
 * installed during static initialisation. `init` then stores the game, measures the screen and
 * creates the input devices, plugins and sound, which are null before it. State switches and game
 * resets are recorded on the game object instead of being carried out inside the call. The
 * reflection block at the end gives scripts the same members, with adapters where script arguments
 * differ from the C++ ones.
 */
#include "pixie/PxG.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "keel/Application.h"
#include "pixie/PxCamera.h"
#include "pixie/PxGame.h"
#include "pixie/PxObject.h"
#include "pixie/PxState.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/effects/postprocess/PostProcess.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "prism/net/Launcher.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxQuadTree.h"
#include "pixie/system/PxVersion.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/ConsoleFrontEnd.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/debug/log/LogStyle.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/frontEnds/VCRFrontEnd.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/PxSprite.h"
#include "pixie/util/PxCollision.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineSignals.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxSave.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"

#include <SDL2/SDL.h>

namespace pixie {

bool PxG::autoPause = true;
bool PxG::fixedTimestep = true;
double PxG::timeScale = 1.0;
// A reference, not a copy: a write through either name changes the one variable that animation
// code reads, including the write in `reset`.
double& PxG::animationTimeScale = pixie::animationTimeScale;
int32_t PxG::worldDivisions = 6;
rt::Ref<PxVersion> PxG::VERSION = rt::make<PxVersion>(5, 6, 1);
double PxG::elapsed = 0;
double PxG::maxElapsed = 0.1;
// Filled from the start, and `set_scaleMode` keeps it filled by ignoring null, because `init` and
// `resizeGame` call it without a test.
rt::Ref<BaseScaleMode> PxG::scaleMode = rt::make<RatioScaleMode>();
rt::Ref<PxRect> PxG::worldBounds = PxRect::get();
rt::Ref<PxSave> PxG::save = rt::make<PxSave>();
// Bound to the shared slot itself, so putting another generator here also replaces it for code
// that uses `sharedRandom`.
rt::Ref<PxRandom>& PxG::random = sharedRandom;
rt::Ref<rt::Array> PxG::swipes = rt::make<rt::Array>();
rt::Ref<InputFrontEnd> PxG::inputs = rt::make<InputFrontEnd>();
rt::Ref<ConsoleFrontEnd> PxG::console = rt::make<ConsoleFrontEnd>();
rt::Ref<LogFrontEnd> PxG::log = rt::make<LogFrontEnd>();

namespace {
// The lower pieces' messages go to whichever log the facade holds when they
// are sent (a script may put another one in its place).
void toEngineLog(engineLog::Level level, const rt::Value& data) {
  // With no log in place the message is dropped.
  if (!PxG::log) return;
  switch (level) {
    case engineLog::Level::Warning: PxG::log->warn(data); break;
    case engineLog::Level::Error: PxG::log->error(data); break;
    case engineLog::Level::Console: PxG::log->advanced(data, LogStyle::CONSOLE); break;
  }
}
// The comma expression runs `setSink` for its effect, and the bool exists only to give that call a
// place in static initialisation. Statics of one source are initialised in order, so `log` above
// is already made when the sink goes in.
[[maybe_unused]] const bool engineLogRouted = (engineLog::setSink(&toEngineLog), true);
}  // namespace

rt::Ref<BitmapLogFrontEnd> PxG::bitmapLog = rt::make<BitmapLogFrontEnd>();
rt::Ref<WatchFrontEnd> PxG::watch = rt::make<WatchFrontEnd>();
rt::Ref<DebuggerFrontEnd> PxG::debugger = rt::make<DebuggerFrontEnd>();
rt::Ref<BitmapFrontEnd> PxG::bitmap = rt::make<BitmapFrontEnd>();
rt::Ref<CameraFrontEnd> PxG::cameras = rt::make<CameraFrontEnd>();
int32_t PxG::initialWidth = 0;
int32_t PxG::initialHeight = 0;
rt::Ref<SignalFrontEnd> PxG::signals = rt::make<SignalFrontEnd>();

namespace {
// The lower pieces hook into the signals of whichever front end the facade
// holds when they ask (a script may put another one in its place).
PxBaseSignal* engineSignal(engineSignals::Event event) {
  // Hooks asked for while no front end is in place get null, so a caller has to be ready for that.
  if (!PxG::signals) return nullptr;
  switch (event) {
    case engineSignals::Event::PreStateSwitch: return PxG::signals->preStateSwitch.object().get();
    case engineSignals::Event::PreStateCreate: return PxG::signals->preStateCreate.object().get();
    case engineSignals::Event::PostGameStart: return PxG::signals->postGameStart.object().get();
  }
  // Reached for an event value outside the three cases.
  return nullptr;
}
[[maybe_unused]] const bool engineSignalsRouted = (engineSignals::setSource(&engineSignal), true);
}  // namespace

// A plain pointer that does not keep the game alive. It is null until `init` stores one, which is
// why the calls below test it before use.
PxGame* PxG::game = nullptr;
int32_t PxG::width = 0;
int32_t PxG::height = 0;
PxRenderMethod PxG::renderMethod = PxRenderMethod::BLITTING;
// Both flags are derived from `renderMethod` in `initRenderMethod`; assigning `renderMethod` alone
// leaves them as they were.
bool PxG::renderBlit = false;
bool PxG::renderTile = false;
// The members from here to `sound` stay empty until `init` fills them, as the input devices need
// the stage or the game's input container. `camera` is not filled there; it is set through the
// `setCamera` hook or by direct assignment.
rt::Ref<PxKeyboard> PxG::keys;
rt::Ref<PxMouse> PxG::mouse;
rt::Ref<PxTouchManager> PxG::touches;
rt::Ref<PxGamepadManager> PxG::gamepads;
rt::Ref<PluginFrontEnd> PxG::plugins;
rt::Ref<VCRFrontEnd> PxG::vcr;
rt::Ref<SoundFrontEnd> PxG::sound;
rt::Ref<PxCamera> PxG::camera;

namespace {
// The lower pieces read what the facade holds when they ask.
const engineState::View kEngineView{
    .width = &PxG::width,
    .height = &PxG::height,
    .initialWidth = &PxG::initialWidth,
    .initialHeight = &PxG::initialHeight,
    .renderBlit = &PxG::renderBlit,
    .renderTile = &PxG::renderTile,
    .elapsed = &PxG::elapsed,
    .autoPause = &PxG::autoPause,
    .fixedTimestep = &PxG::fixedTimestep,
    .defaultCameras = &PxCamera::_defaultCameras,
    .game = []() -> prism::Sprite* { return PxG::game; },
    .inputContainer = []() -> prism::DisplayObject* { return PxG::game ? PxG::game->_inputContainer.get() : nullptr; },
    .ticks = [] { return PxG::game ? PxG::game->ticks : 0; },
    .state = []() -> PxTypedGroup* { return PxG::game ? PxG::game->_state.get() : nullptr; },
    .camera = [] { return PxG::camera.get(); },
    .scale = []() -> const PxBasePoint* { return PxG::scaleMode ? PxG::scaleMode->scale.ptr() : nullptr; },
    .mouse = [] { return PxG::mouse.get(); },
    .keys = [] { return PxG::keys.get(); },
    .touches = [] { return PxG::touches.get(); },
    .swipes = [] { return PxG::swipes.get(); },
    .worldBounds = [] { return PxG::worldBounds.get(); },
    .save = [] { return PxG::save.get(); },
    .version = [] { return PxG::VERSION.get(); },
    .sound = [] { return PxG::sound.get(); },
    .soundTray = [] { return PxG::game ? PxG::game->soundTray.get() : nullptr; },
    .bitmap = [] { return PxG::bitmap.get(); },
    .cameras = [] { return PxG::cameras.get(); },
    .debugPrecision = [] { return PxG::debugger ? PxG::debugger->precision : 3; },
    .globalVolume = [] { return PxG::sound ? (PxG::sound->muted ? 0.0 : 1.0) * PxG::sound->get_volume() : 1.0; },
    .dropGraphic =
        [](PxGraphic* graphic) {
          // False tells the caller that there was no front end to take the graphic. True means the
          // removal was passed on, not that the graphic had been held.
          if (!PxG::bitmap) return false;
          PxG::bitmap->remove(rt::Ref<PxGraphic>(graphic));
          return true;
        },
    .setCamera = [](PxCamera* camera) { PxG::camera = rt::Ref<PxCamera>(camera); },
    .switchState = [](const NextState& next) { PxG::switchState(next); },
    .markGameJustStarted =
        [] {
          if (PxG::game) PxG::game->_gameJustStarted = true;
        },
};
// Plain values go into the table as addresses, while objects are fetched by small functions that
// can cope with a missing owner. With no game, `ticks` reads 0; with no debugger, the precision is
// 3; with no sound front end, the global volume is 1.0. With one, a volume of 0.4 reads 0.4, or 0
// while muted.
[[maybe_unused]] const bool engineViewInstalled = (engineState::setView(kEngineView), true);
}  // namespace

// Both rates start at 0 and each setter compares with the other's current value, so the order of
// calls decides whether a warning appears. Going from 60/60 to 120/120, setting the update rate
// first passes both checks; setting the draw rate first warns, since 120 > 60. When lowering both,
// the draw rate goes first.
int32_t PxG::updateFramerate_ = 0;
int32_t PxG::drawFramerate_ = 0;

// Takes the same route as messages from the lower modules, through the sink above, instead of
// calling `log` directly.
void PxG::warn(const std::string& message) { engineLog::warn(rt::Value(message)); }
void PxG::error(const std::string& message) { engineLog::error(rt::Value(message)); }

int32_t PxG::set_updateFramerate(int32_t value) {
  // This only warns; the rate is stored and applied all the same.
  if (value < drawFramerate_)
    warn(std::string("PxG.framerate: the game's framerate shouldn't be smaller than the flash framerate,") +
         " since it can stop your game from updating.");
  updateFramerate_ = value;
  if (game) {
    // The step length follows from the rate: 60 updates a second give about 16.67 ms, kept in
    // seconds as well, about 0.01667.
    game->_stepMS = std::abs(1000.0 / value);
    game->_stepSeconds = game->_stepMS / 1000.0;
    // The cap on accumulated time must cover at least one step, or the time gathered could not pay
    // for an update. At 10 updates a second the step is 100 ms, so a cap of 32.3 is raised to 100.
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
  }
  return value;
}

int32_t PxG::set_drawFramerate(int32_t value) {
  if (value > updateFramerate_)
    warn(std::string("PxG.drawFramerate: the update framerate shouldn't be smaller than the draw framerate,") +
         " since it can stop your game from updating.");
  drawFramerate_ = std::abs(value);
  if (game) {
    if (prism::Stage* st = game->stage()) st->set_frameRate(drawFramerate_);
    // The cap is two drawn frames less one millisecond: at 60 frames a second, 2000 / 60 - 1 is
    // about 32.3 ms. The next line raises it again if an update step is longer, for example to 50
    // ms at 20 updates a second.
    game->_maxAccumulation = 2000.0 / drawFramerate_ - 1;
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
  }
  return value;
}

prism::Stage* PxG::get_stage() { return prism::Lib::stage(); }

rt::Ref<PxState> PxG::get_state() { return game ? game->_state : nullptr; }

bool PxG::get_fullscreen() {
  prism::Stage* st = get_stage();
  if (!st) return false;
  // Two display states count as fullscreen, although `set_fullscreen` requests just the plain one.
  std::string s = st->get_displayState();
  return s == "fullScreen" || s == "fullScreenInteractive";
}

bool PxG::set_fullscreen(bool value) {
  if (prism::Stage* st = get_stage()) st->set_displayState(value ? "fullScreen" : "normal");
  // Gives back the value asked for, not the state reached; `get_fullscreen` reads the stage's own
  // answer.
  return value;
}

rt::Ref<BaseScaleMode> PxG::set_scaleMode(rt::Ref<BaseScaleMode> value) {
  // The game measures itself through the scale mode at every resize: without
  // one it could not, so a null keeps the one in place.
  if (!value) return scaleMode;
  scaleMode = value;
  // Makes the game measure itself again at once, so the new mode takes effect without waiting for
  // a window resize. Before `init` there is no game, and `init` does the first measuring.
  if (game) game->onResize(nullptr);
  return value;
}

// Returns the mouse that is in place afterwards, which is the old one when the replacement fails,
// so a caller should use the result and not assume its argument was taken.
rt::Ref<PxMouse> PxG::set_mouse(rt::Ref<PxMouse> value) {
  rt::Ref<PxMouse> old = mouse;
  if (!old) {
    inputs->add(value);
    mouse = value;
    return value;
  }
  // The same mouse again stays as it is (destroying the old would end it).
  if (old == value) return value;
  // A mouse the input list does not hold cannot be replaced: the old one stays.
  if (!inputs->replace(old.get(), value)) return old;
  mouse = value;
  // Destroyed last, when neither the input list nor `mouse` refers to it any more; the local `old`
  // keeps it alive up to here.
  old->destroy();
  return value;
}

rt::Ref<PostProcess> PxG::addPostProcess(rt::Ref<PostProcess> postProcess) { return postProcess; }
void PxG::removePostProcess(rt::Ref<PostProcess>) {}

// Asks for a switch but does not perform it: the current state may refuse, then plays its outro,
// and the request it finally calls stores the next state on the game.
void PxG::switchState(NextState nextState) {
  // Told now, to the caller: found only at the switch, it would end the game.
  if (!nextState.isInstance() && !nextState.value.isClass() && !nextState.value.isFunction())
    rt::raise("A next state must be a state, a state class or a function making one");
  rt::Ref<PxState> current = get_state();
  // Only a ready instance can be shown to the current state for approval. A class or a function
  // has no state object yet, so those skip the question.
  if (nextState.isInstance() && !canSwitchTo(nextState.createInstance())) return;
  // Captured by value because an outro may call this long after `switchState` has returned; the
  // captured reference also keeps the old state alive for the comparison.
  auto request = [current, nextState]() {
    // An outro that ends after some other switch has gone through must not override it, so the
    // request counts only while the state that started it is still in place.
    if (get_state() == current) {
      if (game) game->_nextState = nextState;
    } else {
      warn("`onOutroComplete` was called after the state was switched. This will be ignored");
    }
  };
  // The state decides when to call the request. With no current state there is no outro to wait
  // for, and the request runs at once.
  if (current) current->startOutro(request);
  else request();
}

void PxG::resetState() {
  rt::Ref<PxState> current = get_state();
  // Without a state, or without a record of how it was made, there is nothing to build a new one
  // from.
  if (!current || current->_constructor.isNull()) {
    error("PxG.resetState was called while switching states");
    return;
  }
  // A state given as an instance cannot serve as its own recipe, since that would bring back the
  // used object. A new object of the same class is made through its class info instead; a class or
  // function is simply used again in the other branch.
  if (current->_constructor.isInstance()) {
    rt::Ref<rt::Object> fresh = current->classInfo().createEmpty();
    // Null when the class could not make an object or the object is not a state; either way the
    // current state stays.
    PxState* state = fresh ? fresh->as<PxState>() : nullptr;
    if (!state) {
      error("PxG.resetState was called while switching states");
      return;
    }
    // Goes through the ordinary switch, so the current state can still refuse and its outro still
    // runs.
    switchState(NextState::fromState(state));
  } else {
    switchState(current->_constructor);
  }
}

bool PxG::canSwitchTo(rt::Ref<PxState> nextState) {
  rt::Ref<PxState> current = get_state();
  // The current state has the say; with none in place nothing can refuse.
  return current ? current->switchTo(nextState) : true;
}

void PxG::resetGame() {
  // Only raises a flag for the game to act on, so the caller carries on with the present state and
  // objects after this returns.
  if (game) game->_resetGame = true;
}

// Measures the game for a new size and leaves the window alone; `resizeWindow` is the one that
// asks the window to change.
void PxG::resizeGame(int32_t w, int32_t h) { scaleMode->onMeasure(w, h); }

void PxG::resizeWindow(int32_t w, int32_t h) {
  if (prism::Stage* st = get_stage())
    if (keel::Window* win = st->window()) win->resize(w, h);
}

rt::Ref<prism::DisplayObject> PxG::addChildBelowMouse(rt::Ref<prism::DisplayObject> child, int32_t indexModifier) {
  if (!game) return child;
  // Inserting at the input container's own index pushes the container up by one, so the child ends
  // up below it. With the container at 2 and a modifier of 0, the child takes 2 and the container
  // moves to 3. The sum is limited by the number of children, the highest index that still allows
  // an insertion.
  int32_t index = game->getChildIndex(game->_inputContainer.get());
  index = PxMath::maxAdd(index, indexModifier, game->get_numChildren());
  game->addChildAt(child, index);
  return child;
}

rt::Ref<prism::DisplayObject> PxG::removeChild(rt::Ref<prism::DisplayObject> child) {
  if (game && child && game->contains(child.get())) game->removeChild(child);
  return child;
}

std::string PxG::urlToOpen(const std::string& url) {
  // The text starts with a scheme: any one character but a line break, then
  // word characters up to a ":". Scanned by hand, since a backtracking
  // pattern would recurse once per character of a long text.
  auto isWord = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  // Starts after the first character, which may be anything but a line break and is tested
  // separately below.
  size_t i = 1;
  while (i < url.size() && isWord(url[i])) ++i;
  // For "abc:def" the scan stops at 3 on the colon, so the text has a scheme and is returned
  // unchanged. "abc.def" stops on the dot and "abc" runs to the end, so both get the prefix. In
  // "a:b" the scan does not move past 1, and `i > 1` keeps a single letter from counting as a
  // scheme.
  const bool scheme = !url.empty() && url[0] != '\n' && url[0] != '\r' && i > 1 && i < url.size() && url[i] == ':';
  if (scheme) return url;
  return "https://" + url;
}

std::optional<std::string> PxG::webURLToOpen(const std::string& url) {
  // `openURL` hands over a C string, which ends at the first zero byte, so a text containing one
  // would open as something other than what was checked here.
  if (url.find('\0') != std::string::npos) return std::nullopt;
  // Completed before the check, so a bare host name passes as https. The result always contains a
  // colon, which the next line relies on.
  std::string full = urlToOpen(url);
  std::string scheme = full.substr(0, full.find(':'));
  // Only the copy used for comparing is lowered: "HTTP" is accepted and `full` keeps its own
  // spelling. The lambda takes an unsigned char because `tolower` is undefined for negative
  // values.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return full;
}

void PxG::openURL(const std::string& url, const std::string&) {
  // An address that came from `webURLToOpen` already has its scheme and passes through unchanged.
  // The second parameter, the target, has no effect here.
  std::string full = urlToOpen(url);
  // Handed to the desktop's URL opener as one argument, never through a shell.
  if (SDL_OpenURL(full.c_str()) != 0) warn("Could not open " + full + ": " + SDL_GetError());
}

bool PxG::overlap(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2, const NotifyCallback& notifyCallback,
                  const ProcessCallback& processCallback) {
  // Declared outside the branch so that the reference keeps the state alive through the whole
  // search, while `objectOrGroup1` is just a raw pointer to it.
  rt::Ref<PxState> state;
  if (!objectOrGroup1) {
    state = get_state();
    objectOrGroup1 = state.get();
    if (!objectOrGroup1) return false;
  }
  // The same object given twice is handed on as one group with no second, so it is not loaded into
  // the tree two times.
  if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
  // The search keeps its working values class-wide: one started from a
  // callback of another (a script's) would take them, and the tree it walks,
  // from under it, and the game crashed.
  static bool searching = false;
  if (searching) {
    warn("PxG.overlap: a search cannot start inside a callback of another search; it is not run.");
    return false;
  }
  // Class-wide on the tree, so it is set before each root is made; a change to `worldDivisions`
  // takes effect at the next search.
  PxQuadTree::divisions = worldDivisions;
  PxQuadTree* root = PxQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height);
  // Ended also when a callback raises a script's error.
  struct Search {
    PxQuadTree* root;
    explicit Search(PxQuadTree* r) : root(r) { searching = true; }
    // The flag is cleared after the tree is torn down, so no new search can begin while that is
    // going on.
    ~Search() {
      root->destroy();
      searching = false;
    }
  } search(root);
  root->load(objectOrGroup1, objectOrGroup2, notifyCallback, processCallback);
  // The result is computed before the guard's destructor runs, so the tree is still whole while it
  // is searched.
  return root->execute();
}

bool PxG::collide(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2, const NotifyCallback& notifyCallback) {
  static const ProcessCallback separate = [](PxBasic* a, PxBasic* b) {
    // The casts are unchecked: the pairs handed over by the search must be `PxObject`s, not groups
    // or other basics.
    return PxObject::separate(static_cast<PxObject*>(a), static_cast<PxObject*>(b));
  };
  return overlap(objectOrGroup1, objectOrGroup2, notifyCallback, separate);
}

bool PxG::pixelPerfectOverlap(PxSprite* sprite1, PxSprite* sprite2, int32_t alphaTolerance, PxCamera* camera) {
  return PxCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

void PxG::init(PxGame* g, int32_t w, int32_t h) {
  game = g;
  // A negative size counts by its magnitude, so -640 becomes 640.
  width = std::abs(w);
  height = std::abs(h);
  initRenderMethod();
  // Recorded before the scale mode measures the stage, since measuring may change `width` and
  // `height` while these keep the size the game was created with.
  initialWidth = width;
  initialHeight = height;
  if (prism::Stage* st = get_stage()) scaleMode->onMeasure(st->get_stageWidth(), st->get_stageHeight());
  // The keyboard listens to the stage first, so a screen's own key listener
  // already sees the key just pressed; the mouse and touches come after it.
  // A later game in the same process puts its keyboard and touches where the
  // last game's were: the front end holds one manager of a class, so adding
  // the new one would go on updating the old one and leave the new one's
  // keys "just pressed" for good.
  auto install = [](auto& slot, auto value) {
    if (!slot || !inputs->replace(slot.get(), value)) inputs->add(value);
    slot = value;
  };
  install(keys, rt::make<PxKeyboard>(get_stage()));
  // Goes through `set_mouse`, which also destroys the mouse of an earlier game.
  set_mouse(rt::make<PxMouse>(g ? g->_inputContainer : rt::Ref<prism::Sprite>()));
  install(touches, rt::make<PxTouchManager>(get_stage()));
  // One gamepad manager for the life of the program: a later game keeps it.
  if (!gamepads) gamepads = rt::make<PxGamepadManager>();
  // Runs at each `init`, even with a manager kept from before; as the front end holds one manager
  // of a class, it is not listed twice.
  inputs->add(gamepads);
  initSave();
  plugins = rt::make<PluginFrontEnd>();
  vcr = rt::make<VCRFrontEnd>();
  sound = rt::make<SoundFrontEnd>();
}

void PxG::initRenderMethod() {
  renderMethod = PxRenderMethod::BLITTING;
  prism::Stage* st = get_stage();
  // Tile drawing needs a window with a graphics context; if the stage, window or context is
  // missing, blitting stays chosen.
  if (st && st->window() && st->window()->hasContext()) renderMethod = PxRenderMethod::DRAW_TILES;
  renderBlit = renderMethod == PxRenderMethod::BLITTING;
  renderTile = renderMethod == PxRenderMethod::DRAW_TILES;
  // New default for objects to match the renderer: on for blitting, off for tiles. Calling this
  // again overwrites a value set by hand.
  PxObject::defaultPixelPerfectPosition = renderBlit;
}

void PxG::initSave() {
  // A later game in the same process keeps the save that is already bound.
  if (save->get_isBound()) return;
  keel::Application* app = keel::Application::current();
  std::string file = app ? app->meta.file : std::string("App");
  save->writesWhatItCan = true;  // the engine's own save: a script's function in it costs it no other field
  save->bind(PxSave::validate(file));
  // Data from the save named "pixie" is taken over only when the new one is bound and empty, so
  // fields already stored under the game's own name stay as they are.
  if (save->get_isBound() && save->isEmpty()) save->mergeDataFrom("pixie", std::nullopt, false, false);
}

// Returns timing, world bounds, random seed, graphics, inputs and sound to their starting
// condition. The save, scale mode, signals and frame rates are not touched.
void PxG::reset() {
  random->resetInitialSeed();
  bitmap->reset();
  inputs->reset();
  // Tested because sound is made in `init`, while the objects used above exist from static
  // initialisation.
  if (sound) sound->destroy(true);
  autoPause = true;
  fixedTimestep = true;
  timeScale = 1;
  animationTimeScale = 1;
  elapsed = 0;
  maxElapsed = 0.1;
  // Ten units of margin on each side: a 640 by 480 game gets bounds from -10, -10 with a size of
  // 660 by 500.
  worldBounds->set(-10, -10, width + 20, height + 20);
  worldDivisions = 6;
}

}  // namespace pixie

using pixie::PxG;

RT_STATIC_REFLECT(PxG, "pixie.PxG") {
  using V = rt::Value;
  using pixie::PxBasic;
  // Fields are exposed as the variables themselves, so a script's write goes straight in.
  // Properties pass through a getter and setter, which gives `scaleMode` and `mouse` the same
  // checks as in C++; a null setter makes one read-only, as with `game`, `stage` and `state`.
  c.staticField("autoPause", &PxG::autoPause)
      .staticField("fixedTimestep", &PxG::fixedTimestep)
      .staticField("timeScale", &PxG::timeScale)
      .staticField("animationTimeScale", &PxG::animationTimeScale)
      .staticField("worldDivisions", &PxG::worldDivisions)
      .staticField("VERSION", &PxG::VERSION)
      .staticField("elapsed", &PxG::elapsed)
      .staticField("maxElapsed", &PxG::maxElapsed)
      .staticProperty("scaleMode", [] { return PxG::scaleMode; }, &PxG::set_scaleMode)
      .staticField("worldBounds", &PxG::worldBounds)
      .staticField("save", &PxG::save)
      .staticField("random", &PxG::random)
      .staticField("swipes", &PxG::swipes)
      .staticField("inputs", &PxG::inputs)
      .staticField("console", &PxG::console)
      .staticField("watch", &PxG::watch)
      .staticField("debugger", &PxG::debugger)
      .staticField("bitmapLog", &PxG::bitmapLog)
      .staticField("log", &PxG::log)
      .staticField("bitmap", &PxG::bitmap)
      .staticField("cameras", &PxG::cameras)
      .staticField("initialWidth", &PxG::initialWidth)
      .staticField("initialHeight", &PxG::initialHeight)
      .staticField("signals", &PxG::signals)
      .staticProperty("game", [] { return rt::Ref<pixie::PxGame>(PxG::game); }, nullptr)
      .staticField("width", &PxG::width)
      .staticField("height", &PxG::height)
      .staticField("renderMethod", &PxG::renderMethod)
      .staticField("renderBlit", &PxG::renderBlit)
      .staticField("renderTile", &PxG::renderTile)
      .staticField("keys", &PxG::keys)
      .staticProperty("mouse", [] { return PxG::mouse; }, &PxG::set_mouse)
      .staticField("touches", &PxG::touches)
      .staticField("gamepads", &PxG::gamepads)
      .staticField("plugins", &PxG::plugins)
      .staticField("vcr", &PxG::vcr)
      .staticField("sound", &PxG::sound)
      .staticField("camera", &PxG::camera)
      .staticProperty("updateFramerate", &PxG::get_updateFramerate, &PxG::set_updateFramerate)
      .staticProperty("drawFramerate", &PxG::get_drawFramerate, &PxG::set_drawFramerate)
      .staticProperty("stage", [] { return rt::Ref<prism::Stage>(PxG::get_stage()); }, nullptr)
      .staticProperty("state", &PxG::get_state, nullptr)
      .staticProperty("onMobile", &PxG::get_onMobile, nullptr)
      .staticProperty("fullscreen", &PxG::get_fullscreen, &PxG::set_fullscreen)
      .staticMethod("switchState", &PxG::switchState)
      .staticMethod("resetState", &PxG::resetState)
      .staticMethod("canSwitchTo", &PxG::canSwitchTo)
      .staticMethod("resetGame", &PxG::resetGame)
      .staticMethod("resizeGame", &PxG::resizeGame)
      .staticMethod("resizeWindow", &PxG::resizeWindow)
      .staticMethod("addChildBelowMouse", &PxG::addChildBelowMouse, {V(0)})
      .staticMethod("removeChild", &PxG::removeChild)
      .staticMethod("openURL",
                    [](const std::string& url, const std::string& target) {
                      // A script's call asks the player first (the program's own calls open at once).
                      if (std::optional<std::string> web = PxG::webURLToOpen(url))
                        prism::Launcher::requestAddress(*web, [web = *web, target] { PxG::openURL(web, target); });
                      else RT_TRACE("openURL: not opened, only http and https addresses open: " + url);
                    },
                    {V("_blank")})
      .staticMethod("addPostProcess", &PxG::addPostProcess)
      .staticMethod("removePostProcess", &PxG::removePostProcess)
      .staticMethod("overlap",
                    [](rt::Ref<PxBasic> a, rt::Ref<PxBasic> b, std::function<void(rt::Ref<PxBasic>, rt::Ref<PxBasic>)> notify,
                       std::function<bool(rt::Ref<PxBasic>, rt::Ref<PxBasic>)> process) {
                      // Script callbacks take counted references while the search passes raw
                      // pointers, so each is wrapped. A missing callback stays empty instead of
                      // becoming a wrapper around nothing, which would fail when called.
                      PxG::NotifyCallback n;
                      PxG::ProcessCallback p;
                      if (notify) n = [notify](PxBasic* x, PxBasic* y) { notify(x, y); };
                      if (process) p = [process](PxBasic* x, PxBasic* y) { return process(x, y); };
                      return PxG::overlap(a.get(), b.get(), n, p);
                    },
                    {V(), V(), V(), V()})
      .staticMethod("collide",
                    [](rt::Ref<PxBasic> a, rt::Ref<PxBasic> b, std::function<void(rt::Ref<PxBasic>, rt::Ref<PxBasic>)> notify) {
                      PxG::NotifyCallback n;
                      if (notify) n = [notify](PxBasic* x, PxBasic* y) { notify(x, y); };
                      // Both arguments are held by reference for the length of the call, so the
                      // objects outlive the search even if a callback drops the script's own
                      // references.
                      return PxG::collide(a.get(), b.get(), n);
                    },
                    {V(), V(), V()})
      .staticMethod("pixelPerfectOverlap", &PxG::pixelPerfectOverlap, {V(255), V()})
      .staticMethod("init", [](rt::Ref<pixie::PxGame> g, int32_t w, int32_t h) { PxG::init(g.get(), w, h); })
      .staticMethod("initRenderMethod", &PxG::initRenderMethod)
      .staticMethod("initSave", &PxG::initSave)
      .staticMethod("reset", &PxG::reset);
}
