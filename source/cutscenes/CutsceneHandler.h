// CutsceneHandler: runs one scripted cutscene of a stage built in code. It
// calls its owner's steps at given cutscene times, starts an optional piece
// of music at time 0 with a fade-in, owns the sprites the cutscene pushes,
// and at its end time calls the owner's finish functions and tears itself and
// its sprites down.
//
// It joins the play state's members when made, so it advances with the play
// state's update, and only while the play state is the current state. Its
// first update only arms it; cutscene time counts from the second.
//
// In the frame in which the end time is reached, the steps due by then fire
// first (in time order), then the finish functions, then the teardown: a step
// timed at the end still finds the cutscene's sprites alive. Steps timed
// after the end never fire.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxBasic.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace game {

class PX_GAME_API CutsceneHandler : public pixie::PxBasic {
  RT_CLASS(CutsceneHandler, pixie::PxBasic)

 public:
  // Joins `PlayState.instance`; an error when there is no play state.
  CutsceneHandler();

  // Pending steps, each a list [time in seconds, function], by ascending time.
  rt::Ref<rt::Array> timedEvents;
  rt::Ref<rt::Function> finishCallback;
  rt::Ref<rt::Function> finishCallback2;
  rt::Ref<rt::Function> onStart;
  double endTime = 0;
  // The cutscene's own objects, killed, removed and destroyed at the end.
  rt::Ref<rt::Array> objects;
  std::optional<std::string> music;
  double cutsceneTime = 0;
  bool firstFrame = false;

  void push(rt::Ref<pixie::PxBasic> object);
  // Schedules a step; steps of one time keep the order they were scheduled in.
  void timer(double time, rt::Ref<rt::Function> func);
  static int32_t sortByTime(const rt::Value& a, const rt::Value& b);
  void update(double elapsed) override;

 private:
  void start();
  void fireDueSteps();
  void finish();
};

}  // namespace game
