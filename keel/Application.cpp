/*
 * Runs the program's main loop over SDL: it owns the one window and the open gamepads, turns SDL
 * events into signals, and paces the frames. Each step polls events, dispatches onUpdate, then
 * renders and swaps if a window is open. exec repeats steps at the window's frame rate until quit
 * sets a flag, while runFrames takes a fixed number of them without waiting. Pads are keyed by
 * SDL's instance id, and one is held either as a game controller or as a plain joystick, which
 * decides which SDL events are heard for it.
 */
#include "keel/Application.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/ClassBuilder.h"

namespace keel {

RT_REFLECT(Application, "keel.Application") {
  // The zero beside quit is its default exit code, and current gets no setter, so it can only be
  // read.
  c.readonly("company", &Application::get_company)
      .readonly("file", &Application::get_file)
      .readonly("version", &Application::get_version)
      .readonly("window", &Application::get_window)
      .method("quit", &Application::quit, {rt::Value(0)})
      .staticProperty("current", [] { return rt::Ref<Application>(Application::current()); }, nullptr);
}

namespace {
Application* gCurrent = nullptr;
uint64_t gStart = 0;
}  // namespace

Application::Application() {
  gCurrent = this;
  // Only the first application sets the zero point of timer; one made later carries on from the
  // same start.
  if (!gStart) gStart = SDL_GetPerformanceCounter();
}

Application::~Application() {
  for (auto& p : pads_) {
    // A controller's joystick handle was obtained from the controller and is closed with it, so
    // just one of the two is closed here.
    if (p.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    else if (p.joystick) SDL_JoystickClose(static_cast<SDL_Joystick*>(p.joystick));
  }
  pads_.clear();
  if (window_) window_->close();
  window_ = nullptr;
  // A newer application may have taken the slot since, and then it must stay.
  if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::current() { return gCurrent; }

double Application::timer() const {
  // Milliseconds since the first Application was made. Converting to double before dividing keeps
  // the fractions of a millisecond.
  return double(SDL_GetPerformanceCounter() - gStart) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

std::string Application::videoDriver() {
  // SDL is asked for a driver name only once video is up; before that the result is an empty
  // string.
  const char* d = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

bool Application::openVideo() {
  // Video may already be running, so repeated calls are harmless. On failure SDL's reason is kept
  // in error_.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  error_ = std::string("No display: ") + SDL_GetError();
  return false;
}

Window* Application::createWindow(const WindowAttributes& attrs) {
  // There is one window at most: a second call returns the first one and ignores the new
  // attributes.
  if (window_) return window_.get();
  if (!openVideo()) return nullptr;
  rt::Ref<Window> w(new Window());
  if (!w->open(attrs)) {
    error_ = std::string("No window: ") + SDL_GetError();
    return nullptr;
  }
  // Stored only after open has succeeded, so a failed attempt leaves window_ null and can be
  // repeated.
  window_ = w;
  // Starts the frame clock here, so the first step measures from the window's creation.
  lastFrame_ = SDL_GetPerformanceCounter();
  return window_.get();
}

void Application::openInput() {
  if (inputTried_) return;
  // Set before the attempt, so a failure is not tried again on every frame.
  inputTried_ = true;
  // Face buttons by position (the bottom one is A on every pad): the
  // engine's per-model tables give each position its printed label.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) SDL_GameControllerEventState(SDL_ENABLE);
}

std::vector<GamepadInfo> Application::gamepads() const {
  std::vector<GamepadInfo> out;
  for (auto& p : pads_) out.push_back({p.id, p.name});
  return out;
}

void Application::openGamepad(int32_t index) {
  // The index is only a place in SDL's current device list. The instance id stays with the device
  // while it is connected, so that is what pads are compared by.
  SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
  for (auto& p : pads_)
    if (p.id == instance) return;
  // A device SDL has a mapping for is opened as a controller; any other is opened as a raw
  // joystick, and its controller pointer stays null.
  SDL_GameController* gc = SDL_IsGameController(index) ? SDL_GameControllerOpen(index) : nullptr;
  SDL_Joystick* js = gc ? SDL_GameControllerGetJoystick(gc) : SDL_JoystickOpen(index);
  if (!js) return;
  int32_t id = SDL_JoystickInstanceID(js);
  // The device's own name (the one the engine tells models apart by), else the mapping's.
  const char* n = SDL_JoystickName(js);
  if ((!n || !*n) && gc) n = SDL_GameControllerName(gc);
  pads_.push_back({id, gc, js, n && *n ? n : "Gamepad"});
  // The connection is announced before any state, so listeners know the pad when its first axis
  // and button values arrive.
  onGamepadConnect.dispatch(GamepadInfo{id, pads_.back().name});
  // Controls already held when the pad arrives are not news to SDL: send them now.
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  // Searched for again because a connect handler may have changed the list in the meantime.
  if (it != pads_.end()) sendGamepadState(*it);
}

void Application::sendGamepadState(const Pad& p) {
  // A raw axis runs from -32768 to 32767, so dividing by 32767 can fall just below -1; the clamp
  // brings it back.
  auto axis = [](int32_t raw) { return std::clamp(raw / 32767.0, -1.0, 1.0); };
  if (auto* gc = static_cast<SDL_GameController*>(p.controller)) {
    for (int32_t a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
      onGamepadAxis.dispatch(p.id, a, axis(SDL_GameControllerGetAxis(gc, SDL_GameControllerAxis(a))));
    for (int32_t b = 0; b < kGamepadButtons; ++b)
      onGamepadButton.dispatch(p.id, b, SDL_GameControllerGetButton(gc, SDL_GameControllerButton(b)) != 0);
    return;
  }
  auto* js = static_cast<SDL_Joystick*>(p.joystick);
  // A raw joystick can have more controls than the engine has slots for, so the smaller count is
  // the limit.
  for (int32_t a = 0, n = std::min(SDL_JoystickNumAxes(js), kGamepadAxes); a < n; ++a)
    onGamepadAxis.dispatch(p.id, a, axis(SDL_JoystickGetAxis(js, a)));
  for (int32_t b = 0, n = std::min(SDL_JoystickNumButtons(js), kGamepadButtons); b < n; ++b)
    onGamepadButton.dispatch(p.id, b, SDL_JoystickGetButton(js, b) != 0);
  if (SDL_JoystickNumHats(js) > 0) sendHat(p.id, SDL_JoystickGetHat(js, 0));
}

// A plain pad's first hat is its d-pad.
void Application::sendHat(int32_t id, uint8_t hat) {
  // All four directions are sent each time, pressed or not, so a direction that was let go is
  // reported too. A hat held up and right sends true for those two and false for the others.
  onGamepadButton.dispatch(id, SDL_CONTROLLER_BUTTON_DPAD_UP, (hat & SDL_HAT_UP) != 0);
  onGamepadButton.dispatch(id, SDL_CONTROLLER_BUTTON_DPAD_DOWN, (hat & SDL_HAT_DOWN) != 0);
  onGamepadButton.dispatch(id, SDL_CONTROLLER_BUTTON_DPAD_LEFT, (hat & SDL_HAT_LEFT) != 0);
  onGamepadButton.dispatch(id, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, (hat & SDL_HAT_RIGHT) != 0);
}

void Application::closeGamepad(int32_t id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  // An id that was never opened, or is closed already, is ignored.
  if (it == pads_.end()) return;
  if (it->controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
  else SDL_JoystickClose(static_cast<SDL_Joystick*>(it->joystick));
  // Removed before the signal goes out, so a listener that calls gamepads no longer finds it.
  pads_.erase(it);
  onGamepadDisconnect.dispatch(id);
}

void Application::pumpEvents() {
  SDL_Event e;
  // The window's close was refused: the quit SDL sends behind it is too.
  bool closeKept = false;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The refusal covers one quit event only: the flag is cleared below, so a later quit is
        // obeyed.
        if (!closeKept) quit(0);
        closeKept = false;
        break;
      // For an added device, which is a device index; for a removed one it is the instance id.
      // That is why openGamepad and closeGamepad take different numbers.
      case SDL_JOYDEVICEADDED: openGamepad(e.jdevice.which); break;  // also sent for game controllers
      case SDL_JOYDEVICEREMOVED: closeGamepad(e.jdevice.which); break;
      case SDL_CONTROLLERAXISMOTION: {
        double v = e.caxis.value / 32767.0;
        onGamepadAxis.dispatch(e.caxis.which, e.caxis.axis, std::clamp(v, -1.0, 1.0));
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button < kGamepadButtons)
          onGamepadButton.dispatch(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_JOYAXISMOTION:
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
      case SDL_JOYHATMOTION: {
        // Raw joysticks only: game controllers report through their own events.
        int32_t id = e.type == SDL_JOYAXISMOTION  ? e.jaxis.which
                     : e.type == SDL_JOYHATMOTION ? e.jhat.which
                                                  : e.jbutton.which;
        auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
        // SDL sends raw joystick events for game controllers as well. Dropping them here keeps
        // each press from being reported twice.
        if (it == pads_.end() || it->controller) break;
        if (e.type == SDL_JOYAXISMOTION) {
          if (e.jaxis.axis < kGamepadAxes)
            onGamepadAxis.dispatch(id, e.jaxis.axis, std::clamp(e.jaxis.value / 32767.0, -1.0, 1.0));
        } else if (e.type == SDL_JOYHATMOTION) {
          // Only the first hat is used, as in sendGamepadState.
          if (e.jhat.hat == 0) sendHat(id, e.jhat.value);
        } else if (e.jbutton.button < kGamepadButtons) {
          onGamepadButton.dispatch(id, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        }
        break;
      }
      default:
        if (window_ && !window_->isClosed()) {
          uint32_t wid = 0;
          switch (e.type) {
            case SDL_WINDOWEVENT: wid = e.window.windowID; break;
            case SDL_KEYDOWN: case SDL_KEYUP: wid = e.key.windowID; break;
            case SDL_TEXTINPUT: wid = e.text.windowID; break;
            case SDL_MOUSEMOTION: wid = e.motion.windowID; break;
            case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: wid = e.button.windowID; break;
            case SDL_MOUSEWHEEL: wid = e.wheel.windowID; break;
            default: wid = window_->id(); break;  // touch events name no window
          }
          // Events for other windows are dropped. An id of 0 means SDL tied the event to no
          // window, and it is let through.
          if (wid == window_->id() || wid == 0) {
            window_->handleEvent(&e);
            // The window handles the event first, then the guard is asked. With no guard set,
            // nothing is refused and the quit event behind the close ends the loop.
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE && closeGuard && !closeGuard())
              closeKept = true;
          }
        }
        break;
    }
  }
}

bool Application::step() {
  if (quit_) return false;
  rt::Borrow keep(*this);
  if (SDL_WasInit(SDL_INIT_VIDEO)) pumpEvents();
  uint64_t now = SDL_GetPerformanceCounter();
  // Milliseconds since the previous step, or 0 on a first step with no window made before it.
  double dt = lastFrame_ ? double(now - lastFrame_) * 1000.0 / double(SDL_GetPerformanceFrequency()) : 0;
  lastFrame_ = now;
  onUpdate.dispatch(dt);
  // Tested after onUpdate, because a handler there may have closed the window.
  if (window_ && !window_->isClosed()) {
    window_->makeCurrent();
    window_->onRender.dispatch(dt);
    window_->swap();
    window_->onSwapped.dispatch();
    // Gamepads open after the first frame is shown, not before it: finding
    // them and reading the controller mappings costs the start time, and a
    // pad already there is announced by the next frame's events all the same.
    openInput();
  }
  // A quit called during this step still lets its frame finish; the caller learns of it here.
  return !quit_;
}

void Application::runFrames(int32_t n) {
  // Stops early if a step reports a quit. There is no delay between frames, and onExit is not
  // dispatched.
  for (int32_t i = 0; i < n && step(); ++i) {}
}

int32_t Application::exec() {
  while (!quit_) {
    uint64_t start = SDL_GetPerformanceCounter();
    if (!step()) break;
    // Read again on each pass, so a changed frame rate takes effect at the next frame. Without a
    // window the pace is 60.
    double rate = window_ ? window_->get_frameRate() : 60;
    double spent = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
    // At most a second between frames: a rate of almost nothing a script set
    // would have the window wait for ever (and out of a delay's range).
    double wait = std::min(1000.0 / rate, 1000.0) - spent;
    // SDL_Delay takes whole milliseconds, so the wait is cut down: at 60 frames a second with 4 ms
    // spent, 12.67 becomes 12. Less than 1 ms is not waited for at all.
    if (wait >= 1) SDL_Delay(uint32_t(wait));
  }
  onExit.dispatch(exitCode_);
  return exitCode_;
}

void Application::quit(int32_t code) {
  // Only records the request; the loop ends when it next looks at the flag. If quit is called
  // twice, the later code is the one returned.
  quit_ = true;
  exitCode_ = code;
}

}  // namespace keel
