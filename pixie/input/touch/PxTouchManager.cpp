#include "pixie/input/touch/PxTouchManager.h"

#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/TouchEvent.h"
#include "prism/ui/Multitouch.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

int32_t PxTouchManager::maxTouchPoints = 0;

RT_REFLECT(PxTouchManager, "pixie.input.touch.PxTouchManager") {
  using M = PxTouchManager;
  using V = rt::Value;
  auto ev = [](void (M::*h)(prism::TouchEvent&)) {
    return [h](M& m, rt::Ref<prism::TouchEvent> e) { if (e) (m.*h)(*e); };
  };
  c.readonlyField("list", &M::list)
      .readonlyField("_inactiveTouches", &M::_inactiveTouches)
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
      .method("destroy", &M::destroy);
}

PxTouchManager::PxTouchManager(prism::EventDispatcher* stage)
    : stage_(stage ? stage : static_cast<prism::EventDispatcher*>(prism::Lib::stage())) {
  maxTouchPoints = prism::Multitouch::get_maxTouchPoints();
  prism::Multitouch::inputMode = prism::Multitouch::TOUCH_POINT;
  if (!stage_) return;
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

void PxTouchManager::removeListeners() {
  if (stage_)
    for (auto& l : listeners_) stage_->removeEventListener(l.type, l.fn);
  listeners_.clear();
}

PxTouch* PxTouchManager::getByID(int32_t touchPointID) const {
  auto it = _touchesCache.find(touchPointID);
  return it == _touchesCache.end() ? nullptr : it->second;
}

void PxTouchManager::collect(int32_t state, Touches& out) const {
  out.clear();
  for (auto& t : list)
    if (t->state() == state) out.push_back(t);
}

PxTouchManager::Touches PxTouchManager::justStarted(std::optional<Touches> touchArray) const {
  Touches out = touchArray ? std::move(*touchArray) : Touches();
  collect(PxInputState::JUST_PRESSED, out);
  return out;
}

PxTouchManager::Touches PxTouchManager::justReleased(std::optional<Touches> touchArray) const {
  Touches out = touchArray ? std::move(*touchArray) : Touches();
  collect(PxInputState::JUST_RELEASED, out);
  return out;
}

PxTouch* PxTouchManager::add(rt::Ref<PxTouch> touch) {
  if (!touch) return nullptr;
  PxTouch* t = touch.get();
  list.push_back(std::move(touch));
  _touchesCache[t->get_touchPointID()] = t;
  return t;
}

PxTouch* PxTouchManager::recycle(int32_t x, int32_t y, int32_t pointID, double pressure) {
  if (!_inactiveTouches.empty()) {
    rt::Ref<PxTouch> t = std::move(_inactiveTouches.back());
    _inactiveTouches.pop_back();
    t->recycle(x, y, pointID, pressure);
    return add(std::move(t));
  }
  return add(rt::make<PxTouch>(x, y, pointID, pressure));
}

void PxTouchManager::handleTouchBegin(prism::TouchEvent& e) {
  int32_t x = rt::number::truncate(e.stageX), y = rt::number::truncate(e.stageY);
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
  if (PxTouch* t = getByID(e.touchPointID)) {
    t->setXY(rt::number::truncate(e.stageX), rt::number::truncate(e.stageY));
    t->pressure = e.pressure;
  }
}

void PxTouchManager::handleTouchEnd(prism::TouchEvent& e) {
  if (PxTouch* t = getByID(e.touchPointID); t && t->input) t->input->release();
}

void PxTouchManager::update() {
  for (size_t i = list.size(); i-- > 0;) {
    PxTouch* t = list[i].get();
    if (t->state() == PxInputState::RELEASED) {
      if (t->input) t->input->reset();
      _touchesCache.erase(t->get_touchPointID());
      _inactiveTouches.push_back(std::move(list[i]));
      list.erase(list.begin() + ptrdiff_t(i));
    } else {
      t->update();
    }
  }
}

void PxTouchManager::reset() {
  _touchesCache.clear();
  for (auto& t : list) {
    if (t->input) t->input->reset();
    _inactiveTouches.push_back(std::move(t));
  }
  list.clear();
}

// The listeners go too, so touch events after this are not tracked any more.
void PxTouchManager::destroy() {
  removeListeners();
  stage_ = nullptr;
  for (auto& t : list) t->destroy();
  list.clear();
  for (auto& t : _inactiveTouches) t->destroy();
  _inactiveTouches.clear();
  _touchesCache.clear();
}

}  // namespace pixie
