#include "source/kelvolua/TweenFunctions.h"

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "runtime/ScriptView.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/states/PlayState.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::trace;
using rt::Value;

namespace {

rt::StringMap* tweens() { return luaapi::play().modchartTweens.get(); }
rt::StringMap* timers() { return luaapi::play().modchartTimers.get(); }

// What a script's call made is its mod's own: a later call under the same
// tag cancels and destroys it.
void keepTween(const std::string& tag, const rt::Ref<pixie::PxTween>& tween) {
  rt::ScriptView::noteMade(tween.get());
  tweens()->set(Value(tag), Value(tween));
}
void keepTimer(const std::string& tag, const rt::Ref<pixie::PxTimer>& timer) {
  rt::ScriptView::noteMade(timer.get());
  timers()->set(Value(tag), Value(timer));
}

// The tag leaves the map while it still names the tween that completed
// (the hooks' first argument): a script that started a new tween under the
// same tag from the completion callback keeps that one under it.
void dropTween(const std::string& tag, rt::Args done) {
  PlayState* ps = PlayState::instance;
  if (!ps || done.empty()) return;
  if (ps->modchartTweens->get(Value(tag)) == done[0]) ps->modchartTweens->remove(Value(tag));
}

// The completion of an object tween: the tag leaves the map, then the scripts hear of it.
Value objectTweenDone(const std::string& tag, const std::string& vars) {
  return Value(fn("objectTweenDone", [tag, vars, maker = rt::PathGate::current()](rt::Args t) {
    dropTween(tag, t);
    luaapi::callOnLuas(maker, "onTweenCompleted", {Value(tag), Value(vars)});
    return Value();
  }));
}

Value easeOf(const std::string& name) { return Value(pixie::PxEase::func(LuaUtils::getTweenEaseByString(name))); }

// A hook that calls the named Lua function with (tag, object name); none for a null name.
Value scriptHook(const Value& name, const std::string& tag, const std::string& vars) {
  if (name.isNull()) return Value();
  std::string func = name.toString();
  return Value(fn("tweenHook", [func, tag, vars, maker = rt::PathGate::current()](rt::Args) {
    luaapi::callOnLuas(maker, func, {Value(tag), Value(vars)});
    return Value();
  }));
}

void noteTween(rt::Args a, const char* field) {
  std::string tag = text(a, 0);
  LuaUtils::cancelTween(tag);
  PlayState* ps = PlayState::instance;
  if (!ps || !ps->strumLineNotes) throw rt::NullReference();
  auto& members = ps->strumLineNotes->members;
  if (members.empty()) throw rt::Exception("Mod by 0 Error.");
  int32_t note = std::max(integer(a, 1), 0);
  rt::Ref<pixie::PxBasic> receptor = members[size_t(note) % members.size()];
  if (!receptor) return;
  Value options = rt::record({{"ease", easeOf(text(a, 4))},
                              {"onComplete", Value(fn("noteTweenDone", [tag, maker = rt::PathGate::current()](rt::Args t) {
                                 luaapi::callOnLuas(maker, "onTweenCompleted", {Value(tag)});
                                 dropTween(tag, t);
                                 return Value();
                               }))}});
  auto tween = pixie::PxTween::tween(Value(receptor), rt::record({{field, Value(number(a, 2))}}), number(a, 3), options);
  keepTween(tag, tween);
}

}  // namespace

void TweenFunctions::oldTweenFunction(const std::string& tag, const std::string& vars, const Value& values,
                                      double duration, const std::string& ease, const std::string& funcName) {
  Value target = LuaUtils::tweenPrepare(tag, vars);
  if (target.isNull()) {
    trace(funcName + ": Couldnt find object: " + vars);
    return;
  }
  Value options = rt::record({{"ease", easeOf(ease)},
                              {"onComplete", objectTweenDone(tag, vars)}});
  auto tween = pixie::PxTween::tween(target, values, duration, options);
  keepTween(tag, tween);
}

