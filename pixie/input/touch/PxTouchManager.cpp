/*
 * Turns the stage's touch events into a list of PxTouch objects that the rest of the engine can
 * poll. Begin, move and end events find their touch by id in _touchesCache and change it at once,
 * while update() advances the states once a frame and moves finished touches to _inactiveTouches.
 * New touches are taken from that pool before any are made. The list and the cache must agree, so
 * add(), update() and reset() change both.
 */
#include "pixie/input/touch/PxTouchManager.h"

#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/TouchEvent.h"
#include "prism/ui/Multitouch.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/ds/Map.h"

namespace pixie {

// Zero until a manager is constructed and reads the value from the platform.
int32_t PxTouchManager::maxTouchPoints = 0;

RT_REFLECT(PxTouchManager, "pixie.input.touch.PxTouchManager") {
  using M = PxTouchManager;
  using V = rt::Value;
  // Adapts a handler that takes a reference to a script call that may pass null; a null event is
  // ignored.
  auto ev = [](void (M::*h)(prism::TouchEvent&)) {
    return [h](M& m, rt::Ref<prism::TouchEvent> e) { if (e) (m.*h)(*e); };
  };
  c.field("list", &M::list)
      .field("_inactiveTouches", &M::_inactiveTouches)
      .readonly("_touchesCache",
                [](const M& m) {
                  // Builds a new map for each read, so changes a script makes to it do not reach
                  // the cache.
                  auto map = rt::make<rt::IntMap>();
                  for (const auto& [id, touch] : m._touchesCache) map->set(V(id), V(touch));
                  return map;
                })
      .staticField("maxTouchPoints", &M::maxTouchPoints)
      .method("add", [](M& m, rt::Ref<PxTouch> t) { return rt::Ref<PxTouch>(m.add(std::move(t))); })
      .method("recycle", [](M& m, int32_t x, int32_t y, int32_t id, double p) { return rt::Ref<PxTouch>(m.recycle(x, y, id, p)); })
      .method("getByID", [](const M& m, int32_t id) { return rt::Ref<PxTouch>(m.getByID(id)); })
      .method("getFirst", [](const M& m) { return rt::Ref<PxTouch>(m.getFirst()); })
      .method("justStarted", &M::justStarted, {V()})
      .method("justReleased", &M::justReleased, {V()})
      .method("handleTouchBegin", ev(&M::handleTouchBegin))
      .method("handleTouchMove", ev(&M::handleTouchMove))
      .method("handleTouchEnd", ev(&M::handleTouchEnd))
      .method("update", &M::update)
      .method("reset", &M::reset)
      .method("onFocus", &M::onFocus)
      .method("onFocusLost", &M::onFocusLost)
      .method("destroy", &M::destroy)
      .constructor<>();
}

// Listens on the given dispatcher or, if it is null, on the library's stage. With neither, the
// manager still works but gets no events by itself.
PxTouchManager::PxTouchManager(prism::EventDispatcher* stage)
    : stage_(stage ? stage : static_cast<prism::EventDispatcher*>(prism::Lib::stage())) {
  maxTouchPoints = prism::Multitouch::get_maxTouchPoints();
  prism::Multitouch::inputMode = prism::Multitouch::TOUCH_POINT;
  if (!stage_) return;
  // Stores the function that on() returns together with its type, since removeListeners() needs
  // both to take the listener off again.
  auto listen = [this](const char* type, void (PxTouchManager::*h)(prism::TouchEvent&)) {
    listeners_.push_back({type, stage_->on(type, [this, h](prism::Event& e) {
                            if (auto* t = e.as<prism::TouchEvent>()) (this->*h)(*t);
                          })});
  };
  try {
    listen(prism::TouchEvent::TOUCH_BEGIN, &PxTouchManager::handleTouchBegin);
    listen(prism::TouchEvent::TOUCH_END, &PxTouchManager::handleTouchEnd);
    listen(prism::TouchEvent::TOUCH_MOVE, &PxTouchManager::handleTouchMove);
  } catch (...) {
    // Not made (the destructor does not run): the stage keeps no listener of it.
    removeListeners();
    throw;
  }
}

// The stage's listeners point at this manager: they must not outlive it.
PxTouchManager::~PxTouchManager() { removeListeners(); }

// Can be called repeatedly: the list is emptied, so a destructor that runs after destroy() finds
// nothing to remove.
void PxTouchManager::removeListeners() {
  if (stage_)
    for (auto& l : listeners_) stage_->removeEventListener(l.type, l.fn);
  listeners_.clear();
}

// Returns a borrowed pointer, or null for an unknown id.
PxTouch* PxTouchManager::getByID(int32_t touchPointID) const {
  auto it = _touchesCache.find(touchPointID);
  return it == _touchesCache.end() ? nullptr : it->second.get();
}

// Empties the array before filling it, so a caller can pass the same one every frame. Touches are
// matched on the exact state, not on a range as in get_pressed().
void PxTouchManager::collect(int32_t state, rt::Array& out) const {
  out.items.clear();
  for (const rt::Ref<PxTouch>& t : list)
    if (t && t->state() == state) out.push(rt::Value(t));
}

rt::Ref<rt::Array> PxTouchManager::justStarted(rt::Ref<rt::Array> touchArray) const {
  if (!touchArray) touchArray = rt::make<rt::Array>();
  collect(PxInputState::JUST_PRESSED, *touchArray);
  return touchArray;
}

rt::Ref<rt::Array> PxTouchManager::justReleased(rt::Ref<rt::Array> touchArray) const {
  if (!touchArray) touchArray = rt::make<rt::Array>();
  collect(PxInputState::JUST_RELEASED, *touchArray);
  return touchArray;
}

// A touch whose id is already cached takes over the entry, while the older one stays in the list
// until update() retires it.
PxTouch* PxTouchManager::add(rt::Ref<PxTouch> touch) {
  if (!touch) return nullptr;
  PxTouch* t = touch.get();
  list.push_back(touch);
  _touchesCache[t->get_touchPointID()] = touch;
  return t;
}

PxTouch* PxTouchManager::recycle(int32_t x, int32_t y, int32_t pointID, double pressure) {
  // Last in, first out; an entry that is no touch is dropped on the way.
  std::vector<rt::Value>& pool = _inactiveTouches.array()->items;
  while (!pool.empty()) {
    rt::Ref<PxTouch> t(pool.back().objectAs<PxTouch>());
    pool.pop_back();
    if (!t) continue;
    // The new id has to be set before add(), which files the touch in the cache under it.
    t->recycle(x, y, pointID, pressure);
    return add(std::move(t));
  }
  return add(rt::make<PxTouch>(x, y, pointID, pressure));
}

void PxTouchManager::handleTouchBegin(prism::TouchEvent& e) {
  int32_t x = rt::number::truncate(e.stageX), y = rt::number::truncate(e.stageY);
  // A finished touch stays cached until update() retires it, so a begin event with the same id may
  // still find it; it is then moved and pressed again and not listed twice.
  PxTouch* t = getByID(e.touchPointID);
  if (t) {
    t->setXY(x, y);
    t->pressure = e.pressure;
  } else {
    t = recycle(x, y, e.touchPointID, e.pressure);
  }
  if (t->input) t->input->press();
}

void PxTouchManager::handleTouchMove(prism::TouchEvent& e) {
  // A move for an id without a touch is ignored, as is an end event below.
  if (PxTouch* t = getByID(e.touchPointID)) {
    t->setXY(rt::number::truncate(e.stageX), rt::number::truncate(e.stageY));
    t->pressure = e.pressure;
  }
}

void PxTouchManager::handleTouchEnd(prism::TouchEvent& e) {
  // Only marks the touch as released. It stays in the list, so that justReleased() can report it,
  // until update() finds it in the RELEASED state.
  if (PxTouch* t = getByID(e.touchPointID); t && t->input) t->input->release();
}

// A touch found RELEASED was finished before this frame and goes to the pool; the others advance
// by one step. A touch that becomes RELEASED in this pass is therefore retired in the next one.
void PxTouchManager::update() {
  std::vector<rt::Value>& items = list.array()->items;
  // Runs backwards, so erasing an entry does not shift those still to be visited.
  for (size_t i = items.size(); i-- > 0;) {
    if (i >= items.size()) continue;  // a touch's update may have changed the list
    rt::Ref<PxTouch> t(items[i].objectAs<PxTouch>());
    if (!t) {
      items.erase(items.begin() + ptrdiff_t(i));
      continue;
    }
    if (t->state() == PxInputState::RELEASED) {
      if (t->input) t->input->reset();
      // The entry is erased only if it still points at this touch. If a newer touch was added
      // under id 3, retiring the older one with id 3 must leave the newer one reachable.
      if (auto it = _touchesCache.find(t->get_touchPointID()); it != _touchesCache.end() && it->second == t.get())
        _touchesCache.erase(it);
      items.erase(items.begin() + ptrdiff_t(i));
      _inactiveTouches.push_back(t);
    } else {
      t->update();
    }
  }
}

// Sends all current touches to the pool without destroying them. The pool is used from its end, so
// the last one listed is the first to be reused.
void PxTouchManager::reset() {
  _touchesCache.clear();
  for (const rt::Ref<PxTouch>& t : list) {
    if (!t) continue;
    if (t->input) t->input->reset();
    _inactiveTouches.push_back(t);
  }
  list.clear();
}

void PxTouchManager::destroy() {
  // The listeners go first, so that no event can add a touch while the lists are taken down. The
  // pooled touches are destroyed as well as the listed ones.
  removeListeners();
  stage_ = nullptr;
  for (const rt::Ref<PxTouch>& t : list)
    if (t) t->destroy();
  list.clear();
  for (const rt::Ref<PxTouch>& t : _inactiveTouches)
    if (t) t->destroy();
  _inactiveTouches.clear();
  _touchesCache.clear();
}

}  // namespace pixie
