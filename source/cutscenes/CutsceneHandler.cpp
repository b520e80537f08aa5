#include "source/cutscenes/CutsceneHandler.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/PlayStateCalls.h"

namespace game {

namespace {

double entryTime(const rt::Value& entry) {
  rt::Value t = entry.isArray() ? entry.at(0) : rt::Value();
  return t.isNull() ? 0.0 : t.toFloat();
}

}  // namespace

CutsceneHandler::CutsceneHandler() {
  timedEvents = rt::make<rt::Array>();
  objects = rt::make<rt::Array>();
  rt::Constructing keep(*this);  // the play state's member list takes a handle while under construction
  // The step lives in this runner's own list, so it may point back at it.
  CutsceneHandler* self = this;
  timer(0, rt::fn([self](rt::Args) {
          self->start();
          return rt::Value();
        }));
  pixie::PxState* play = PlayStateCalls::state();
  if (!play) throw rt::NullReference();
  play->add(rt::Ref<pixie::PxBasic>(this));
}

void CutsceneHandler::start() {
  if (music) {
    if (pixie::PxG::sound) {
      pixie::PxG::sound->playMusic(rt::Value(Paths::music(*music)), 0, false);
      if (pixie::PxG::sound->music) pixie::PxG::sound->music->fadeIn(1, 0, 1);
    }
  }
  if (onStart) onStart->call({});
}

// The lists are fields a script may let go by name: an empty one stands in.
void CutsceneHandler::push(rt::Ref<pixie::PxBasic> object) {
  if (!objects) objects = rt::make<rt::Array>();
  objects->push(rt::Value(object));
}

void CutsceneHandler::timer(double time, rt::Ref<rt::Function> func) {
  if (!timedEvents) timedEvents = rt::make<rt::Array>();
  timedEvents->push(rt::list({rt::Value(time), rt::Value(func)}));
  std::stable_sort(timedEvents->items.begin(), timedEvents->items.end(),
                   [](const rt::Value& a, const rt::Value& b) { return sortByTime(a, b) < 0; });
}

int32_t CutsceneHandler::sortByTime(const rt::Value& a, const rt::Value& b) {
  const double ta = entryTime(a), tb = entryTime(b);
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

void CutsceneHandler::update(double elapsed) {
  pixie::PxBasic::update(elapsed);
  rt::Ref<CutsceneHandler> hold(this);  // a step or the finish may drop the owner's handle
  pixie::PxState* play = PlayStateCalls::state();
  if (!play || pixie::PxG::get_state().get() != play || !firstFrame) {
    firstFrame = true;
    return;
  }
  cutsceneTime += elapsed;
  // The end comes first; the steps due by now still fire in the finishing
  // frame, after the teardown.
  if (cutsceneTime >= endTime) finish();
  fireDueSteps();
}

void CutsceneHandler::fireDueSteps() {
  while (timedEvents && !timedEvents->items.empty()) {
    const rt::Value head = timedEvents->items.front();
    rt::Value time = head.isArray() ? head.at(0) : rt::Value();
    if (time.isNull() || time.toFloat() > cutsceneTime) break;
    rt::Value fn = head.at(1);
    if (fn.isFunction()) fn.asFunction()->call({});
    // The step itself may have changed the list: the entry now at the head goes.
    if (timedEvents && !timedEvents->items.empty()) timedEvents->items.erase(timedEvents->items.begin());
  }
}

void CutsceneHandler::finish() {
  if (finishCallback) finishCallback->call({});
  if (finishCallback2) finishCallback2->call({});
  pixie::PxState* play = PlayStateCalls::state();
  const std::vector<rt::Value> owned = objects ? objects->items : std::vector<rt::Value>();
  for (const rt::Value& v : owned) {
    pixie::PxBasic* object = v.objectAs<pixie::PxBasic>();
    if (!object) continue;
    rt::Ref<pixie::PxBasic> keep(object);
    object->kill();
    if (play) play->remove(keep, false);
    object->destroy();
  }
  kill();
  destroy();
  if (play) play->remove(rt::Ref<pixie::PxBasic>(this), false);
}

}  // namespace game

using game::CutsceneHandler;

RT_REFLECT(CutsceneHandler, "cutscenes.CutsceneHandler") {
  using C = CutsceneHandler;
  c.field("timedEvents", &C::timedEvents)
      .field("finishCallback", &C::finishCallback)
      .field("finishCallback2", &C::finishCallback2)
      .field("onStart", &C::onStart)
      .field("endTime", &C::endTime)
      .field("objects", &C::objects)
      .field("music", &C::music)
      .field("cutsceneTime", &C::cutsceneTime)
      .field("firstFrame", &C::firstFrame)
      .method("push", &C::push)
      .method("timer", &C::timer)
      .staticMethod("sortByTime", &C::sortByTime)
      .method("update", &C::update)
      .constructor<>();
}
