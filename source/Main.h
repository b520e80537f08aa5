// Main: the program's root display object.
//
// Created once the assets are ready: it sizes and centres the window for the
// display's pixel density, and once on the stage builds the game object with
// its first state, the frame counter, the watermark, the crash handler, rich
// presence and the one-shot window focus handlers.
//
// It also holds the crash report. An error that escapes the game while it
// runs, or a fatal signal, writes "crash/GLMX_<date>_<time>.txt" under the
// working folder (the source positions of the error's stack, then
// "Uncaught Error: " and the error), prints it, shows it in an alert and ends
// the process with exit code 1. A signal is handled with async-signal-safe
// calls only: the report is written with plain system calls, the native stack
// goes to the console, and no alert is shown.
#pragma once

#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "prism/display/Sprite.h"
#include "runtime/Record.h"

namespace pixie {
class VarTween;
}

namespace game {

class FPSCounter;
class ZestraOverlay;

class PX_GAME_API Main : public prism::Sprite {
  RT_CLASS(Main, prism::Sprite)

 public:
  Main();

  // The game object's settings: width, height, initialState, zoom (-1: fit
  // the stage), framerate, skipSplash, startFullscreen.
  rt::Ref<rt::Record> game;
  double oldVol = 1.0;
  double newVol = 0.3;

  static rt::Ref<FPSCounter> fpsVar;
  static bool focused;
  static rt::Ref<ZestraOverlay> zestraLogo;
  static rt::Ref<pixie::VarTween> focusMusicTween;

  // Creates a Main and adds it to the root display object.
  static void main();
  void init(prism::Event* event);
  void setupGame();
  // Both script hosts, as the start sets them up: Lua and TideScript, with
  // every game class known by name first (TideScript scripts name them).
  static void registerScriptHosts();
  void onWindowFocusOut();
  // The line shown for a few seconds at the start when no audio device opened.
  static std::string noAudioText();
  void showNoAudioNotice();
  rt::Ref<prism::DisplayObject> noAudioNotice;
  void onWindowFocusIn();
  // Drops the cached bitmaps of a display object so they are rebuilt.
  static void resetSpriteCache(prism::DisplayObject* sprite);

  // The first state: the title screen's class once it exists, until then
  // the maker of an empty placeholder screen.
  static rt::Value firstStateClass();
  // The window's size for the display's density (dpi / 96 of the game
  // size), centred on a display of the given size.
  struct WindowPlace {
    int32_t x = 0, y = 0, width = 0, height = 0;
  };
  static WindowPlace placeWindow(double dpi, int32_t width, int32_t height, int32_t displayWidth,
                                 int32_t displayHeight);
  // The zoom that fits the game area to the stage, and the area it gives.
  struct GameFit {
    double zoom = 1;
    int32_t width = 0, height = 0;
  };
  static GameFit fitGame(double stageWidth, double stageHeight, double width, double height);
  // The volume to fade to when the window loses focus.
  static double unfocusedVolume(double volume);

  // Crash reports.
  // Set once the handler is registered; errors before that reach the
  // process entry's own catch-all instead.
  static bool crashHandlerRegistered;
  // Registers the handler: uncaught errors (through `handleUncaught`), a
  // terminate, and the fatal signals.
  static void registerCrashHandler();
  // Routes an error that escaped the running game: to the crash report once
  // the handler is registered (does not return), else rethrown.
  static void handleUncaught(const std::exception& error);
  [[noreturn]] static void onCrash(const std::exception& error);
  [[noreturn]] static void crash(const std::vector<std::string>& stack, const std::string& errorText);
  // "./crash/GLMX_<%Y-%m-%d_%H'%M'%S>.txt" for a local time.
  static std::string crashFilePath(std::time_t when);
  // The same name as a signal handler builds it, from the local offset to
  // UTC cached by `cacheLocalOffset` (the handler may not use the C
  // library's time zone code).
  static std::string signalCrashFilePath(std::time_t when);
  static void cacheLocalOffset();
  // The report for a stack (innermost first) and an error text: one
  // "<file> (line <n>)" line per source position, then "\nUncaught Error: "
  // and the text. Stack items that are no source position go to `console`.
  static std::string crashReport(const std::vector<std::string>& stack, const std::string& errorText,
                                 std::vector<std::string>* console = nullptr);
  // The stack items of an error: its script frames; for runtime errors the
  // native frames are console-only extras.
  static std::vector<std::string> stackOf(const std::exception& error, std::vector<std::string>* native);

 private:
  rt::Ref<rt::Function> addedListener_;
  // The window has lost the focus once: only then is a focus a regain.
  bool lostFocus_ = false;
  // That loss faded the volume down (not in a song): only then is there a
  // volume to fade back to.
  bool fadedOut_ = false;
};

}  // namespace game
