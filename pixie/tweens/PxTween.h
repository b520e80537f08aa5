// PxTween: the base of every time-based animation.
//
// A tween counts its own seconds, advanced by its manager once per frame, and
// turns them into the progress `scale` (0..1, or 1..0 when running backward),
// shaped by an optional easing function. The kinds (property, number, angle,
// colour, shake, motion and path tweens) override `update` and turn `scale`
// into writes on their targets. The type flags decide what the end of a cycle
// does: stop and stay (PERSIST), stop and go (ONESHOT), LOOPING or PINGPONG,
// with BACKWARD as a modifier. Tweens can be chained (`then`, `wait`).
//
// Every tween belongs to a manager (by default `globalManager`), whose list
// holds it. The class-level starters (`PxTween::tween`, `PxTween::num`, ...)
// create a tween through `globalManager` and are what game code and scripts
// use.
//
// Options: any object or record read by name, with the fields `type`,
// `onStart`, `onUpdate`, `onComplete` (functions taking the tween), `ease`
// (a function from number to number, e.g. `PxEase::func(&PxEase::quadOut)`),
// `startDelay` and `loopDelay` (seconds). A missing field means its default.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxObject.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Value.h"

namespace pixie {

class PxTweenManager;
class PxPoint;
class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
class ShakeTween;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;

class PX_PIXIE_API PxTween : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxTween, rt::Object)

 public:
  static constexpr int32_t PERSIST = 1;
  static constexpr int32_t LOOPING = 2;
  static constexpr int32_t PINGPONG = 4;
  static constexpr int32_t ONESHOT = 8;
  static constexpr int32_t BACKWARD = 16;

  // The manager of tweens made without one; the plugin front end creates it
  // (get_globalManager makes one on first use if nothing has yet).
  static rt::Ref<PxTweenManager> globalManager;
  static rt::Ref<PxTweenManager> get_globalManager();

  explicit PxTween(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr);
  ~PxTween() override;

  rt::Ref<PxTweenManager> manager;
  bool active = false;
  double duration = 0;
  rt::Ref<rt::Function> ease;
  rt::Ref<rt::Function> onStart;
  rt::Ref<rt::Function> onUpdate;
  rt::Ref<rt::Function> onComplete;
  int32_t type = 0;
  bool finished = false;
  double scale = 0;
  bool backward = false;
  int32_t executions = 0;
  double startDelay = 0;
  double loopDelay = 0;
  double _secondsSinceStart = 0;
  double _delayToUse = 0;
  bool _running = false;
  bool _waitingForRestart = false;
  rt::Ref<rt::Array> _chainedTweens;  // tweens, or null
  rt::Ref<PxTween> _nextTweenInChain;

  // Overridable steps.
  void destroy() override;
  virtual void update(double elapsed);
  virtual rt::Ref<PxTween> start();
  virtual void onEnd();
  virtual bool isTweenOf(const rt::Value& object, const std::optional<std::string>& field);

  void finish();
  void cancel();
  void cancelChain();
  void restart();
  rt::Ref<PxTween> then(rt::Ref<PxTween> tween);
  rt::Ref<PxTween> wait(double delay);
  rt::Ref<PxTween> setDelays(std::optional<double> startDelay, std::optional<double> loopDelay);

  bool set_active(bool value);
  int32_t set_type(int32_t value);
  double set_startDelay(double value);
  double set_loopDelay(double value);
  double get_percent() const;
  double set_percent(double value);

  void setVarsOnEnd();
  void processTweenChain();
  void doNextTween(rt::Ref<PxTween> tween);
  void setChain(rt::Ref<rt::Array> chain);
  rt::Ref<PxTween> addChainedTween(rt::Ref<PxTween> tween);
  rt::Value resolveTweenOptions(rt::Value options);

  // Class-level starters: each goes to the method of the same name of globalManager.
  // A left-out or null optional argument takes its default (durations 1 s,
  // use-duration true, shake intensity 0.05 on both axes).
  using Opt = std::optional<double>;
  using OptBool = std::optional<bool>;
  static rt::Ref<VarTween> tween(rt::Value object, rt::Value values, Opt duration = {}, rt::Value options = {});
  static rt::Ref<NumTween> num(double from, double to, Opt duration = {}, rt::Value options = {},
                               std::function<void(double)> tweenFunction = nullptr);
  static rt::Ref<ShakeTween> shake(rt::Ref<PxObject> sprite, Opt intensity = {}, Opt duration = {},
                                   std::optional<int32_t> axes = {}, rt::Value options = {});
  static rt::Ref<AngleTween> angle(rt::Ref<PxObject> sprite, double fromAngle, double toAngle, Opt duration = {},
                                   rt::Value options = {});
  static rt::Ref<ColorTween> color(rt::Ref<PxObject> sprite, Opt duration, PxColor fromColor, PxColor toColor,
                                   rt::Value options = {});
  static rt::Ref<LinearMotion> linearMotion(rt::Ref<PxObject> object, double fromX, double fromY, double toX,
                                            double toY, Opt durationOrSpeed = {}, OptBool useDuration = {},
                                            rt::Value options = {});
  static rt::Ref<QuadMotion> quadMotion(rt::Ref<PxObject> object, double fromX, double fromY, double controlX,
                                        double controlY, double toX, double toY, Opt durationOrSpeed = {},
                                        OptBool useDuration = {}, rt::Value options = {});
  static rt::Ref<CubicMotion> cubicMotion(rt::Ref<PxObject> object, double fromX, double fromY, double aX, double aY,
                                          double bX, double bY, double toX, double toY, Opt duration = {},
                                          rt::Value options = {});
  static rt::Ref<CircularMotion> circularMotion(rt::Ref<PxObject> object, double centerX, double centerY,
                                                double radius, double angle, bool clockwise,
                                                Opt durationOrSpeed = {}, OptBool useDuration = {},
                                                rt::Value options = {});
  static rt::Ref<LinearPath> linearPath(rt::Ref<PxObject> object, rt::Ref<rt::Array> points,
                                        Opt durationOrSpeed = {}, OptBool useDuration = {}, rt::Value options = {});
  static rt::Ref<QuadPath> quadPath(rt::Ref<PxObject> object, rt::Ref<rt::Array> points, Opt durationOrSpeed = {},
                                    OptBool useDuration = {}, rt::Value options = {});
  static void cancelTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths = {});
  static void completeTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths = {});

 protected:
  // The eased progress; a script's own curve goes through its function value.
  double applyEase(double t);
  // Calls a tween callback with this tween.
  void fire(const rt::Ref<rt::Function>& callback);

 private:
  rt::Ref<rt::Function> easeResolvedFor_;
  EaseFunction easeFast_ = nullptr;
};

namespace detail {
// Whether a value is something whose fields can be reached by name (an
// instance, a record, a class or a list), as tween targets and value
// containers must be.
PX_PIXIE_API bool isObjectValue(const rt::Value& v) noexcept;
// A field value as a number: numbers and booleans as they are, text parsed,
// anything else NaN.
PX_PIXIE_API double numberOrNaN(const rt::Value& v) noexcept;
// Defaults of n trailing by-name arguments that a null leaves to the callee.
inline std::vector<rt::Value> nulls(size_t n) { return std::vector<rt::Value>(n); }
}  // namespace detail

}  // namespace pixie
