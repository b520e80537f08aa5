/*
 * Keeps a registry of mouse records and, once a frame in update(), turns the pointer's position
 * and buttons into script callbacks. update() first collects the hit records in registry order,
 * then compares them with _overList from an earlier frame to find who was left and who was
 * entered. _downList carries records from a left press to its release, and _clickList carries them
 * from one click to a possible second one. Callbacks may add or remove objects while all this
 * runs, so the walks use copies or indexes, and removed records are emptied by destroy() so that
 * leftover references do nothing.
 */
#include "pixie/input/mouse/PxMouseEventManager.h"

#include <algorithm>

#include "pixie/PxCamera.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxEngineSignals.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxSignal.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxMouseEventManager, "pixie.input.mouse.PxMouseEventManager") {
  using M = PxMouseEventManager;
  using V = rt::Value;
  using O = rt::Ref<PxObject>;
  using Cb = M::Callback;
  c.field("_list", &M::_list)
      .field("_overList", &M::_overList)
      .field("_downList", &M::_downList)
      .field("_clickList", &M::_clickList)
      .field("mouseClickedTime", &M::mouseClickedTime)
      .field("_point", &M::_point)
      .field("maxDoubleClickDelay", &M::maxDoubleClickDelay)
      .method("add", &M::add, {V(), V(), V(), V(), V(false), V(true), V(true), V()})
      .method("addEvent", &M::addEvent)
      .method("remove", &M::remove)
      .method("removeAll", &M::removeAll)
      .method("reorder", &M::reorder)
      .method("setMouseDownCallback", [](M& m, O o, Cb c) { m.setMouseDownCallback(o.get(), c); })
      .method("setMouseUpCallback", [](M& m, O o, Cb c) { m.setMouseUpCallback(o.get(), c); })
      .method("setMouseClickCallback", [](M& m, O o, Cb c) { m.setMouseClickCallback(o.get(), c); })
      .method("setMouseDoubleClickCallback", [](M& m, O o, Cb c) { m.setMouseDoubleClickCallback(o.get(), c); })
      .method("setMouseOverCallback", [](M& m, O o, Cb c) { m.setMouseOverCallback(o.get(), c); })
      .method("setMouseOutCallback", [](M& m, O o, Cb c) { m.setMouseOutCallback(o.get(), c); })
      .method("setMouseMoveCallback", [](M& m, O o, Cb c) { m.setMouseMoveCallback(o.get(), c); })
      .method("setMouseWheelCallback", [](M& m, O o, Cb c) { m.setMouseWheelCallback(o.get(), c); })
      .method("setObjectMouseEnabled", [](M& m, O o, bool v) { m.setObjectMouseEnabled(o.get(), v); })
      .method("isObjectMouseEnabled", [](M& m, O o) { return m.isObjectMouseEnabled(o.get()); })
      .method("setObjectMouseChildren", [](M& m, O o, bool v) { m.setObjectMouseChildren(o.get(), v); })
      .method("isObjectMouseChildren", [](M& m, O o) { return m.isObjectMouseChildren(o.get()); })
      .method("setObjectMouseButtons", [](M& m, O o, M::Buttons b) { m.setObjectMouseButtons(o.get(), std::move(b)); })
      .method("get", [](M& m, O o, std::optional<M::Records> list) {
        // An omitted list becomes a null pointer, which makes get() search the registry.
        return rt::Ref<PxMouseEvent>(m.get(o.get(), list ? &*list : nullptr));
      }, {V()})
      .method("traversePxGroup", [](M& m, rt::Ref<PxBasic> g, rt::Ref<rt::Array> out) {
        // The records are gathered in a list of their own and then appended to the script's array,
        // so what the array already held stays in front. Without an array the walk has no visible
        // result.
        M::Records found;
        m.traversePxGroup(PxTypedGroup::resolveGroup(g.get()), found);
        if (out)
          for (const rt::Ref<PxMouseEvent>& r : found) out->push(rt::Value(r));
      })
      .method("sortByMouseChildren", [](M&, rt::Ref<PxMouseEvent> a, rt::Ref<PxMouseEvent> b) {
        // A missing record compares as equal here, because the static function dereferences both
        // of its arguments.
        return a && b ? M::sortByMouseChildren(a.get(), b.get()) : 0;
      })
      .method("checkOverlap", [](M& m, rt::Ref<PxMouseEvent> e) { return e && m.checkOverlap(*e); })
      .method("checkOverlapWithPoint", [](M& m, rt::Ref<PxMouseEvent> e, PxPoint p, rt::Ref<PxCamera> cam) {
        return e && m.checkOverlapWithPoint(*e, p.ptr(), cam.get());
      })
      .method("update", &M::update)
      .method("destroy", &M::destroy)
      .method("clearRegistry", &M::clearRegistry)
      .constructor<>();
}

