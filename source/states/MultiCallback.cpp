/*
 * Counts down a set of one-shot functions and runs a final callback when the last pending one
 * fires. add files a function in unfired under its id and raises the count; calling that function
 * leads to fire, which moves the id to fired and lowers the count. The countdown holds its
 * functions while they hold just a plain pointer back, so they test the shared alive_ flag,
 * cleared by the destructor, before using it. Hand out the whole set before the first can be
 * called, or the count reaches zero early.
 */
#include "source/states/MultiCallback.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"

namespace game {

std::function<void(const std::string&)> MultiCallback::logSink = [](const std::string& line) { RT_TRACE(line); };

MultiCallback::MultiCallback(rt::Ref<rt::Function> callback_, std::optional<std::string> logId_)
    : callback(std::move(callback_)), logId(std::move(logId_)) {}

MultiCallback::~MultiCallback() { *alive_ = false; }

rt::Ref<rt::Function> MultiCallback::add(const std::string& name) {
  // Nothing here lowers length, so ids stay distinct when names repeat: two calls with "load" give
  // "0:load" and "1:load".
  const std::string id = std::to_string(length) + ":" + (name.empty() ? std::string("untitled") : name);
  ++length;
  ++numRemaining;
  rt::Ref<rt::Function> f = rt::fn(
      [alive = alive_, self = this, id](rt::Args) -> rt::Value {
        if (*alive) self->fire(id);
        return {};
      },
      id);
  unfired[id] = f;
  return f;
}

void MultiCallback::fire(const std::string& id) {
  rt::Ref<MultiCallback> keep(this);  // the final callback may drop the countdown
  auto it = unfired.find(id);
  if (it == unfired.end()) {
    log("already fired " + id);
    return;
  }
  // Kept alive to the end of the call: it is the function running now.
  rt::Ref<rt::Function> running = it->second;
  // Erased before the final callback runs, so a repeated or nested call finds no entry and just
  // logs. The id refers to a string inside the closure, which running keeps valid for the lines
  // below.
  unfired.erase(it);
  if (fired) fired->push(rt::Value(id));
  --numRemaining;
  log("fired " + id + ", " + std::to_string(numRemaining) + " remaining");
  if (numRemaining == 0) {
    log("all callbacks fired");
    if (callback) callback->call({});
  }
}

rt::Ref<rt::Array> MultiCallback::getFired() const {
  return fired ? fired->copy() : rt::make<rt::Array>();
}

rt::Ref<rt::Array> MultiCallback::getUnfired() const {
  auto out = rt::make<rt::Array>();
  // The map sorts ids as text, so "10:x" comes before "2:x"; this is not the order of adding.
  for (const auto& [id, f] : unfired) out->push(rt::Value(id));
  return out;
}

void MultiCallback::log(const std::string& message) const {
  if (logId && logSink) logSink(*logId + ": " + message);
}

}  // namespace game

using game::MultiCallback;

RT_REFLECT(MultiCallback, "states.MultiCallback") {
  using V = rt::Value;
  c.field("callback", &MultiCallback::callback)
      .field("logId", &MultiCallback::logId)
      .field("length", &MultiCallback::length)
      .field("numRemaining", &MultiCallback::numRemaining)
      .property("unfired", [](MultiCallback& m) {
        auto r = rt::make<rt::Record>();
        for (const auto& [id, f] : m.unfired) r->set(id, rt::Value(f));
        return r;
      }, nullptr)
      .field("fired", &MultiCallback::fired)
      .method("add", &MultiCallback::add, {V("untitled")})
      .method("getFired", &MultiCallback::getFired)
      .method("getUnfired", &MultiCallback::getUnfired)
      .method("log", &MultiCallback::log)
      .constructor<rt::Ref<rt::Function>, std::optional<std::string>>({V(), V()});
}
