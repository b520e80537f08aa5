// MusicBeatState: the base of every game screen.
//
// Each frame it follows the song clock into steps, beats and sections and
// calls `stepHit`, `beatHit` (every fourth step) and `sectionHit` (once per
// section boundary crossed); it passes the frame and the hooks on to the
// stage objects it hosts; it installs a fresh game camera as the screen's only
// camera; it handles the full-screen key; and it changes screens behind the
// fade transition (`switchState`, `resetState`), whose incoming half opens in
// `create` unless `skipNextTransOut` is set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pixie/ui/PxUIState.h"
#include "runtime/Array.h"
#include "source/backend/BaseStage.h"

namespace game {

class Controls;
class KelvoCamera;

class PX_GAME_API MusicBeatState : public pixie::PxUIState {
  RT_CLASS(MusicBeatState, pixie::PxUIState)

 public:
  explicit MusicBeatState(rt::Ref<pixie::TransitionData> transIn = nullptr,
                          rt::Ref<pixie::TransitionData> transOut = nullptr);

  int32_t curSection = 0;
  int32_t stepsToDo = 0;
  int32_t curStep = 0;
  int32_t curBeat = 0;
  double curDecStep = 0;
  double curDecBeat = 0;
  bool _kelvoCameraInitialized = false;
  // The stage objects this screen hosts; each adds itself when made.
  // A script's list of stage objects: it may change it in place.
  rt::Ref<rt::Array> stages = rt::make<rt::Array>();
  size_t stageCount() const { return stages ? stages->size() : 0; }
  // The stage object at a place of the list, or null.
  BaseStage* stageAt(size_t i) const;

  // Seconds since the current screen was created.
  static double timePassedOnState;
  // The text every window title starts with.
  static constexpr const char* WINDOW_TITLE_PREFIX = "Bravioland: Zestra Engine - ";

  void create() override;
  void update(double elapsed) override;
  // Destroys the hosted stages and lets them go: each holds this state.
  void destroy() override;
  virtual void stepHit();
  virtual void beatHit();
  virtual void sectionHit();

  double getBeatsOnSection();
  void updateCurStep();
  void updateBeat();
  void updateSection();
  void rollbackSection();
  // Calls the function for every stage that exists and is active, in order.
  void stagesFunc(const std::function<void(BaseStage&)>& fn);
  rt::Ref<KelvoCamera> initKelvoCamera();
  rt::Ref<Controls> get_controls();
  std::string get_windowName();
  std::string set_windowName(const std::string& value);

  static void switchState(rt::Ref<pixie::PxState> nextState = nullptr);
  static void resetState();
  static void startTransition(rt::Ref<pixie::PxState> nextState = nullptr);
  // The current state as a beat-aware state; null without one; an error for
  // a current state of another class.
  static rt::Ref<MusicBeatState> getState();
};

}  // namespace game