namespace {
// Also false for null, which is how a record emptied by destroy() drops out of the checks in
// update().
bool shown(const PxObject* o) { return o && o->exists && o->visible; }
// Whether a record of the list is the object's.
template <class List>
bool has(const PxObject* o, const List& list) {
  // Compares objects and not records, so two records of one object count as the same entry.
  for (const rt::Ref<PxMouseEvent>& r : list)
    if (r && r->object.get() == o) return true;
  return false;
}
// A record need not have every callback; an empty one is skipped here, so callers such as the
// click step can call without testing first.
void call(const PxMouseEvent::Callback& cb, const rt::Ref<PxObject>& object) {
  if (cb) (*cb)(rt::Value(object));
}
// The records of a list as they are now: callbacks may change the list while it is walked.
std::vector<rt::Ref<PxMouseEvent>> snapshot(const PxMouseEventManager::Records& list) {
  // The copy holds a reference to each record, so one that a callback removes still exists until
  // the walk ends. Entries that are no record are left out.
  std::vector<rt::Ref<PxMouseEvent>> out;
  out.reserve(list.size());
  for (const rt::Ref<PxMouseEvent>& r : list)
    if (r) out.push_back(r);
  return out;
}
// Gives null for a value that holds no record, so code that works on the raw items has to test the
// result.
PxMouseEvent* recordOf(const rt::Value& v) { return v.objectAs<PxMouseEvent>(); }
}  // namespace

// Registers a listener that empties the registry before a state switch, so records do not keep
// objects of the old state. If the signal does not exist yet, no listener is made and
// removeAllListener_ stays null, which the destructor and destroy() both test for.
PxMouseEventManager::PxMouseEventManager() {
  if (engineSignals::get(engineSignals::Event::PreStateSwitch)) {
    removeAllListener_ = PxSignal::listener([this] { removeAll(); });
    engineSignals::add(engineSignals::Event::PreStateSwitch, removeAllListener_);
  }
}

// The state-switch listener points at this manager: it must not outlive it.
PxMouseEventManager::~PxMouseEventManager() {
  if (removeAllListener_) engineSignals::remove(engineSignals::Event::PreStateSwitch, removeAllListener_);
}

// Builds a record and registers it, then returns the object so that calls can be chained. It does
// not look for an earlier record: adding an object twice gives it two, of which get() and the
// setters reach only the first in the list. Click, double click, move and wheel callbacks start
// empty and are set later by their setters.
rt::Ref<PxObject> PxMouseEventManager::add(rt::Ref<PxObject> object, Callback onMouseDown, Callback onMouseUp,
                                           Callback onMouseOver, Callback onMouseOut, bool mouseChildren,
                                           bool mouseEnabled, bool pixelPerfect, Buttons mouseButtons) {
  auto e = rt::make<PxMouseEvent>();
  e->object = object;
  e->onMouseDown = std::move(onMouseDown);
  e->onMouseUp = std::move(onMouseUp);
  e->onMouseOver = std::move(onMouseOver);
  e->onMouseOut = std::move(onMouseOut);
  e->mouseChildren = mouseChildren;
  e->mouseEnabled = mouseEnabled;
  e->pixelPerfect = pixelPerfect;
  // Null when the object is no sprite; checkOverlapWithPoint() then uses the object's own overlap
  // test even if pixelPerfect is set.
  e->sprite = object ? rt::Ref<PxSprite>(object->as<PxSprite>()) : nullptr;
  // Null means the left button here, while a null given later to setObjectMouseButtons() is stored
  // as null and stops the down and up callbacks.
  e->mouseButtons = mouseButtons ? std::move(mouseButtons) : rt::list({PxMouseButton::LEFT}).asArray();
  addEvent(e);
  return object;
}

