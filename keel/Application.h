// Application: the program's meta data, its window and its run loop.
//
// One application exists at a time (`current()`). `exec()` runs frames at the
// window's frame rate until `quit`; `runFrames(n)` steps n frames at once,
// without waiting, so tests and tools drive the display headless.
// A frame: pump SDL events into the window and game-input signals, then
// `onUpdate`, then the window's `onRender` (the stage's enter-frame and
// drawing), then swap the buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "keel/Signal.h"
#include "keel/Window.h"
#include "runtime/Object.h"

namespace keel {

struct PX_KEEL_API ApplicationMeta {
  std::string company = "Company";
  std::string file = "App";
  std::string version = "0.0.0";
  std::string build = "0";
  std::string title = "App";
  std::string packageName = "app";
};

struct PX_KEEL_API GamepadInfo {
  int32_t id = 0;  // SDL instance id
  std::string name;
};

class PX_KEEL_API Application : public rt::Object {
  RT_CLASS(Application, rt::Object)

 public:
  Application();
  ~Application() override;
  static Application* current();

  ApplicationMeta meta;
  std::string get_company() const { return meta.company; }
  std::string get_file() const { return meta.file; }
  std::string get_version() const { return meta.version; }

  // Starts SDL's video system, which createWindow does first when it has not
  // run: false, with the reason in lastError(), when there is no display.
  bool openVideo();
  // Opens the window (SDL video and a GL ES 2 context). Returns null, with the
  // reason in lastError(), when no display can be opened.
  Window* createWindow(const WindowAttributes& attrs);
  Window* window() const { return window_.get(); }
  rt::Ref<Window> get_window() const { return window_; }
  const std::string& lastError() const { return error_; }
  // The video driver SDL runs on ("x11", "wayland", ...), empty before the
  // first window; "offscreen" and "dummy" show nothing to anyone.
  static std::string videoDriver();

  Signal<double> onUpdate;    // each frame before rendering, ms since the last frame
  Signal<int32_t> onExit;     // the exit code
  // Game devices, read through SDL's game-controller interface so every pad
  // SDL has a mapping for arrives in one layout: axes 0..5 (the sticks, -1..1,
  // then the triggers, 0 at rest to 1) and buttons 0..14 (down/up), in the
  // order of SDL's game-controller enums, face buttons by position. A pad
  // without a mapping reads as a plain pad: its first six axes and fifteen
  // buttons in their own order, its first hat as the d-pad buttons 11..14.
  static constexpr int32_t kGamepadAxes = 6, kGamepadButtons = 15;
  Signal<const GamepadInfo&> onGamepadConnect;
  Signal<int32_t> onGamepadDisconnect;
  Signal<int32_t, int32_t, double> onGamepadAxis;
  Signal<int32_t, int32_t, bool> onGamepadButton;
  std::vector<GamepadInfo> gamepads() const;

  // Asked when the user closes the window (its close button or the window
  // manager's close), after the window's onClose: false keeps the program
  // running, as an editor does while it asks about unsaved edits. A quit that
  // is no window close (a signal, `quit`) is never asked about.
  std::function<bool()> closeGuard;

  int32_t exec();
  // One frame; false once the application has been asked to quit.
  bool step();
  void runFrames(int32_t n);
  void quit(int32_t code = 0);
  bool quitting() const { return quit_; }
  // Milliseconds since the application started.
  double timer() const;

 private:
  void pumpEvents();
  void openGamepad(int32_t deviceIndex);
  void closeGamepad(int32_t instanceId);
  struct Pad;
  void sendGamepadState(const Pad& pad);
  void sendHat(int32_t instanceId, uint8_t hat);
  void openInput();

  rt::Ref<Window> window_;
  std::string error_;
  bool quit_ = false;
  int32_t exitCode_ = 0;
  uint64_t lastFrame_ = 0;
  bool inputTried_ = false;
  struct Pad {
    int32_t id;
    void* controller;  // SDL_GameController* or null
    void* joystick;    // SDL_Joystick*
    std::string name;
  };
  std::vector<Pad> pads_;
};

}  // namespace keel
