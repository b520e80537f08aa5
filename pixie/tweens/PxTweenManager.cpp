/*
 * Holds a list of tweens and drives them: each update first steps the active ones, then finishes
 * those that report themselves finished. The factories build a tween of one kind, hand it its
 * targets and values, and append it through add, from where the next step of update picks it up.
 * Removal fills the freed slot with the last tween, so list order is not kept, and the loops here
 * are written around that. Tweens can also be found by target object and field path, to be
 * cancelled or completed early. The end of the code registers all this for callers by name.
 */
#include "pixie/tweens/PxTweenManager.h"

#include <utility>

#include "pixie/PxObject.h"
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
#include "pixie/util/PxEngineSignals.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace pixie {

namespace {

// Completing jumps a tween to its end; loops and ping-pongs have none.
constexpr double COMPLETE_ELAPSED = 1.79e+308;

// Bits other than the two tested do not matter: ONESHOT with BACKWARD is 24, and 24 & 6 is 0, so
// it can be completed; LOOPING with BACKWARD is 18, and 18 & 6 is 2, so it cannot. An inactive
// tween is refused as well.
bool isCompletable(const PxTween& t) {
  return (t.type & (PxTween::LOOPING | PxTween::PINGPONG)) == 0 && t.active;
}

// The state-switch listener: the manager's own `clear` as a function value,
// equal to any other made the same way, so it can be removed again.
rt::Ref<rt::Function> clearListener(PxTweenManager* m) {
  // Looked up on the first call and kept, so the listeners of all managers share one method record
  // and differ in the bound manager alone.
  static const rt::MethodInfo* clear = PxTweenManager::staticClass().findMethod("clear");
  return rt::make<rt::BoundMethod>(rt::Ref<rt::Object>(m), clear);
}

}  // namespace

// Optional handler shared by all managers. While it is empty, an exception from a tween passes out
// of update to its caller; once set, the failing tween is dropped and the pass goes on with the
// others.
std::function<void(PxTween&, const rt::Exception&)> PxTweenManager::onTweenFailed;

// Joins clear to the state switch signal, so the list is emptied whenever that signal fires.
PxTweenManager::PxTweenManager() {
  // The listener holds this manager: dropped unjoined (a join that fails)
  // it must not free the manager while it is made.
  rt::Constructing keep(*this);
  set_visible(false);
  // Only with a signal to hold it.
  if (engineSignals::get(engineSignals::Event::PreStateSwitch))
    engineSignals::add(engineSignals::Event::PreStateSwitch, clearListener(this));
}

// A joined listener holds a reference to its manager, so destroy has to take it off the signal
// before the last reference can go.
PxTweenManager::~PxTweenManager() = default;

// The listener made here is a new object; the removal works because it compares equal to the one
// added in the constructor.
void PxTweenManager::destroy() {
  PxBasic::destroy();
  if (engineSignals::get(engineSignals::Event::PreStateSwitch))
    engineSignals::remove(engineSignals::Event::PreStateSwitch, clearListener(this));
}

// Runs one step of a tween and tells whether it went through. False means it threw, the tween has
// been taken off the list and the handler was told, so the caller must not use its result.
template <class Step>
bool PxTweenManager::guarded(const Step& step, const rt::Ref<PxTween>& tween) {
  // Without a handler the step runs outside any try block, so the exception reaches the caller
  // unchanged and the tween stays where it was.
  if (!onTweenFailed) {
    step();
    return true;
  }
  try {
    step();
    return true;
  } catch (const rt::Exception& e) {
    // A kind's destroy may fail on the same broken target: the tween leaves the list all the same.
    try {
      // remove calls destroy before it searches the list, so a destroy that throws leaves the
      // tween listed. The second call skips destroy and gets as far as the search.
      remove(tween);
    } catch (const rt::Exception&) {
      remove(tween, false);
    }
    // Called after the removal, so the handler sees a list without the failed tween. An exception
    // from the handler itself is not caught here.
    onTweenFailed(*tween, e);
    return false;
  }
}