void PxMouseEventManager::place(rt::Ref<PxMouseEvent> event) {
  std::vector<rt::Value>& items = _list.array()->items;
  auto at = items.end();
  if (event->mouseChildren)
    at = std::find_if(items.begin(), items.end(), [](const rt::Value& v) {
      PxMouseEvent* r = recordOf(v);
      return r && r->mouseChildren;
    });
  items.insert(at, rt::Value(event));
}

rt::Ref<PxMouseEvent> PxMouseEventManager::addEvent(rt::Ref<PxMouseEvent> event) {
  if (event) place(event);
  return event;
}

// Takes out every record of the object, not just the first. Only the registry is edited:
// _overList, _downList and _clickList may still hold the record, but destroy() has emptied it, so
// update() ignores it there. An object removed under the pointer therefore gets no out callback.
rt::Ref<PxObject> PxMouseEventManager::remove(rt::Ref<PxObject> object) {
  std::erase_if(_list.array()->items, [&](const rt::Value& v) {
    // The reference keeps the record alive through destroy() and until the list lets go of it.
    rt::Ref<PxMouseEvent> r(recordOf(v));
    if (!r || r->object != object) return false;
    r->destroy();
    return true;
  });
  return object;
}

// Empties the records first, so that references held elsewhere, such as the hover list of a
// running update(), turn inert. The registry is cleared in place, while the other three lists are
// replaced by new ones.
void PxMouseEventManager::removeAll() {
  for (const rt::Ref<PxMouseEvent>& r : snapshot(_list)) r->destroy();
  _list.clear();
  _overList = Records();
  _downList = Records();
  _clickList = Records();
}

// Collects records depth first in member order, with the contents of a nested group ahead of the
// record of the group itself. Objects without a record add nothing, and one with several adds only
// the first.
void PxMouseEventManager::traversePxGroup(PxTypedGroup* group, Records& out) {
  if (!group) return;
  for (const auto& member : group->members) {
    if (!member) continue;
    if (PxTypedGroup* inner = PxTypedGroup::resolveGroup(member.get())) traversePxGroup(inner, out);
    if (auto* o = member->as<PxObject>())
      if (PxMouseEvent* r = get(o)) out.push_back(rt::Ref<PxMouseEvent>(r));
  }
}

// Rebuilds the registry from the current state's tree. Records whose objects are not in that tree
// drop out without being destroyed, and with no state the registry becomes empty.
void PxMouseEventManager::reorder() {
  Records found;
  rt::Ref<PxTypedGroup> state(engineState::state());
  traversePxGroup(state.get(), found);
  std::vector<rt::Value>& items = found.array()->items;
  // Reversing puts later members, and a group before its own contents, at the front of the search
  // for hits.
  std::reverse(items.begin(), items.end());
  // The sort must be stable, or the reversed order inside each half would be lost. With members A,
  // B, C where only B has mouseChildren, the reversed list C, B, A becomes C, A, B.
  std::stable_sort(items.begin(), items.end(), [](const rt::Value& a, const rt::Value& b) {
    return sortByMouseChildren(recordOf(a), recordOf(b)) < 0;
  });
  _list = std::move(found);
}

