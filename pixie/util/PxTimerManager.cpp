#include "pixie/util/PxTimerManager.h"

#include "pixie/util/PxArrayUtil.h"
#include "pixie/util/PxEngineSignals.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxTimerManager::PxTimerManager() {
  set_visible(false);
  // Captures no handle: the manager takes its listener off before it goes.
  clearListener_ = rt::fn([this](rt::Args) {
    clear();
    return rt::Value();
  });
  engineSignals::add(engineSignals::Event::PreStateSwitch, clearListener_);
}

PxTimerManager::~PxTimerManager() { unlisten(); }

void PxTimerManager::unlisten() {
  if (clearListener_) engineSignals::remove(engineSignals::Event::PreStateSwitch, clearListener_);
  clearListener_ = nullptr;
}

void PxTimerManager::add(const rt::Ref<PxTimer>& timer) {
  if (!destroyed_) _timers.push_back(timer);
}

void PxTimerManager::remove(const rt::Ref<PxTimer>& timer) {
  PxArrayUtil::fastSpliceValue(_timers.array().get(), rt::Value(timer));
}

void PxTimerManager::update(double elapsed) {
  std::vector<rt::Ref<PxTimer>> looped;
  looped.swap(looped_);
  for (size_t i = 0; i < _timers.size(); ++i) {
    // An entry a script put in the list that is no timer is passed over.
    rt::Ref<PxTimer> t = _timers[i];
    if (!t || !t->active || t->finished || !(t->time >= 0)) continue;
    int32_t before = t->get_elapsedLoops();
    t->update(elapsed);
    if (t->get_elapsedLoops() != before) looped.push_back(t);
  }
  // Callbacks only now, in the order the timers completed.
  for (size_t i = 0; i < looped.size(); ++i) looped[i]->onLoopFinished();
  looped.clear();
  if (looped_.empty()) looped.swap(looped_);
}

void PxTimerManager::completeAll() {
  std::vector<rt::Ref<PxTimer>> running;
  for (const rt::Ref<PxTimer>& t : _timers)
    if (t && t->loops > 0 && t->active) running.push_back(t);
  for (const auto& t : running) {
    // Each pass completes one loop; a callback that pauses or restarts its
    // timer cannot keep this going past the loops it had left.
    int32_t passes = t->get_loopsLeft();
    while (!t->finished && passes-- > 0) {
      if (!t->active) break;
      t->update(t->get_timeLeft());
      t->onLoopFinished();
    }
  }
}

void PxTimerManager::forEach(const std::function<void(const rt::Ref<PxTimer>&)>& fn) {
  for (size_t i = 0; i < _timers.size(); ++i) {
    if (rt::Ref<PxTimer> t = _timers[i]) fn(t);
  }
}

void PxTimerManager::clear() {
  // The timers stay as they are, except that they know they left the list, so
  // starting one again after a state switch counts it again. A timer may hold
  // the last handle on this manager, so it stays alive until the loop ends.
  rt::Ref<PxTimerManager> keep(this);
  while (!_timers.empty()) {
    if (rt::Ref<PxTimer> last = _timers.back()) last->_inManager = false;
    _timers.pop_back();
  }
}

void PxTimerManager::destroy() {
  clear();
  destroyed_ = true;
  unlisten();
  PxBasic::destroy();
}

}  // namespace pixie

using pixie::PxTimerManager;

RT_REFLECT(PxTimerManager, "pixie.util.PxTimerManager") {
  c.readonly("_timers", [](PxTimerManager& m) { return m._timers; })
      .method("add", &PxTimerManager::add)
      .method("remove", &PxTimerManager::remove)
      .method("completeAll", &PxTimerManager::completeAll)
      .method("forEach",
              [](PxTimerManager& m, rt::Ref<rt::Function> fn) {
                if (!fn) throw rt::NullReference();
                m.forEach([&](const rt::Ref<pixie::PxTimer>& t) {
                  rt::Value v(t);
                  fn->call(rt::Args(&v, 1));
                });
              })
      .method("clear", &PxTimerManager::clear)
      .constructor<>();
}
