// PxGame: the root object of the engine on the display list.
//
// The program adds it to the stage once. It initialises the facade, creates
// the first state when it reaches the stage, and drives everything from the
// stage's enter-frame event: per display frame it measures the time since the
// previous frame, runs zero, one or several update steps and then one draw.
// Requests made during a step (state switch, game reset, substate changes)
// are applied at fixed points of the next one, so a state is never replaced
// while it is updated or drawn. Exactly one exists per process.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "pixie/util/typeLimit/NextState.h"
#include "runtime/Array.h"
#include "prism/display/Sprite.h"

namespace prism {
class Event;
class BitmapFilter;
}  // namespace prism

namespace pixie {

class PxState;
class PxSoundTray;

class PX_PIXIE_API PxGame : public prism::Sprite {
  RT_CLASS(PxGame, prism::Sprite)

 public:
  PxGame(int32_t gameWidth = 0, int32_t gameHeight = 0, InitialState initialState = nullptr,
         int32_t updateFramerate = 60, int32_t drawFramerate = 60, bool skipSplash = false,
         bool startFullscreen = false);
  ~PxGame() override;

  int32_t focusLostFramerate = 10;
  rt::Ref<PxSoundTray> soundTray;
  int32_t ticks = 0;
  bool filtersEnabled = true;
  bool _gameJustStarted = false;
  NextState _initialState;
  rt::Ref<PxState> _state;
  int32_t _total = 0;
  int32_t _startTime = 0;
  double _accumulator = 0;
  double _elapsedMS = 0;
  double _stepMS = 0;
  double _stepSeconds = 0;
  double _maxAccumulation = 0;
  bool _lostFocus = false;
  // Null until `setFilters`; by name the list itself, read again after every update.
  rt::Ref<rt::Array> _filters;
  rt::Ref<prism::Sprite> _inputContainer;
  rt::ClassInfo* _customSoundTray = nullptr;
  bool _skipSplash = false;
  bool _startFullscreen = false;
  NextState _nextState;
  bool _resetGame = false;
  // The clock of the frame loop (milliseconds); replaceable, e.g. by tests.
  std::function<int32_t()> getTimer;

  // Start of the game once on the stage; derived games extend it (calling this first).
  virtual void create(prism::Event* event);
  void onEnterFrame(prism::Event* event);
  void step();
  void update();
  void updateElapsed();
  // Whether the frame loop takes fixed steps: asked for, and with a step of a
  // length it can take (a rate of 0 gives a step that never comes).
  bool fixedStepping() const noexcept;
  // The most fixed steps one frame catches up, whatever the step's length.
  static constexpr int kMostStepsAFrame = 128;
  void updateInput();
  void draw();
  void switchState();
  void resetGame();
  void gameStart();
  int32_t getTicks();
  void handleReplayRequests() {}
  void onFocus(prism::Event* event);
  void onFocusLost(prism::Event* event);
  void onResize(prism::Event* event);
  void resizeGame(int32_t width, int32_t height);
  void setFilters(std::vector<rt::Ref<prism::BitmapFilter>> filters);

 private:
  // The display filters the game wants after an update, applied when they changed.
  void applyFilters();
  rt::Ref<rt::Function> addedListener_;
};

}  // namespace pixie
