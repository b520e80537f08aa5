// BPMChange: one tempo change of the song clock's map: the step and the song
// time at which it takes effect, the tempo from there on and the length of one
// step at that tempo.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace game {

class PX_GAME_API BPMChange : public rt::Object {
  RT_CLASS(BPMChange, rt::Object)

 public:
  BPMChange() = default;
  BPMChange(int32_t stepTime, double songTime, double bpm, double stepCrochet)
      : stepTime(stepTime), songTime(songTime), bpm(bpm), stepCrochet(stepCrochet) {}

  int32_t stepTime = 0;
  double songTime = 0;
  double bpm = 0;
  double stepCrochet = 0;

  // "{ stepTime: 16, songTime: 2400, bpm: 200, stepCrochet: 75 }", as a record of the four prints.
  std::string toString() const override;
};

}  // namespace game
