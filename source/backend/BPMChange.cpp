/*
 * Gives the tempo-change record its printed form and registers its four fields and constructor
 * with reflection under "backend.BPMChange".
 */
#include "source/backend/BPMChange.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Value.h"

namespace game {

std::string BPMChange::toString() const {
  return "{ stepTime: " + std::to_string(stepTime) + ", songTime: " + rt::floatToString(songTime) +
         ", bpm: " + rt::floatToString(bpm) + ", stepCrochet: " + rt::floatToString(stepCrochet) + " }";
}

}  // namespace game

using game::BPMChange;

RT_REFLECT(BPMChange, "backend.BPMChange") {
  // The defaults let scripts omit arguments: a bare construction gives step 0 and three zero
  // doubles.
  c.field("stepTime", &BPMChange::stepTime)
      .field("songTime", &BPMChange::songTime)
      .field("bpm", &BPMChange::bpm)
      .field("stepCrochet", &BPMChange::stepCrochet)
      .constructor<int32_t, double, double, double>({rt::Value(0), rt::Value(0.0), rt::Value(0.0), rt::Value(0.0)});
}
