// TweenFunctions: the Lua functions that tween objects and receptors and run
// timers under tags, with a callback to the song's Lua scripts when each one
// completes.
#pragma once

#include <string>

#include "runtime/Value.h"

namespace game {

class BravioLua;

class PX_GAME_API TweenFunctions {
  RT_STATIC_CLASS(TweenFunctions)

 public:
  static void implement(BravioLua& lua);
  // The one-field tween of the doTween functions: the tag's tween cancelled,
  // the object found or reported under the function's name, the tween kept
  // under the tag until it completes with "onTweenCompleted".
  static void oldTweenFunction(const std::string& tag, const std::string& vars, const rt::Value& values,
                               double duration, const std::string& ease, const std::string& funcName);
};

}  // namespace game