// Works in two phases. Finishing waits until the stepping loop is over, so what finish does to the
// list cannot shift slots under that loop.
void PxTweenManager::update(double elapsed) {
  // The list of the last frame, kept for its storage; a finish callback that
  // runs a nested update meets an empty one of its own.
  std::vector<rt::Ref<PxTween>> finishedTweens;
  finishedTweens.swap(finished_);
  // The length is read at every step: tweens added during the pass run in it.
  for (size_t i = 0; i < _tweens.size(); ++i) {
    PxTween* t = _tweens[i].get();
    // An inactive tween is passed over but keeps its slot, so it is stepped again once it is
    // active.
    if (!t || !t->active) continue;
    rt::Ref<PxTween> hold(t);  // a callback may remove it from the list
    // Dropped as a cancel drops it: the last tween takes its slot and waits for the next pass.
    if (!guarded([&] { t->update(elapsed); }, hold)) continue;
    if (t->finished) finishedTweens.push_back(std::move(hold));
  }
  for (size_t i = 0; i < finishedTweens.size(); ++i) {
    // The reference stays valid while finish runs, because the vector is local and nested updates
    // fill their own.
    rt::Ref<PxTween>& t = finishedTweens[i];
    guarded([&] { t->finish(); }, t);
  }
  // Clearing drops the references but keeps the capacity, which the swap hands back to the member
  // for the next frame. If an exception leaves update earlier, the member is simply empty and
  // grows again.
  finishedTweens.clear();
  if (finished_.empty()) finishedTweens.swap(finished_);
}

// Appends first and starts second, so the tween is already listed while its start runs. Add a
// tween only once: every entry gets its own step in update, and remove takes out just the first
// match. Null is returned as null.
rt::Ref<PxTween> PxTweenManager::add(rt::Ref<PxTween> tween, bool start) {
  if (!tween) return nullptr;
  _tweens.push_back(tween);
  if (start) tween->start();
  return tween;
}

// Deactivates, optionally destroys, then unlists. The parameter is the caller's own reference, so
// the tween survives losing its slot. One that is not in the list is still deactivated and
// destroyed.
rt::Ref<PxTween> PxTweenManager::remove(rt::Ref<PxTween> tween, bool destroy) {
  if (!tween) return nullptr;
  tween->set_active(false);
  if (destroy) tween->destroy();
  for (size_t i = 0; i < _tweens.size(); ++i) {
    if (_tweens[i] == tween) {
      // Removing B from A, B, C, D gives A, D, C: nothing else is shifted, but D now sits at an
      // earlier index. A loop that goes forward past this slot will miss D.
      _tweens[i] = std::move(_tweens.back());
      _tweens.pop_back();
      break;
    }
  }
  return tween;
}

// Walks in place instead of calling remove, which would move tweens between slots during the loop.
// The local reference keeps the tween alive if its destroy changes the list.
void PxTweenManager::clear() {
  for (size_t i = 0; i < _tweens.size(); ++i) {
    rt::Ref<PxTween> t = _tweens[i];
    if (!t) continue;
    t->set_active(false);
    t->destroy();
  }
  _tweens.clear();
}

// Calls update on the tween itself, not finish, and not through guarded, so an exception goes
// straight to the caller.
void PxTweenManager::completeAll() {
  for (size_t i = 0; i < _tweens.size(); ++i) {
    rt::Ref<PxTween> t = _tweens[i];
    if (t && isCompletable(*t)) t->update(COMPLETE_ELAPSED);
  }
}

void PxTweenManager::cancelTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths) {
  forEachTweensOf(object, fieldPaths, [](rt::Ref<PxTween> t) { t->cancel(); });
}

// Looping and ping-pong tweens that match are left as they are, as in completeAll.
void PxTweenManager::completeTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths) {
  forEachTweensOf(object, fieldPaths, [](rt::Ref<PxTween> t) {
    if (isCompletable(*t)) t->update(COMPLETE_ELAPSED);
  });
}