// Orders records with mouseChildren false before those with true, and calls equal flags a tie.
// Neither argument may be null.
int32_t PxMouseEventManager::sortByMouseChildren(const PxMouseEvent* a, const PxMouseEvent* b) {
  if (a->mouseChildren == b->mouseChildren) return 0;
  return a->mouseChildren ? 1 : -1;
}

// The pointer is borrowed from the list and is good only as long as something holds the record.
PxMouseEvent* PxMouseEventManager::get(const PxObject* object, const Records* list) const {
  const Records& l = list ? *list : _list;
  for (const rt::Ref<PxMouseEvent>& r : l)
    if (r && r->object.get() == object) return r.get();
  return nullptr;
}

// The shared body of the eight setters below; the member pointer picks the callback. An object
// that is not registered is ignored without an error, and a null callback switches that event off.
void PxMouseEventManager::setCallback(PxObject* object, Callback PxMouseEvent::*field, Callback c) {
  if (PxMouseEvent* r = get(object)) r->*field = std::move(c);
}
void PxMouseEventManager::setMouseDownCallback(PxObject* o, Callback c) { setCallback(o, &PxMouseEvent::onMouseDown, c); }
void PxMouseEventManager::setMouseUpCallback(PxObject* o, Callback c) { setCallback(o, &PxMouseEvent::onMouseUp, c); }
void PxMouseEventManager::setMouseClickCallback(PxObject* o, Callback c) { setCallback(o, &PxMouseEvent::onMouseClick, c); }
void PxMouseEventManager::setMouseDoubleClickCallback(PxObject* o, Callback c) {
  setCallback(o, &PxMouseEvent::onMouseDoubleClick, c);
}
void PxMouseEventManager::setMouseOverCallback(PxObject* o, Callback c) { setCallback(o, &PxMouseEvent::onMouseOver, c); }
void PxMouseEventManager::setMouseOutCallback(PxObject* o, Callback c) { setCallback(o, &PxMouseEvent::onMouseOut, c); }
void PxMouseEventManager::setMouseMoveCallback(PxObject* o, Callback c) { setCallback(o, &PxMouseEvent::onMouseMove, c); }
void PxMouseEventManager::setMouseWheelCallback(PxObject* o, Callback c) { setCallback(o, &PxMouseEvent::onMouseWheel, c); }

void PxMouseEventManager::setObjectMouseEnabled(PxObject* object, bool value) {
  if (PxMouseEvent* r = get(object)) r->mouseEnabled = value;
}
// False both for a disabled record and for an object that has none.
bool PxMouseEventManager::isObjectMouseEnabled(PxObject* object) {
  PxMouseEvent* r = get(object);
  return r && r->mouseEnabled;
}

// A record's place in the registry depends on this flag, so it is taken out and put back through
// place() and not just changed where it stands.
void PxMouseEventManager::setObjectMouseChildren(PxObject* object, bool value) {
  std::vector<rt::Value>& items = _list.array()->items;
  auto it = std::find_if(items.begin(), items.end(), [&](const rt::Value& v) {
    PxMouseEvent* r = recordOf(v);
    return r && r->object.get() == object;
  });
  if (it == items.end()) return;
  // Must be taken before the erase, which invalidates the iterator and may drop the last other
  // reference to the record.
  rt::Ref<PxMouseEvent> r(recordOf(*it));
  items.erase(it);
  r->mouseChildren = value;
  place(std::move(r));
}

// Unlike isObjectMouseEnabled(), raises an error for an object that is not registered.
bool PxMouseEventManager::isObjectMouseChildren(PxObject* object) {
  PxMouseEvent* r = get(object);
  if (!r) rt::raise("PxMouseEventManager , isObjectMouseChildren() : object not found");
  return r->mouseChildren;
}

void PxMouseEventManager::setObjectMouseButtons(PxObject* object, Buttons mouseButtons) {
  if (PxMouseEvent* r = get(object)) r->mouseButtons = std::move(mouseButtons);
}

