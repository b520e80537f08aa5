// AudioLevels: the levels at one position of a PCM buffer, each the 16-bit
// value over 32767.
#pragma once

#include "runtime/Object.h"

namespace game {

class PX_GAME_API AudioLevels : public rt::Object {
  RT_CLASS(AudioLevels, rt::Object)

 public:
  AudioLevels() = default;
  AudioLevels(double l, double r, double b) : left(l), right(r), balanced(b) {}
  double left = 0;
  double right = 0;
  double balanced = 0;
};

}  // namespace game