// Calls the function on matching tweens. With no paths the object alone decides; with paths, a
// tween must match at least one resolved pair of owner and field.
void PxTweenManager::forEachTweensOf(const rt::Value& object, const std::vector<std::string>& fieldPaths,
                                     const std::function<void(rt::Ref<PxTween>)>& function) {
  if (object.isNull()) rt::raise("Cannot cancel tween variables of an object that is null.");

  // From the end: a tween removed by the function takes the last slot, which
  // has been visited already. An index past the end (several removed at once)
  // is skipped.
  auto walk = [&](auto&& matches) {
    // The test comes before the decrement, so the unsigned index visits 2, 1, 0 for three tweens
    // and stops without wrapping.
    for (size_t i = _tweens.size(); i-- > 0;) {
      if (i >= _tweens.size()) continue;
      rt::Ref<PxTween> t = _tweens[i];
      if (t && matches(*t)) function(t);
    }
  };

  if (fieldPaths.empty()) {
    walk([&](PxTween& t) { return t.isTweenOf(object, std::nullopt); });
    return;
  }

  // Each dotted path is resolved to (owner object, field name) once.
  std::vector<std::pair<rt::Value, std::optional<std::string>>> pairs;
  // For "scale.x" the first dot is at 5: the target becomes the value of scale, the start becomes
  // 6 and the field is "x". A path without a dot, such as "alpha", skips the inner loop and pairs
  // the object itself with "alpha".
  for (const std::string& path : fieldPaths) {
    rt::Value target = object;
    size_t start = 0, dot;
    while ((dot = path.find('.', start)) != std::string::npos && detail::isObjectValue(target)) {
      target = rt::reflect::getProperty(target, std::string_view(path).substr(start, dot - start));
      start = dot + 1;
    }
    // A dot still found here means the walk stopped at a value that has no fields, so the path is
    // dropped without an error. The second test does the same when the last owner is such a value.
    if (dot == std::string::npos && detail::isObjectValue(target)) pairs.emplace_back(target, path.substr(start));
  }
  // If every path was dropped, there are no pairs and nothing matches, unlike an empty path list.
  // Returning at the first hit means a tween matching both "x" and "y" is handed to the function
  // once.
  walk([&](PxTween& t) {
    for (const auto& [target, field] : pairs)
      if (t.isTweenOf(target, field)) return true;
    return false;
  });
}

// Goes forward and passes null entries too. The function should not remove tweens: the last one
// would move into a slot already passed and get no call.
void PxTweenManager::forEach(const std::function<void(rt::Ref<PxTween>)>& function) {
  for (size_t i = 0; i < _tweens.size(); ++i) function(_tweens[i]);
}

// ---- factories ----

rt::Ref<VarTween> PxTweenManager::tween(rt::Value object, rt::Value values, Opt duration, rt::Value options) {
  return retween(nullptr, std::move(object), std::move(values), duration, std::move(options));
}

// With a spare, the existing tween is refitted with the new options and this manager instead of
// allocating another. The spare must no longer be in a list, since it is appended again below.
rt::Ref<VarTween> PxTweenManager::retween(rt::Ref<VarTween> spare, rt::Value object, rt::Value values, Opt duration,
                                          rt::Value options) {
  rt::Ref<VarTween> t = std::move(spare);
  if (t) t->refit(std::move(options), rt::Ref<PxTweenManager>(this));
  else t = rt::make<VarTween>(std::move(options), rt::Ref<PxTweenManager>(this));
  // Set up before add, so if this throws the list is unchanged. The default replaces only a
  // left-out duration; an explicit 0 is passed on as 0.
  t->tween(std::move(object), std::move(values), duration.value_or(1));
  add(t);
  return t;
}

rt::Ref<NumTween> PxTweenManager::num(double from, double to, Opt duration, rt::Value options,
                                      std::function<void(double)> fn) {
  auto t = rt::make<NumTween>(std::move(options), rt::Ref<PxTweenManager>(this));
  t->tween(from, to, duration.value_or(1), std::move(fn));
  add(t);
  return t;
}

rt::Ref<ShakeTween> PxTweenManager::shake(rt::Ref<PxObject> sprite, Opt intensity, Opt duration,
                                          std::optional<int32_t> axes, rt::Value options) {
  auto t = rt::make<ShakeTween>(std::move(options), rt::Ref<PxTweenManager>(this));
  t->tween(std::move(sprite), intensity.value_or(0.05), duration.value_or(1), axes.value_or(PxAxes::XY));
  add(t);
  return t;
}

rt::Ref<AngleTween> PxTweenManager::angle(rt::Ref<PxObject> sprite, double fromAngle, double toAngle, Opt duration,
                                          rt::Value options) {
  auto t = rt::make<AngleTween>(std::move(options), rt::Ref<PxTweenManager>(this));
  // This kind takes the sprite last, after the numbers, unlike the factory's own order.
  t->tween(fromAngle, toAngle, duration.value_or(1), std::move(sprite));
  add(t);
  return t;
}

