/*
 * Drives the life of a tween: it adds up elapsed seconds, turns them into an eased scale, fires
 * the callbacks and then ends, loops or hands over to a chained tween. update only marks the tween
 * finished; finish has to be called afterwards to count the cycle, fire onComplete and act on the
 * type. executions links the parts, since it decides whether startDelay or loopDelay applies.
 * Chained tweens wait in an array that is passed from each tween to the next one. The class-level
 * starters forward to one shared manager, made on first use.
 */
#include "pixie/tweens/PxTween.h"

#include <algorithm>
#include <cmath>

#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/AngleTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/tweens/misc/ShakeTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/tweens/motion/CircularMotion.h"
#include "pixie/tweens/motion/CubicMotion.h"
#include "pixie/tweens/motion/LinearMotion.h"
#include "pixie/tweens/motion/LinearPath.h"
#include "pixie/tweens/motion/QuadMotion.h"
#include "pixie/tweens/motion/QuadPath.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"

namespace pixie {

namespace detail {

bool isObjectValue(const rt::Value& v) noexcept {
  switch (v.kind()) {
    case rt::Kind::Object:
    case rt::Kind::Record:
    case rt::Kind::Class:
    case rt::Kind::Array:
      return true;
    default:
      return false;
  }
}

// Kinds that have no number reading give NaN instead of failing, so callers can test the result;
// strings go through their own conversion.
double numberOrNaN(const rt::Value& v) noexcept {
  switch (v.kind()) {
    case rt::Kind::Int:
    case rt::Kind::Float:
    case rt::Kind::Bool:
    case rt::Kind::String:
      return v.toFloat();
    default:
      return std::nan("");
  }
}

}  // namespace detail

rt::Ref<PxTweenManager> PxTween::globalManager;

// Scripts can reach the static field too, so the null check runs on each call and a cleared
// manager is replaced by a new one.
rt::Ref<PxTweenManager> PxTween::get_globalManager() {
  if (!globalManager) globalManager = rt::make<PxTweenManager>();
  return globalManager;
}

PxTween::PxTween(rt::Value options, rt::Ref<PxTweenManager> mgr) {
  // This must come before the reads below: it replaces null options with a record, so there is an
  // object to read the properties from.
  options = resolveTweenOptions(std::move(options));
  set_type(rt::reflect::getProperty(options, "type").toInt());
  onStart = rt::fromValue<rt::Ref<rt::Function>>(rt::reflect::getProperty(options, "onStart"));
  onUpdate = rt::fromValue<rt::Ref<rt::Function>>(rt::reflect::getProperty(options, "onUpdate"));
  onComplete = rt::fromValue<rt::Ref<rt::Function>>(rt::reflect::getProperty(options, "onComplete"));
  ease = rt::fromValue<rt::Ref<rt::Function>>(rt::reflect::getProperty(options, "ease"));
  // setDelays' steps, without the handle it returns: no handle to an object
  // under construction may be taken and dropped.
  set_startDelay(rt::reflect::getProperty(options, "startDelay").toFloat());
  set_loopDelay(rt::reflect::getProperty(options, "loopDelay").toFloat());
  // The manager is only remembered here; the constructor neither adds the tween to it nor starts
  // the tween.
  manager = mgr ? std::move(mgr) : get_globalManager();
}

PxTween::~PxTween() = default;

// Null options become a new record holding only the type. An object that is not a record gets the
// default type only if it already has such a field, so no field is added to it.
rt::Value PxTween::resolveTweenOptions(rt::Value options) {
  if (options.isNull()) return rt::record({{"type", rt::Value(ONESHOT)}});
  // The caller's record is completed in place, as callers reusing one may expect.
  if (rt::reflect::getProperty(options, "type").isNull() &&
      (options.isRecord() || rt::reflect::hasField(options, "type")))
    rt::reflect::setProperty(options, "type", rt::Value(ONESHOT));
  return options;
}

// ---- setters ----

bool PxTween::set_active(bool value) {
  active = value;
  // With a restart pending, activation goes through start(), which clears the flag before it calls
  // this setter again; that is what ends the recursion. Setting false merely leaves the restart
  // pending. The returned value is the final state, which start() may have turned to false for a
  // zero duration.
  if (_waitingForRestart) restart();
  return active;
}

int32_t PxTween::set_type(int32_t value) {
  // BACKWARD is only a modifier. Alone it would leave no base type once finish() masks it out, so
  // PERSIST is added; 0 becomes ONESHOT for the same reason.
  if (value == 0) value = ONESHOT;
  else if (value == BACKWARD) value = PERSIST | BACKWARD;
  type = value;
  backward = (type & BACKWARD) != 0;
  return type;
}

double PxTween::set_startDelay(double value) {
  double d = std::abs(value);
  // Once a cycle has completed, the delay in use is the loop delay, so a new start delay must not
  // overwrite it.
  if (executions == 0) _delayToUse = d;
  return startDelay = d;
}

double PxTween::set_loopDelay(double value) {
  double d = std::abs(value);
  // During the first cycle only the stored value changes; start() picks it up once executions is
  // above 0.
  if (executions > 0) {
    _secondsSinceStart = duration * get_percent() + std::max(d - loopDelay, 0.0);
    _delayToUse = d;
  }
  return loopDelay = d;
}

// Linear progress before easing and direction. It is 0 during the delay and is not capped at 1:
// with a duration of 2 and a delay of 0.5, 1.5 seconds give 0.5 and 3.5 seconds give 1.5. The
// duration must not be 0.
double PxTween::get_percent() const { return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration; }

double PxTween::set_percent(double value) {
  // The delay is added back, so even a percent of 0 lands at the end of the delay rather than
  // before it. scale and the callbacks follow only at the next update.
  _secondsSinceStart = duration * value + _delayToUse;
  return value;
}

rt::Ref<PxTween> PxTween::setDelays(std::optional<double> start, std::optional<double> loop) {
  // A delay left out is set to 0, not kept, so changing one through this method resets the other.
  set_startDelay(start.value_or(0));
  set_loopDelay(loop.value_or(0));
  return rt::Ref<PxTween>(this);
}

// ---- the cycle ----

rt::Ref<PxTween> PxTween::start() {
  // Cleared first, since set_active(true) below would otherwise call restart() and come back here
  // without end.
  _waitingForRestart = false;
  _secondsSinceStart = 0;
  // start() does not reset executions, so a tween that has completed once and is started by hand
  // waits for loopDelay, not startDelay.
  _delayToUse = executions > 0 ? loopDelay : startDelay;
  // Nothing can be divided by a zero duration, so such a tween goes inactive at once: start()
  // fires no callback and leaves finished as it was.
  if (duration == 0) {
    set_active(false);
    return rt::Ref<PxTween>(this);
  }
  set_active(true);
  // Lets onStart fire again, so a looping tween reports the start of each cycle.
  _running = false;
  finished = false;
  return rt::Ref<PxTween>(this);
}

// Requires a non-null ease unless a resolved curve is cached; both callers check. Comparing the
// references on each call notices a replaced ease, while the type lookup runs only when it
// changed.
double PxTween::applyEase(double t) {
  if (ease != easeResolvedFor_) {
    easeResolvedFor_ = ease;
    easeFast_ = PxEase::resolve(ease.get());
  }
  if (easeFast_) return easeFast_(t);
  rt::Value arg(t);
  return ease->call(rt::Args(&arg, 1)).toFloat();  // a null result counts as 0
}

void PxTween::fire(const rt::Ref<rt::Function>& callback) {
  if (!callback) return;
  rt::Ref<rt::Function> hold = callback;  // the callback may clear the field
  rt::Value self(this);
  hold->call(rt::Args(&self, 1));
}

// One step of the cycle. With a delay of 0.5, a duration of 2 and 1.5 seconds gone, scale is 1 / 2
// = 0.5; quadIn makes it 0.25, and a backward tween ends up with 0.75. Until the delay has passed,
// scale keeps its previous value.
void PxTween::update(double elapsed) {
  _secondsSinceStart += elapsed;
  double delay = executions > 0 ? loopDelay : startDelay;
  if (_secondsSinceStart < delay) return;
  double d = _secondsSinceStart - delay;
  scale = (d < 0 ? 0 : d) / duration;  // a NaN difference passes through
  if (ease) scale = applyEase(scale);
  // Mirrored after easing, so a backward tween retraces the forward curve in reverse instead of
  // easing in from the other end.
  if (backward) scale = 1 - scale;
  // Strictly later than the delay: a step landing exactly on it computes scale, but onStart waits
  // for the next one.
  if (_secondsSinceStart > delay && !_running) {
    _running = true;
    fire(onStart);
  }
  if (_secondsSinceStart >= delay + duration) {
    // Set exactly, because the step usually overshoots and some curves miss their end value. This
    // last step fires no onUpdate; onComplete follows from finish(). onStart has already fired
    // above, even when a single step covers the whole tween.
    scale = backward ? 0 : 1;
    finished = true;
  } else {
    fire(onUpdate);
  }
}

void PxTween::finish() {
  // Keeps the tween alive to the end of the method, as the callback or the removal may drop the
  // last other reference.
  rt::Ref<PxTween> self(this);
  // Counted before onComplete, so the callback sees the finished cycle included and a restart uses
  // loopDelay.
  executions++;
  fire(onComplete);
  // The direction bit is masked out so that the comparisons below see only the base type.
  int32_t t = type & ~BACKWARD;
  if (t == PERSIST || t == ONESHOT) {
    // Must come before the removal: the chain needs the manager to add its next tween. A PERSIST
    // tween ends the same way but stays in its manager.
    onEnd();
    _secondsSinceStart = startDelay + duration;
    if (t == ONESHOT && manager) {
      // A local reference, since destroy() clears the member and the manager must last through its
      // own call.
      rt::Ref<PxTweenManager> m = manager;
      m->remove(self);
    }
  } else if (t == LOOPING || t == PINGPONG) {
    // Keeps the time past the end for this frame's scale: with a delay of 0.5, a duration of 2 and
    // 2.75 seconds, 2.25 mod 2 leaves 0.25, so scale is 0.125. start() then sets the clock back to
    // 0.
    _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
    scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
    if (ease && scale > 0 && scale < 1) scale = applyEase(scale);
    if (t == PINGPONG) {
      // Flipped before the mirroring, so the new direction applies at once: a scale of 0.125
      // becomes 0.875 on the way back.
      backward = !backward;
      if (backward) scale = 1 - scale;
    }
    restart();
  }
  // Several base types at once: nothing more; the tween finishes again next frame.
}

// Stops the tween without callbacks, removal or chain. addChainedTween uses it too, to park a
// tween until its turn.
void PxTween::setVarsOnEnd() {
  set_active(false);
  _running = false;
  finished = true;
}

void PxTween::onEnd() {
  // This tween is made inactive before the next one starts, so the two do not count as active
  // together.
  setVarsOnEnd();
  processTweenChain();
}

void PxTween::restart() {
  // If onComplete has paused the tween, the loop must not resume by itself; the flag makes
  // set_active(true) begin the next cycle.
  if (active) start();
  else _waitingForRestart = true;
}

// Ends the tween without onComplete and without counting a cycle, and removes it whatever its
// type. The chain still goes on, because onEnd() starts the next tween; cancelChain() prevents
// that.
void PxTween::cancel() {
  rt::Ref<PxTween> self(this);
  onEnd();
  if (manager) {
    rt::Ref<PxTweenManager> m = manager;
    m->remove(self);
  }
}

void PxTween::cancelChain() {
  rt::Ref<PxTween> self(this);
  // Follows the links to the tween last started, so the cancelling runs from the far end of the
  // chain back to this one.
  if (_nextTweenInChain) {
    rt::Ref<PxTween> next = _nextTweenInChain;
    next->cancelChain();
  }
  // Emptied before cancel(), whose onEnd() would otherwise start the next waiting tween.
  _chainedTweens = nullptr;
  cancel();
}

void PxTween::destroy() {
  onStart = nullptr;
  onUpdate = nullptr;
  onComplete = nullptr;
  ease = nullptr;
  easeResolvedFor_ = nullptr;
  easeFast_ = nullptr;
  // Without a manager, a later cancel() or finish() skips the removal step.
  manager = nullptr;
  _chainedTweens = nullptr;
  _nextTweenInChain = nullptr;
}

bool PxTween::isTweenOf(const rt::Value&, const std::optional<std::string>&) { return false; }

// ---- chains ----

rt::Ref<PxTween> PxTween::then(rt::Ref<PxTween> tween) { return addChainedTween(std::move(tween)); }

// A pause is a number tween from 0 to 0 lasting the given time, queued like any other link.
rt::Ref<PxTween> PxTween::wait(double delay) { return addChainedTween(num(0, 0, delay)); }

// Queues on this tween and returns this tween, not the added one, so a.then(b).then(c) puts both b
// and c in a's list, in that order.
rt::Ref<PxTween> PxTween::addChainedTween(rt::Ref<PxTween> tween) {
  if (!tween) throw rt::NullReference();
  tween->setVarsOnEnd();
  if (tween->manager) {
    rt::Ref<PxTweenManager> m = tween->manager;
    // A waiting tween must not be advanced by its manager before its turn; doNextTween adds it to
    // one again.
    m->remove(tween, false);
  }
  if (!_chainedTweens) _chainedTweens = rt::make<rt::Array>();
  _chainedTweens->push(rt::Value(tween));
  return rt::Ref<PxTween>(this);
}

// With B and C waiting, the end of A takes B out, starts it and gives it the list that now holds
// only C. The same array passes to B if B had none, so this tween must let go of it afterwards.
void PxTween::processTweenChain() {
  if (!_chainedTweens || _chainedTweens->items.empty()) return;
  rt::Ref<PxTween> next = rt::fromValue<rt::Ref<PxTween>>(_chainedTweens->shift());
  _nextTweenInChain = next;
  if (next) doNextTween(next);
  _chainedTweens = nullptr;
}

void PxTween::doNextTween(rt::Ref<PxTween> tween) {
  if (!tween) return;
  // A tween that is already running is neither restarted nor added twice; it only takes over the
  // rest of the chain.
  if (!tween->active) {
    tween->start();
    if (manager) {
      // It now lives in this tween's list, so that is the one it leaves at its end.
      tween->manager = manager;
      manager->add(tween);
    }
  }
  tween->setChain(_chainedTweens);
}

void PxTween::setChain(rt::Ref<rt::Array> chain) {
  if (!chain) return;
  if (!_chainedTweens) {
    _chainedTweens = std::move(chain);
  } else {
    // The tween's own followers come first: X of its own and C handed over give X, C. Joining into
    // a copy leaves both source arrays unchanged.
    auto joined = _chainedTweens->copy();
    for (const rt::Value& v : chain->items) joined->push(v);
    _chainedTweens = joined;
  }
}

// ---- class-level starters ----

rt::Ref<VarTween> PxTween::tween(rt::Value object, rt::Value values, Opt duration, rt::Value options) {
  // Like the starters below, this uses the global manager, not the manager of some existing tween,
  // and passes omitted optional values on unresolved.
  return get_globalManager()->tween(std::move(object), std::move(values), duration, std::move(options));
}
rt::Ref<NumTween> PxTween::num(double from, double to, Opt duration, rt::Value options,
                               std::function<void(double)> fn) {
  return get_globalManager()->num(from, to, duration, std::move(options), std::move(fn));
}
rt::Ref<ShakeTween> PxTween::shake(rt::Ref<PxObject> sprite, Opt intensity, Opt duration,
                                   std::optional<int32_t> axes, rt::Value options) {
  return get_globalManager()->shake(std::move(sprite), intensity, duration, axes, std::move(options));
}
rt::Ref<AngleTween> PxTween::angle(rt::Ref<PxObject> sprite, double fromAngle, double toAngle, Opt duration,
                                   rt::Value options) {
  return get_globalManager()->angle(std::move(sprite), fromAngle, toAngle, duration, std::move(options));
}
rt::Ref<ColorTween> PxTween::color(rt::Ref<PxObject> sprite, Opt duration, PxColor fromColor, PxColor toColor,
                                   rt::Value options) {
  return get_globalManager()->color(std::move(sprite), duration, fromColor, toColor, std::move(options));
}
rt::Ref<LinearMotion> PxTween::linearMotion(rt::Ref<PxObject> object, double fromX, double fromY, double toX,
                                            double toY, Opt durationOrSpeed, OptBool useDuration,
                                            rt::Value options) {
  return get_globalManager()->linearMotion(std::move(object), fromX, fromY, toX, toY, durationOrSpeed, useDuration,
                                           std::move(options));
}
rt::Ref<QuadMotion> PxTween::quadMotion(rt::Ref<PxObject> object, double fromX, double fromY, double controlX,
                                        double controlY, double toX, double toY, Opt durationOrSpeed,
                                        OptBool useDuration, rt::Value options) {
  return get_globalManager()->quadMotion(std::move(object), fromX, fromY, controlX, controlY, toX, toY,
                                         durationOrSpeed, useDuration, std::move(options));
}
rt::Ref<CubicMotion> PxTween::cubicMotion(rt::Ref<PxObject> object, double fromX, double fromY, double aX,
                                          double aY, double bX, double bY, double toX, double toY, Opt duration,
                                          rt::Value options) {
  return get_globalManager()->cubicMotion(std::move(object), fromX, fromY, aX, aY, bX, bY, toX, toY, duration,
                                          std::move(options));
}
rt::Ref<CircularMotion> PxTween::circularMotion(rt::Ref<PxObject> object, double centerX, double centerY,
                                                double radius, double angle, bool clockwise, Opt durationOrSpeed,
                                                OptBool useDuration, rt::Value options) {
  return get_globalManager()->circularMotion(std::move(object), centerX, centerY, radius, angle, clockwise,
                                             durationOrSpeed, useDuration, std::move(options));
}
rt::Ref<LinearPath> PxTween::linearPath(rt::Ref<PxObject> object, rt::Ref<rt::Array> points, Opt durationOrSpeed,
                                        OptBool useDuration, rt::Value options) {
  return get_globalManager()->linearPath(std::move(object), std::move(points), durationOrSpeed, useDuration,
                                         std::move(options));
}
rt::Ref<QuadPath> PxTween::quadPath(rt::Ref<PxObject> object, rt::Ref<rt::Array> points, Opt durationOrSpeed,
                                    OptBool useDuration, rt::Value options) {
  return get_globalManager()->quadPath(std::move(object), std::move(points), durationOrSpeed, useDuration,
                                       std::move(options));
}
void PxTween::cancelTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths) {
  // Only the global manager is asked, so tweens held by another manager need the call on that
  // manager.
  get_globalManager()->cancelTweensOf(object, fieldPaths);
}
void PxTween::completeTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths) {
  get_globalManager()->completeTweensOf(object, fieldPaths);
}