// The pixel test needs both the flag and a sprite; without either one the object's overlap test
// decides. The point is in world coordinates of the given camera.
bool PxMouseEventManager::checkOverlapWithPoint(PxMouseEvent& event, PxBasePoint* point, PxCamera* camera) {
  if (event.pixelPerfect && event.sprite) return event.sprite->pixelsOverlapPoint(point, 1, camera);
  return event.object && event.object->overlapsPoint(point, true, camera);
}

// True as soon as one pointer, the mouse or any listed touch, hits the object through one of its
// cameras. Hover can therefore come from a touch alone, although the button steps in update() read
// only the mouse.
bool PxMouseEventManager::checkOverlap(PxMouseEvent& event) {
  if (!event.object) return false;
  rt::Ref<rt::Array> cameras = event.object->get_cameras();
  if (!cameras) return false;
  // A pointer is tested only inside the camera's visible view.
  auto test = [&](const PxPointer& pointer, PxCamera* camera) {
    pointer.getPositionInCameraView(camera, _point);
    if (!camera->containsPoint(_point, 0, 0)) return false;
    // _point is scratch space shared by both steps: it held the view position for the bounds test
    // and is now overwritten with the world position.
    pointer.getWorldPosition(camera, _point);
    return checkOverlapWithPoint(event, _point, camera);
  };
  for (const rt::Value& v : cameras->items) {
    auto* camera = v.asObject() ? v.asObject()->as<PxCamera>() : nullptr;
    if (!camera) continue;
    if (PxMouse* mouse = engineState::mouse(); mouse && test(*mouse, camera)) return true;
    if (PxTouchManager* touches = engineState::touches())
      for (const rt::Ref<PxTouch>& t : touches->list)
        if (t && test(*t, camera)) return true;
  }
  return false;
}

