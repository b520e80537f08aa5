// PxTweenManager: the plugin that steps a list of tweens once per frame.
//
// `update` steps every active tween, collecting the ones that finished a
// cycle, and only after the whole pass runs their end-of-cycle handling
// (`finish`: onComplete, chains, removal) in the order they finished. The
// factory methods (`tween`, `num`, `linearMotion`, ...) create, set up and add
// a tween of each kind. `cancelTweensOf` / `completeTweensOf` act on every
// tween of an object, or of some of its fields given as dotted paths.
//
// Removal swaps the last tween into the freed slot: constant time, at the
// price of list order. The per-frame pass allocates nothing unless a tween
// finishes. The global manager empties itself at every state switch.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxBasic.h"
#include "pixie/tweens/PxTween.h"
#include "runtime/Exception.h"

namespace pixie {

class PX_PIXIE_API PxTweenManager : public PxBasic {
  RT_CLASS(PxTweenManager, PxBasic)

 public:
  using Opt = PxTween::Opt;
  using OptBool = PxTween::OptBool;

  PxTweenManager();
  ~PxTweenManager() override;

  std::vector<rt::Ref<PxTween>> _tweens;

  // Told of a tween whose step or end of cycle raised. Unset (the engine's
  // default), the error leaves `update` for its caller. Set (a program that
  // runs tweens from mods' data), the failed tween is taken out of its list
  // and destroyed before the handler hears of it, and the pass goes on: a
  // mod's tween of a field its object lacks ends alone, not the game.
  static std::function<void(PxTween& tween, const rt::Exception& error)> onTweenFailed;

  void update(double elapsed) override;
  void destroy() override;

  rt::Ref<PxTween> add(rt::Ref<PxTween> tween, bool start = false);
  rt::Ref<PxTween> remove(rt::Ref<PxTween> tween, bool destroy = true);
  void clear();
  void completeAll();
  void cancelTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths = {});
  void completeTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths = {});
  void forEachTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths,
                       const std::function<void(rt::Ref<PxTween>)>& function);
  void forEach(const std::function<void(rt::Ref<PxTween>)>& function);

  rt::Ref<VarTween> tween(rt::Value object, rt::Value values, Opt duration = {}, rt::Value options = {});
  // `tween`, with `spare` made new again instead of a new tween being made,
  // when given: a tween that has ended and been destroyed, which nothing
  // but the caller holds (see VarTween::refit). For callers that start many
  // short tweens and keep the ended ones for the next.
  rt::Ref<VarTween> retween(rt::Ref<VarTween> spare, rt::Value object, rt::Value values, Opt duration = {},
                            rt::Value options = {});
  rt::Ref<NumTween> num(double from, double to, Opt duration = {}, rt::Value options = {},
                        std::function<void(double)> tweenFunction = nullptr);
  rt::Ref<ShakeTween> shake(rt::Ref<PxObject> sprite, Opt intensity = {}, Opt duration = {},
                            std::optional<int32_t> axes = {}, rt::Value options = {});
  rt::Ref<AngleTween> angle(rt::Ref<PxObject> sprite, double fromAngle, double toAngle, Opt duration = {},
                            rt::Value options = {});
  rt::Ref<ColorTween> color(rt::Ref<PxObject> sprite, Opt duration, PxColor fromColor, PxColor toColor,
                            rt::Value options = {});
  rt::Ref<LinearMotion> linearMotion(rt::Ref<PxObject> object, double fromX, double fromY, double toX, double toY,
                                     Opt durationOrSpeed = {}, OptBool useDuration = {}, rt::Value options = {});
  rt::Ref<QuadMotion> quadMotion(rt::Ref<PxObject> object, double fromX, double fromY, double controlX,
                                 double controlY, double toX, double toY, Opt durationOrSpeed = {},
                                 OptBool useDuration = {}, rt::Value options = {});
  rt::Ref<CubicMotion> cubicMotion(rt::Ref<PxObject> object, double fromX, double fromY, double aX, double aY,
                                   double bX, double bY, double toX, double toY, Opt duration = {},
                                   rt::Value options = {});
  rt::Ref<CircularMotion> circularMotion(rt::Ref<PxObject> object, double centerX, double centerY, double radius,
                                         double angle, bool clockwise, Opt durationOrSpeed = {},
                                         OptBool useDuration = {}, rt::Value options = {});
  rt::Ref<LinearPath> linearPath(rt::Ref<PxObject> object, rt::Ref<rt::Array> points, Opt durationOrSpeed = {},
                                 OptBool useDuration = {}, rt::Value options = {});
  rt::Ref<QuadPath> quadPath(rt::Ref<PxObject> object, rt::Ref<rt::Array> points, Opt durationOrSpeed = {},
                             OptBool useDuration = {}, rt::Value options = {});

 private:
  // Runs one tween's step or end; false when it raised and `onTweenFailed` dropped it.
  template <class Step>
  bool guarded(const Step& step, const rt::Ref<PxTween>& tween);

  std::vector<rt::Ref<PxTween>> finished_;  // reused between frames
};

}  // namespace pixie
