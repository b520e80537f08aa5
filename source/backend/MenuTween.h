// MenuTween: the menus' short way to start a tween of named numeric fields,
// with an optional curve, completion action, type and start delay.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "pixie/tweens/PxEase.h"
#include "runtime/Object.h"
#include "runtime/Record.h"

namespace pixie {
class VarTween;
}

namespace game {

struct PX_GAME_API MenuTween {
  struct Options {
    pixie::EaseFunction ease = nullptr;
    std::function<void()> onComplete;
    int32_t type = 0;  // 0: the default (one shot)
    double startDelay = 0;
  };
  static rt::Value options(const Options& o);
  static rt::Ref<pixie::VarTween> to(const rt::Value& target, std::initializer_list<std::pair<const char*, double>> values,
                                     double duration, pixie::EaseFunction ease = nullptr,
                                     std::function<void()> onComplete = nullptr);
  static rt::Ref<pixie::VarTween> to(const rt::Value& target, std::initializer_list<std::pair<const char*, double>> values,
                                     double duration, const Options& o);
};

}  // namespace game