rt::Ref<ColorTween> PxTweenManager::color(rt::Ref<PxObject> sprite, Opt duration, PxColor fromColor,
                                          PxColor toColor, rt::Value options) {
  auto t = rt::make<ColorTween>(std::move(options), rt::Ref<PxTweenManager>(this));
  t->tween(duration.value_or(1), fromColor, toColor, std::move(sprite));
  add(t);
  return t;
}

rt::Ref<LinearMotion> PxTweenManager::linearMotion(rt::Ref<PxObject> object, double fromX, double fromY, double toX,
                                                   double toY, Opt durationOrSpeed, OptBool useDuration,
                                                   rt::Value options) {
  auto t = rt::make<LinearMotion>(std::move(options), rt::Ref<PxTweenManager>(this));
  t->setObject(std::move(object));
  // With both left out, the 1 is read as a duration of one second, because useDuration defaults to
  // true.
  t->setMotion(fromX, fromY, toX, toY, durationOrSpeed.value_or(1), useDuration.value_or(true));
  add(t);
  return t;
}

rt::Ref<QuadMotion> PxTweenManager::quadMotion(rt::Ref<PxObject> object, double fromX, double fromY,
                                               double controlX, double controlY, double toX, double toY,
                                               Opt durationOrSpeed, OptBool useDuration, rt::Value options) {
  auto t = rt::make<QuadMotion>(std::move(options), rt::Ref<PxTweenManager>(this));
  t->setObject(std::move(object));
  t->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed.value_or(1), useDuration.value_or(true));
  add(t);
  return t;
}

// Has no useDuration switch, unlike the other motions: its number is passed on purely as a
// duration.
rt::Ref<CubicMotion> PxTweenManager::cubicMotion(rt::Ref<PxObject> object, double fromX, double fromY, double aX,
                                                 double aY, double bX, double bY, double toX, double toY,
                                                 Opt duration, rt::Value options) {
  auto t = rt::make<CubicMotion>(std::move(options), rt::Ref<PxTweenManager>(this));
  t->setObject(std::move(object));
  t->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration.value_or(1));
  add(t);
  return t;
}

rt::Ref<CircularMotion> PxTweenManager::circularMotion(rt::Ref<PxObject> object, double centerX, double centerY,
                                                       double radius, double angle, bool clockwise,
                                                       Opt durationOrSpeed, OptBool useDuration,
                                                       rt::Value options) {
  auto t = rt::make<CircularMotion>(std::move(options), rt::Ref<PxTweenManager>(this));
  t->setObject(std::move(object));
  t->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed.value_or(1), useDuration.value_or(true));
  add(t);
  return t;
}

namespace {
// Adds the given points (only their x and y are read), the object, then the motion.
template <class Path>
rt::Ref<Path> makePath(PxTweenManager* m, rt::Ref<PxObject> object, const rt::Ref<rt::Array>& points,
                       double durationOrSpeed, bool useDuration, rt::Value options) {
  auto t = rt::make<Path>(std::move(options), rt::Ref<PxTweenManager>(m));
  // A null list adds no points, while a null entry throws. That happens before the add at the end,
  // so a half-built path never enters the list.
  if (points)
    for (const rt::Value& v : points->items) {
      PxPoint p = rt::fromValue<PxPoint>(v);
      if (!p) throw rt::NullReference();
      t->addPoint(p->x, p->y);
    }
  t->setObject(std::move(object));
  t->setMotion(durationOrSpeed, useDuration);
  m->add(t);
  return t;
}
}  // namespace

rt::Ref<LinearPath> PxTweenManager::linearPath(rt::Ref<PxObject> object, rt::Ref<rt::Array> points,
                                               Opt durationOrSpeed, OptBool useDuration, rt::Value options) {
  return makePath<LinearPath>(this, std::move(object), points, durationOrSpeed.value_or(1),
                              useDuration.value_or(true), std::move(options));
}

rt::Ref<QuadPath> PxTweenManager::quadPath(rt::Ref<PxObject> object, rt::Ref<rt::Array> points,
                                           Opt durationOrSpeed, OptBool useDuration, rt::Value options) {
  return makePath<QuadPath>(this, std::move(object), points, durationOrSpeed.value_or(1),
                            useDuration.value_or(true), std::move(options));
}