// The order of the steps matters: out, over, move, down, up, click, wheel. The hover list is fixed
// at the start, so an object that a callback adds during the later steps is first considered in
// the next update.
void PxMouseEventManager::update(double elapsed) {
  PxBasic::update(elapsed);
  std::vector<rt::Ref<PxMouseEvent>> hover;
  // Goes by index and reads the size again each time, because the overlap tests and the registry
  // are open to script code.
  for (size_t i = 0; i < _list.size(); ++i) {
    rt::Ref<PxMouseEvent> r = _list[i];  // a callback below may change the registry
    if (!r) continue;
    PxObject* o = r->object.get();
    if (!o || !o->alive || !shown(o) || !r->mouseEnabled || !checkOverlap(*r)) continue;
    hover.push_back(r);
    // A hit on a record without mouseChildren ends the search. If A (true), B (false) and C
    // (false) all lie under the pointer in that order, hover becomes A, B and C is never tested.
    if (!r->mouseChildren) break;
  }
  // Copies: callbacks may register or remove objects while the lists are walked.
  for (const rt::Ref<PxMouseEvent>& r : snapshot(_overList))
    if (r->onMouseOut && (!r->object || !shown(r->object.get()) || !has(r->object.get(), hover)))
      call(r->onMouseOut, r->object);
  // _overList still holds the earlier hover here; it is replaced only at the end of the update, so
  // an object that stays under the pointer is not entered again.
  for (auto& r : hover)
    if (r->onMouseOver && shown(r->object.get()) && !has(r->object.get(), _overList))
      call(r->onMouseOver, r->object);

  PxMouse* mouse = engineState::mouse();
  if (!mouse || !mouse->enabled) return;

  if (mouse->get_justMoved())
    for (auto& r : hover)
      if (r->onMouseMove && shown(r->object.get())) call(r->onMouseMove, r->object);

  // Runs one callback kind for each listed button in the wanted state, so a record that lists two
  // buttons is called twice if both go down in one frame. Ids that are no number or match no
  // button are skipped. The list is tested for null on every turn because a callback may remove
  // its own object, and destroy() then clears mouseButtons.
  auto buttons = [&](Callback PxMouseEvent::*field, bool (PxInput::*state)() const) {
    for (auto& r : hover) {
      if (!(r.get()->*field) || !shown(r->object.get()) || !r->mouseButtons) continue;
      // By index: the list is the script's own and a callback may change it.
      for (size_t i = 0; r->mouseButtons && i < r->mouseButtons->size(); ++i) {
        const rt::Value& id = r->mouseButtons->items[i];
        PxMouseButton* b = id.isNumber() ? PxMouseButton::getByID(id.toInt()) : nullptr;
        if (b && (b->*state)()) call(r.get()->*field, r->object);
      }
    }
  };
  buttons(&PxMouseEvent::onMouseDown, &PxInput::get_justPressed);

  // Clicks follow the left button alone, whatever mouseButtons lists. A press only notes the
  // records here; the release below decides.
  PxMouseButton* left = mouse->_leftButton.get();
  if (left && left->get_justPressed())
    for (auto& r : hover)
      if ((r->onMouseClick || r->onMouseDoubleClick) && shown(r->object.get())) _downList.push_back(r);

  buttons(&PxMouseEvent::onMouseUp, &PxInput::get_justReleased);

  int32_t ticks = engineState::ticks();
  // Comes before the release step, so a late second release counts as a first click again. With a
  // delay of 500 and a click at 1000, a release at 1500 can still make a double click, but one at
  // 1501 cannot.
  if (!_clickList.empty() && ticks - mouseClickedTime > maxDoubleClickDelay) _clickList = {};

  if (left && left->get_justReleased()) {
    mouseClickedTime = ticks;
    // The records of the last click are set aside and _clickList starts afresh, so it will hold
    // only what this release adds.
    Records previous = _clickList;
    if (!_clickList.empty()) _clickList = {};
    for (const rt::Ref<PxMouseEvent>& r : snapshot(_downList)) {
      // A click needs press and release on the same object: one the pointer has left, or that has
      // been hidden or removed meanwhile, gets none.
      if (!r->object || !shown(r->object.get()) || !has(r->object.get(), hover)) continue;
      call(r->onMouseClick, r->object);
      // The second click calls onMouseClick and then onMouseDoubleClick. The record is not noted
      // again after that, so a third quick click is a single one and a fourth can pair with it.
      if (r->onMouseDoubleClick) {
        if (has(r->object.get(), previous)) call(r->onMouseDoubleClick, r->object);
        else _clickList.push_back(r);
      }
    }
  }
  // Once the left button is up the press is over, whether or not it became a click, so old presses
  // cannot match a later release.
  if (!_downList.empty() && !(left && left->get_pressed())) _downList = {};

  if (mouse->wheel != 0)
    for (auto& r : hover)
      if (r->onMouseWheel && shown(r->object.get())) call(r->onMouseWheel, r->object);

  // A new list only when what is under the pointer changed: a list a script
  // took before stays as it was, and a still pointer makes nothing a frame.
  bool same = hover.size() == _overList.size();
  // The order counts too: the same records in another order make a new list.
  for (size_t i = 0; same && i < hover.size(); ++i) same = _overList[i] == hover[i];
  if (same) return;
  Records over;
  for (const rt::Ref<PxMouseEvent>& r : hover) over.push_back(r);
  _overList = std::move(over);
}

// Unlike removeAll(), clears all four lists in place, so a script that holds one of them sees it
// become empty.
void PxMouseEventManager::clearRegistry() {
  _overList.clear();
  _downList.clear();
  _clickList.clear();
  for (const rt::Ref<PxMouseEvent>& r : snapshot(_list)) r->destroy();
  _list.clear();
}

void PxMouseEventManager::destroy() {
  clearRegistry();
  _point = PxDestroyUtil::put(_point.ref());
  if (removeAllListener_) engineSignals::remove(engineSignals::Event::PreStateSwitch, removeAllListener_);
  // Cleared so that the destructor does not remove the listener a second time.
  removeAllListener_ = nullptr;
  PxBasic::destroy();
}

}  // namespace pixie