RT_REFLECT(PxTween, "pixie.tweens.PxTween") {
  using detail::nulls;
  // Registration takes addresses, which must stay valid after this block has run, hence static
  // copies of the constants.
  static const int32_t kPersist = PERSIST, kLooping = LOOPING, kPingpong = PINGPONG, kOneshot = ONESHOT,
                       kBackward = BACKWARD;
  // active, type and the delays are registered with their setters, so script writes keep the
  // derived state in step; plain fields such as duration are written directly. The count given to
  // nulls matches the trailing optional parameters of each starter and must change with its
  // signature.
  c.staticField("PERSIST", &kPersist)
      .staticField("LOOPING", &kLooping)
      .staticField("PINGPONG", &kPingpong)
      .staticField("ONESHOT", &kOneshot)
      .staticField("BACKWARD", &kBackward)
      .staticField("globalManager", &PxTween::globalManager)
      .field("manager", &PxTween::manager)
      .property("active", &PxTween::active, nullptr, &PxTween::set_active)
      .field("duration", &PxTween::duration)
      .field("ease", &PxTween::ease)
      .field("onStart", &PxTween::onStart)
      .field("onUpdate", &PxTween::onUpdate)
      .field("onComplete", &PxTween::onComplete)
      .property("type", &PxTween::type, nullptr, &PxTween::set_type)
      .field("finished", &PxTween::finished)
      .field("scale", &PxTween::scale)
      .field("backward", &PxTween::backward)
      .field("executions", &PxTween::executions)
      .property("startDelay", &PxTween::startDelay, nullptr, &PxTween::set_startDelay)
      .property("loopDelay", &PxTween::loopDelay, nullptr, &PxTween::set_loopDelay)
      .property("percent", &PxTween::get_percent, &PxTween::set_percent)
      .field("_secondsSinceStart", &PxTween::_secondsSinceStart)
      .field("_delayToUse", &PxTween::_delayToUse)
      .field("_running", &PxTween::_running)
      .field("_waitingForRestart", &PxTween::_waitingForRestart)
      .field("_chainedTweens", &PxTween::_chainedTweens)
      .field("_nextTweenInChain", &PxTween::_nextTweenInChain)
      .method("destroy", &PxTween::destroy)
      .method("update", &PxTween::update)
      .method("start", &PxTween::start)
      .method("onEnd", &PxTween::onEnd)
      .method("isTweenOf", &PxTween::isTweenOf)
      .method("finish", &PxTween::finish)
      .method("cancel", &PxTween::cancel)
      .method("cancelChain", &PxTween::cancelChain)
      .method("restart", &PxTween::restart)
      .method("then", &PxTween::then)
      .method("wait", &PxTween::wait)
      .method("setDelays", &PxTween::setDelays)
      .method("setVarsOnEnd", &PxTween::setVarsOnEnd)
      .method("processTweenChain", &PxTween::processTweenChain)
      .method("doNextTween", &PxTween::doNextTween)
      .method("setChain", &PxTween::setChain)
      .method("addChainedTween", &PxTween::addChainedTween)
      .method("resolveTweenOptions", &PxTween::resolveTweenOptions)
      .staticMethod("tween", &PxTween::tween, nulls(2))
      .staticMethod("num", &PxTween::num, nulls(3))
      .staticMethod("shake", &PxTween::shake, nulls(4))
      .staticMethod("angle", &PxTween::angle, nulls(2))
      .staticMethod("color", &PxTween::color, nulls(1))
      .staticMethod("linearMotion", &PxTween::linearMotion, nulls(3))
      .staticMethod("quadMotion", &PxTween::quadMotion, nulls(3))
      .staticMethod("cubicMotion", &PxTween::cubicMotion, nulls(2))
      .staticMethod("circularMotion", &PxTween::circularMotion, nulls(3))
      .staticMethod("linearPath", &PxTween::linearPath, nulls(3))
      .staticMethod("quadPath", &PxTween::quadPath, nulls(3))
      .staticMethod("cancelTweensOf", &PxTween::cancelTweensOf, nulls(1))
      .staticMethod("completeTweensOf", &PxTween::completeTweensOf, nulls(1))
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