void TweenFunctions::implement(BravioLua& lua) {
  // lua startTween: Tweens the object's fields to the values of a table over seconds, with options (ease, type,
  //   startDelay, loopDelay, and the names of Lua functions for onStart, onUpdate, onComplete).
  lua.addCallback("startTween", fn("startTween", [](rt::Args a) {
    std::string tag = text(a, 0), vars = text(a, 1);
    Value target = LuaUtils::tweenPrepare(tag, vars);
    if (target.isNull()) {
      trace("startTween: Couldnt find object: " + vars);
      return Value();
    }
    Value values = at(a, 2);
    if (values.isNull()) {
      trace("startTween: No values on 2nd argument!");
      return Value();
    }
    Value given = at(a, 4);
    if (given.isNull()) throw rt::NullReference();
    Value o = LuaUtils::getLuaTween(given);
    Value onComplete = o.get("onComplete");
    std::string done = onComplete.isNull() ? std::string() : onComplete.toString();
    Value options = rt::record(
        {{"type", o.get("type")},
         {"ease", o.get("ease")},
         {"startDelay", o.get("startDelay")},
         {"loopDelay", o.get("loopDelay")},
         {"onStart", scriptHook(o.get("onStart"), tag, vars)},
         {"onUpdate", scriptHook(o.get("onUpdate"), tag, vars)},
         {"onComplete", Value(fn("startTweenDone", [tag, vars, done, hasDone = !onComplete.isNull(),
                                                     maker = rt::PathGate::current()](rt::Args t) {
            if (hasDone) luaapi::callOnLuas(maker, done, {Value(tag), Value(vars)});
            auto* tween = t.empty() ? nullptr : t[0].objectAs<pixie::PxTween>();
            // A backward tween is stored as persist and backward: the bit tells it.
            if (tween && (tween->type == pixie::PxTween::ONESHOT || (tween->type & pixie::PxTween::BACKWARD) != 0))
              dropTween(tag, t);
            return Value();
          }))}});
    auto tween = pixie::PxTween::tween(target, values, number(a, 3), options);
    keepTween(tag, tween);
    return Value();
  }));

  struct OneField {
    const char* name;
    const char* field;
  };
  // lua doTweenX: Tweens the object's x to a value over seconds with an ease; onTweenCompleted(tag) follows.
  // lua doTweenY: Tweens the object's y, as doTweenX does.
  // lua doTweenAngle: Tweens the object's angle, as doTweenX does.
  // lua doTweenAlpha: Tweens the object's alpha, as doTweenX does.
  // lua doTweenZoom: Tweens a camera's zoom, as doTweenX does.
  static constexpr OneField kFields[] = {{"doTweenX", "x"},         {"doTweenY", "y"},         {"doTweenAngle", "angle"},
                                         {"doTweenAlpha", "alpha"}, {"doTweenZoom", "zoom"}};
  for (const OneField& f : kFields)
    lua.addCallback(f.name, fn(f.name, [f](rt::Args a) {
      oldTweenFunction(text(a, 0), text(a, 1), rt::record({{f.field, Value(number(a, 2))}}), number(a, 3), text(a, 4),
                       f.name);
      return Value();
    }));

  // lua doTweenColor: Tweens the object's colour to a colour (hex text) over seconds, as doTweenX does.
  lua.addCallback("doTweenColor", fn("doTweenColor", [](rt::Args a) {
    std::string tag = text(a, 0), vars = text(a, 1);
    Value target = LuaUtils::tweenPrepare(tag, vars);
    if (target.isNull()) {
      trace("doTweenColor: Couldnt find object: " + vars);
      return Value();
    }
    auto field = [&](const char* name) {
      return rt::reflect::hasField(target, name) ? rt::reflect::getProperty(target, name) : Value();
    };
    Value c = field("color"), alpha = field("alpha");
    uint32_t from = c.isNumber() ? uint32_t(c.toInt()) : 0;
    double al = alpha.isNumber() ? alpha.toFloat() : 0;
    int32_t byte = std::clamp(int32_t(std::floor(al * 255 + 0.5)), 0, 255);
    from = (from & 0x00FFFFFF) | (uint32_t(byte) << 24);
    std::string colour = at(a, 2).isNull() ? std::string() : text(a, 2);
    int32_t to = CoolUtil::colorFromString(colour);
    Value options = rt::record({{"ease", easeOf(text(a, 4))},
                                {"onComplete", objectTweenDone(tag, vars)}});
    rt::Ref<pixie::PxObject> sprite(target.objectAs<pixie::PxSprite>());
    auto tween = pixie::PxTween::color(sprite, number(a, 3), pixie::PxColor(int32_t(from)), pixie::PxColor(to), options);
    keepTween(tag, tween);
    return Value();
  }));

  struct NoteField {
    const char* name;
    const char* field;
  };
  // lua noteTweenX: Tweens the x of a receptor (0-3 the opponent's, 4-7 the player's) over seconds with an ease;
  //   onTweenCompleted(tag) follows.
  // lua noteTweenY: Tweens a receptor's y, as noteTweenX does.
  // lua noteTweenAngle: Tweens a receptor's angle, as noteTweenX does.
  // lua noteTweenDirection: Tweens the direction a receptor's notes come from, as noteTweenX does.
  // lua noteTweenAlpha: Tweens a receptor's alpha, as noteTweenX does.
  static constexpr NoteField kNoteFields[] = {{"noteTweenX", "x"},
                                              {"noteTweenY", "y"},
                                              {"noteTweenAngle", "angle"},
                                              {"noteTweenDirection", "direction"},
                                              {"noteTweenAngle", "angle"},
                                              {"noteTweenAlpha", "alpha"}};
  for (const NoteField& f : kNoteFields)
    lua.addCallback(f.name, fn(f.name, [f](rt::Args a) {
      noteTween(a, f.field);
      return Value();
    }));

  // lua cancelTween: Stops the tween of that tag.
  lua.addCallback("cancelTween", fn("cancelTween", [](rt::Args a) {
    LuaUtils::cancelTween(text(a, 0));
    return Value();
  }));

  // lua runTimer: Starts a timer under a tag (seconds, loops; 0 loops: for ever); onTimerCompleted(tag, loops,
  //   loopsLeft) is called each time it runs out.
  lua.addCallback("runTimer", fn("runTimer", [](rt::Args a) {
    std::string tag = text(a, 0);
    double time = number(a, 1, 1);
    int32_t loops = integer(a, 2, 1);
    LuaUtils::cancelTimer(tag);
    auto timer = rt::make<pixie::PxTimer>();
    timer->start(time, std::function<void(pixie::PxTimer&)>([tag, maker = rt::PathGate::current()](pixie::PxTimer& t) {
      if (t.finished)
        if (PlayState* ps = PlayState::instance) ps->modchartTimers->remove(Value(tag));
      luaapi::callOnLuas(maker, "onTimerCompleted", {Value(tag), Value(t.loops), Value(t.get_loopsLeft())});
    }), loops);
    keepTimer(tag, timer);
    return Value();
  }));
  // lua cancelTimer: Stops the timer of that tag.
  lua.addCallback("cancelTimer", fn("cancelTimer", [](rt::Args a) {
    LuaUtils::cancelTimer(text(a, 0));
    return Value();
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::TweenFunctions, "kelvolua.TweenFunctions") {}