namespace {
// One by-name `add` form per tween kind, each checking the kind of its argument.
template <class Kind>
void bindAdd(rt::ClassBuilder<PxTweenManager>& c, const char* name) {
  // The manager's add returns the base type; the cast gives the caller back the kind it passed in.
  // Start is false when left out.
  c.method(
      name, [](PxTweenManager& m, rt::Ref<Kind> t, bool start) { return rt::cast<Kind>(m.add(t, start)); },
      {rt::Value(false)});
}
}  // namespace

// The number given to nulls is how many trailing arguments may be omitted. For num it is 3:
// duration, options and function. For color it is 1, since the duration comes before the two
// required colours and must be given, if only as null.
RT_REFLECT(PxTweenManager, "pixie.tweens.PxTweenManager") {
  using detail::nulls;
  c.property(
       "_tweens",
       [](PxTweenManager& m) {
         // Each read builds a new array, so adding to or removing from it leaves the manager
         // alone; a changed array has to be assigned back.
         std::vector<rt::Value> items(m._tweens.begin(), m._tweens.end());
         return rt::make<rt::Array>(std::move(items));
       },
       [](PxTweenManager& m, rt::Ref<rt::Array> list) {
         // Assigning replaces the entries without deactivating or destroying the old tweens,
         // unlike clear. A null list leaves the manager empty.
         m._tweens.clear();
         if (list)
           for (const rt::Value& v : list->items) m._tweens.push_back(rt::fromValue<rt::Ref<PxTween>>(v));
       })
      .method("update", &PxTweenManager::update)
      .method("destroy", &PxTweenManager::destroy)
      .method("add", &PxTweenManager::add, {rt::Value(false)})
      .method("remove", &PxTweenManager::remove, {rt::Value(true)})
      .method("clear", &PxTweenManager::clear)
      .method("completeAll", &PxTweenManager::completeAll)
      .method("cancelTweensOf", &PxTweenManager::cancelTweensOf, nulls(1))
      .method("completeTweensOf", &PxTweenManager::completeTweensOf, nulls(1))
      .method("forEachTweensOf", &PxTweenManager::forEachTweensOf)
      .method("forEach", &PxTweenManager::forEach)
      .method("tween", &PxTweenManager::tween, nulls(2))
      .method("num", &PxTweenManager::num, nulls(3))
      .method("shake", &PxTweenManager::shake, nulls(4))
      .method("angle", &PxTweenManager::angle, nulls(2))
      .method("color", &PxTweenManager::color, nulls(1))
      .method("linearMotion", &PxTweenManager::linearMotion, nulls(3))
      .method("quadMotion", &PxTweenManager::quadMotion, nulls(3))
      .method("cubicMotion", &PxTweenManager::cubicMotion, nulls(2))
      .method("circularMotion", &PxTweenManager::circularMotion, nulls(3))
      .method("linearPath", &PxTweenManager::linearPath, nulls(3))
      .method("quadPath", &PxTweenManager::quadPath, nulls(3))
      .constructor<>();
  // This form accepts a tween of any kind; those below accept only their own. Callers find them by
  // these strings, so a changed name breaks the lookup.
  bindAdd<PxTween>(c, "add_pixie_tweens_PxTween");
  bindAdd<VarTween>(c, "add_pixie_tweens_misc_VarTween");
  bindAdd<NumTween>(c, "add_pixie_tweens_misc_NumTween");
  bindAdd<AngleTween>(c, "add_pixie_tweens_misc_AngleTween");
  bindAdd<ColorTween>(c, "add_pixie_tweens_misc_ColorTween");
  bindAdd<ShakeTween>(c, "add_pixie_tweens_misc_ShakeTween");
  bindAdd<LinearMotion>(c, "add_pixie_tweens_motion_LinearMotion");
  bindAdd<QuadMotion>(c, "add_pixie_tweens_motion_QuadMotion");
  bindAdd<CubicMotion>(c, "add_pixie_tweens_motion_CubicMotion");
  bindAdd<CircularMotion>(c, "add_pixie_tweens_motion_CircularMotion");
  bindAdd<LinearPath>(c, "add_pixie_tweens_motion_LinearPath");
  bindAdd<QuadPath>(c, "add_pixie_tweens_motion_QuadPath");
}

}  // namespace pixie
