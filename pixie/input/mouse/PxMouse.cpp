/*
 * Turns the stage's mouse events and the game sprite's pointer position into per-frame state, and
 * decides whether the engine's cursor image or the system pointer shows. Button and wheel events
 * arrive between updates and are held until update(), which samples the position, moves the cursor
 * image and then advances the buttons. Visibility, focus and system cursor changes all meet in the
 * one process-wide pointer flag, so the last call made wins. record() and playback() share the
 * _last fields, which hold the frame recorded or played last.
 */
#include "pixie/input/mouse/PxMouse.h"

#include <SDL2/SDL.h>

#include "pixie/input/mouse/GraphicCursor.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineSignals.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxSignal.h"
#include "prism/Lib.h"
#include "prism/display/Sprite.h"
#include "prism/display/Stage.h"
#include "prism/events/MouseEvent.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"
#include "runtime/fs/PathGate.h"

namespace pixie {

bool PxMouse::systemCursorVisible = true;

// The flag is written even when SDL's video is not initialised; the SDL call is then skipped and
// the flag alone keeps the choice.
void PxMouse::showSystemPointer() {
  systemCursorVisible = true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

void PxMouse::hideSystemPointer() {
  systemCursorVisible = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

RT_REFLECT(PxMouse, "pixie.input.mouse.PxMouse") {
  using V = rt::Value;
  using M = PxMouse;
  // `visible` and `useSystemCursor` are properties, not fields, so that writing them also switches
  // the cursor on screen. The button getters check for null because destroy() takes the buttons
  // away: queries then give false and the press times give -1.
  c.field("enabled", &M::enabled)
      .field("wheel", &M::wheel)
      .field("cursorContainer", &M::cursorContainer)
      .field("cursor", &M::cursor)
      .property("_cursor", &M::get__cursor, &M::set__cursor)
      .property("visible", [](const M& m) { return m.visible; }, [](M& m, bool v) { return m.set_visible(v); })
      .property("useSystemCursor", [](const M& m) { return m.useSystemCursor; },
                [](M& m, bool v) { return m.set_useSystemCursor(v); })
      .field("_leftButton", &M::_leftButton)
      .field("_middleButton", &M::_middleButton)
      .field("_rightButton", &M::_rightButton)
      .field("_cursorBitmapData", &M::_cursorBitmapData)
      .field("_wheelUsed", &M::_wheelUsed)
      .field("_visibleWhenFocusLost", &M::_visibleWhenFocusLost)
      .field("_lastX", &M::_lastX)
      .field("_lastY", &M::_lastY)
      .field("_lastWheel", &M::_lastWheel)
      .field("_lastLeftButtonState", &M::_lastLeftButtonState)
      .field("_prevX", &M::_prevX)
      .field("_prevY", &M::_prevY)
      .field("_prevScreenX", &M::_prevScreenX)
      .field("_prevScreenY", &M::_prevScreenY)
      .field("_stage", &M::_stage)
      .readonly("justMoved", &M::get_justMoved)
      .readonly("deltaX", &M::get_deltaX)
      .readonly("deltaY", &M::get_deltaY)
      .readonly("deltaScreenX", &M::get_deltaScreenX)
      .readonly("deltaScreenY", &M::get_deltaScreenY)
      .readonly("pressed", [](const M& m) { return m._leftButton && m._leftButton->get_pressed(); })
      .readonly("justPressed", [](const M& m) { return m._leftButton && m._leftButton->get_justPressed(); })
      .readonly("released", [](const M& m) { return m._leftButton && m._leftButton->get_released(); })
      .readonly("justReleased", [](const M& m) { return m._leftButton && m._leftButton->get_justReleased(); })
      .readonly("pressedRight", [](const M& m) { return m._rightButton && m._rightButton->get_pressed(); })
      .readonly("justPressedRight", [](const M& m) { return m._rightButton && m._rightButton->get_justPressed(); })
      .readonly("releasedRight", [](const M& m) { return m._rightButton && m._rightButton->get_released(); })
      .readonly("justReleasedRight", [](const M& m) { return m._rightButton && m._rightButton->get_justReleased(); })
      .readonly("pressedMiddle", [](const M& m) { return m._middleButton && m._middleButton->get_pressed(); })
      .readonly("justPressedMiddle", [](const M& m) { return m._middleButton && m._middleButton->get_justPressed(); })
      .readonly("releasedMiddle", [](const M& m) { return m._middleButton && m._middleButton->get_released(); })
      .readonly("justReleasedMiddle",
                [](const M& m) { return m._middleButton && m._middleButton->get_justReleased(); })
      .readonly("justPressedTimeInTicks",
                [](const M& m) { return m._leftButton ? m._leftButton->justPressedTimeInTicks : -1; })
      .readonly("justPressedTimeInTicksRight",
                [](const M& m) { return m._rightButton ? m._rightButton->justPressedTimeInTicks : -1; })
      .readonly("justPressedTimeInTicksMiddle",
                [](const M& m) { return m._middleButton ? m._middleButton->justPressedTimeInTicks : -1; })
      .method("update", &M::update)
      .method("reset", &M::reset)
      .method("onFocus", &M::onFocus)
      .method("onFocusLost", &M::onFocusLost)
      .method("destroy", &M::destroy)
      .method("load", &M::load, {V(), V(1.0), V(0), V(0)})
      .method("unload", &M::unload)
      .method("showCursor", &M::showCursor)
      .method("hideCursor", &M::hideCursor)
      .method("showSystemCursor", &M::showSystemCursor)
      .method("hideSystemCursor", &M::hideSystemCursor)
      .method("set_visible", &M::set_visible)
      .method("set_useSystemCursor", &M::set_useSystemCursor)
      .method("get__cursor", &M::get__cursor)
      .method("set__cursor", &M::set__cursor)
      .method("onMouseWheel", &M::onMouseWheel)
      .method("onMouseLeave", &M::onMouseLeave, {V()})
      .method("onGameStart", &M::onGameStart)
      .method("record", &M::record)
      .method("playback", &M::playback)
      .constructor<rt::Ref<prism::Sprite>>();
}

PxMouse::PxMouse(rt::Ref<prism::Sprite> container) : cursorContainer(std::move(container)) {
  if (cursorContainer) {
    // The container sits under the pointer all the time, so with mouse input left on it could
    // catch the events meant for what lies below it.
    cursorContainer->mouseChildren = false;
    cursorContainer->mouseEnabled = false;
  }
  _leftButton = rt::make<PxMouseButton>(PxMouseButton::LEFT);
  _stage = prism::Lib::stage();
  _middleButton = rt::make<PxMouseButton>(PxMouseButton::MIDDLE);
  _rightButton = rt::make<PxMouseButton>(PxMouseButton::RIGHT);
  try {
    if (_stage) {
      // A pointer event that a script's code dispatches is not the player's.
      auto listen = [this](const char* type, prism::EventDispatcher::Handler h) {
        // The type is kept with the function that on() returns, as removeEventListener() needs
        // both to take the wrapper off again.
        listeners_.push_back({type, _stage->on(type, [h = std::move(h)](prism::Event& e) {
                                if (!rt::PathGate::scriptRunning()) h(e);
                              })});
      };
      // The handlers reach the buttons through the mouse: a destroyed mouse has none.
      listen(prism::MouseEvent::MOUSE_DOWN, [this](prism::Event& e) { if (_leftButton) _leftButton->onDown(&e); });
      listen(prism::MouseEvent::MOUSE_UP, [this](prism::Event& e) { if (_leftButton) _leftButton->onUp(&e); });
      listen(prism::MouseEvent::MIDDLE_MOUSE_DOWN, [this](prism::Event& e) { if (_middleButton) _middleButton->onDown(&e); });
      listen(prism::MouseEvent::MIDDLE_MOUSE_UP, [this](prism::Event& e) { if (_middleButton) _middleButton->onUp(&e); });
      listen(prism::MouseEvent::RIGHT_MOUSE_DOWN, [this](prism::Event& e) { if (_rightButton) _rightButton->onDown(&e); });
      listen(prism::MouseEvent::RIGHT_MOUSE_UP, [this](prism::Event& e) { if (_rightButton) _rightButton->onUp(&e); });
      listen(prism::Event::MOUSE_LEAVE, [this](prism::Event& e) { onMouseLeave(&e); });
      listen(prism::MouseEvent::MOUSE_WHEEL, [this](prism::Event& e) { onMouseWheel(&e); });
    }
    // A mouse made while this signal does not exist hears no game start. The handler captures the
    // shared cell and not `this`, so it can still be called after the mouse is gone.
    if (engineSignals::get(engineSignals::Event::PostGameStart)) {
      gameStartListener_ = PxSignal::listener([self = self_] {
        if (*self) (*self)->onGameStart();
      });
      engineSignals::add(engineSignals::Event::PostGameStart, gameStartListener_);
    }
  } catch (...) {
    // Not made (the destructor does not run): the stage and the signal keep nothing of it.
    removeListeners();
    if (gameStartListener_) engineSignals::remove(engineSignals::Event::PostGameStart, gameStartListener_);
    *self_ = nullptr;
    throw;
  }
  // Comes last, so a constructor that throws leaves the system pointer as it was.
  hideSystemPointer();
}

// The stage's listeners and the signal point at this mouse: they must not outlive it.
PxMouse::~PxMouse() {
  removeListeners();
  // The signal may already be gone (a reset or the program's end); the
  // handler it still holds checks this and does nothing.
  *self_ = nullptr;
}

// May run twice: the list is emptied here, so the destructor's call after destroy() finds nothing
// to remove.
void PxMouse::removeListeners() {
  if (_stage)
    for (auto& l : listeners_) _stage->removeEventListener(l.type, l.fn);
  listeners_.clear();
}

void PxMouse::update() {
  // The old position must be saved before the new one is set, since the deltas and justMoved
  // compare the two. If x goes from 100 to 104 in this call, deltaX is 4 until the next update;
  // saved afterwards it would be 0.
  _prevX = x;
  _prevY = y;
  _prevScreenX = screenX;
  _prevScreenY = screenY;
  prism::Sprite* game = engineState::game();
  // Without a game the pointer is placed at (0, 0).
  double mx = game ? game->get_mouseX() : 0, my = game ? game->get_mouseY() : 0;
  setGlobalScreenPositionUnsafe(mx, my);
  // A hidden cursor's container is not moved; it stays where it was until an update with `visible`
  // set.
  if (visible && cursorContainer) {
    cursorContainer->x = mx;
    cursorContainer->y = my;
  }
  // The buttons come after the position, because their update hands this mouse to PxSwipe, which
  // then gets this frame's coordinates.
  for (PxMouseButton* b : {_leftButton.get(), _middleButton.get(), _rightButton.get()})
    if (b) b->update();
  // A wheel event lasts for one update. With a delta of 3 the event sets wheel to 3 and the flag;
  // the next update keeps the 3 and clears the flag, and the one after sets wheel to 0 unless
  // another event came.
  if (!_wheelUsed) wheel = 0;
  _wheelUsed = false;
}

// Only the buttons are reset; the position, the wheel and the cursor stay as they are.
void PxMouse::reset() {
  for (PxMouseButton* b : {_leftButton.get(), _middleButton.get(), _rightButton.get()})
    if (b) b->reset();
}

// Undoes onFocusLost(), which left the system pointer showing. Visibility is restored last so that
// it decides: with useSystemCursor true but the cursor hidden before, the first setter shows the
// system pointer and set_visible(false) hides it again.
void PxMouse::onFocus() {
  reset();
  set_useSystemCursor(useSystemCursor);
  set_visible(_visibleWhenFocusLost);
}

void PxMouse::onFocusLost() {
  // Must be saved first, because set_visible(false) overwrites `visible`.
  _visibleWhenFocusLost = visible;
  if (_visibleWhenFocusLost) set_visible(false);
  // Must follow set_visible(false), which hides the system pointer along with the engine's image.
  showSystemPointer();
}

void PxMouse::destroy() {
  // Needs _stage, so it runs before that reference is dropped.
  removeListeners();
  _stage = nullptr;  // the stage holds the display list: a destroyed mouse keeps none of it alive
  // The container and the image are only let go, while the buttons are destroyed and
  // _cursorBitmapData is disposed.
  cursorContainer = nullptr;
  cursor = nullptr;
  for (auto* b : {&_leftButton, &_middleButton, &_rightButton}) *b = PxDestroyUtil::destroy(*b);
  _cursorBitmapData = PxDestroyUtil::dispose(_cursorBitmapData);
  if (gameStartListener_) engineSignals::remove(engineSignals::Event::PostGameStart, gameStartListener_);
  gameStartListener_ = nullptr;
}

void PxMouse::load(const rt::Value& graphic, double scale, int32_t xOffset, int32_t yOffset) {
  // The old image has to leave the container before `cursor` is overwritten, since it is found
  // through that field.
  removeCursorImage();
  rt::Ref<prism::BitmapData> data;
  if (graphic.isNull()) {
    data = rt::make<GraphicCursor>();
  } else if (graphic.isClass()) {
    // An instance that is not bitmap data leaves `data` null, as does an unknown asset ID below;
    // the Bitmap is made all the same. Only a null graphic or a value of some other kind gets the
    // built-in arrow.
    rt::Value made = rt::reflect::createInstance(*graphic.asClass(), {});
    if (auto* o = made.asObject()) data = rt::Ref<prism::BitmapData>(o->as<prism::BitmapData>());
  } else if (graphic.isString()) {
    const std::string& id = graphic.asString();
    if (prism::Assets::exists(id)) data = prism::Assets::getBitmapData(id, false);
    else engineLog::error("Could not find a BitmapData asset with ID '" + id + "'.");
  } else if (auto* o = graphic.asObject(); o && o->as<prism::BitmapData>()) {
    data = rt::Ref<prism::BitmapData>(o->as<prism::BitmapData>());
  } else {
    data = rt::make<GraphicCursor>();
  }
  cursor = rt::make<prism::Bitmap>(data);
  // The offset is relative to the container, which follows the pointer: an xOffset of -8 draws the
  // image 8 units to the left of it. The scale does not multiply the offset.
  cursor->x = xOffset;
  cursor->y = yOffset;
  cursor->scaleX = scale;
  cursor->scaleY = scale;
  if (cursorContainer) cursorContainer->addChild(cursor);
}

// Only when the container holds it; its bitmap data is kept.
void PxMouse::removeCursorImage() {
  if (cursor && cursorContainer && cursorContainer->contains(cursor.get())) cursorContainer->removeChild(cursor);
}

// While the container is visible the image is replaced by the built-in arrow, so a cursor stays on
// screen. Otherwise it is dropped, and the next showCursor() that needs an image loads the arrow.
void PxMouse::unload() {
  if (!cursor) return;
  if (cursorContainer && cursorContainer->visible) {
    load();
  } else {
    removeCursorImage();
    cursor = nullptr;
  }
}

void PxMouse::showCursor() {
  // In this mode the container is left untouched and no image is loaded.
  if (useSystemCursor) {
    showSystemPointer();
    return;
  }
  if (!cursor) load();
  if (cursorContainer) cursorContainer->visible = true;
  hideSystemPointer();
}

// Hides both cursors but does not change `visible`; set_visible() does that.
void PxMouse::hideCursor() {
  if (cursorContainer) cursorContainer->visible = false;
  hideSystemPointer();
}

void PxMouse::showSystemCursor() {
  if (cursorContainer) cursorContainer->visible = false;
  showSystemPointer();
}

void PxMouse::hideSystemCursor() {
  hideSystemPointer();
  // The image comes back only if the cursor is meant to be visible. None is loaded here, unlike in
  // showCursor().
  if (visible && cursorContainer) cursorContainer->visible = true;
}

bool PxMouse::set_visible(bool value) {
  if (value) showCursor();
  else hideCursor();
  return visible = value;
}

// True shows the system pointer whatever `visible` holds. Neither branch reads useSystemCursor, so
// it can be written after them.
bool PxMouse::set_useSystemCursor(bool value) {
  if (value) showSystemCursor();
  else hideSystemCursor();
  return useSystemCursor = value;
}

void PxMouse::onMouseWheel(prism::Event* event) {
  if (!enabled) return;
  _wheelUsed = true;
  auto* m = event ? event->as<prism::MouseEvent>() : nullptr;
  // Replaces the value, so of several wheel events between two updates the last one counts. A null
  // event or one of another type gives 0.
  wheel = m ? m->delta : 0;
}

// Releases the right and middle buttons when the pointer leaves the stage; the left one keeps its
// state. onUp() ignores the call while the mouse is disabled.
void PxMouse::onMouseLeave(prism::Event*) {
  if (_rightButton) _rightButton->onUp();
  if (_middleButton) _middleButton->onUp();
}

// Applies the stored choice to the screen; when the engine's cursor is to show and none is loaded,
// this is where the arrow gets loaded.
void PxMouse::onGameStart() { set_visible(visible); }

rt::Ref<MouseRecord> PxMouse::record() {
  int32_t state = _leftButton ? _leftButton->current : 0;
  // An unchanged frame gives null. With the pointer still and wheel going 0, 1, 0, 0, the second
  // and third frames each give a record and the fourth gives null. The button is compared by its
  // four-state value, so just pressed turning into pressed also counts as a change.
  if (_lastX == _globalScreenX && _lastY == _globalScreenY && _lastLeftButtonState == state && _lastWheel == wheel)
    return nullptr;
  _lastX = _globalScreenX;
  _lastY = _globalScreenY;
  _lastLeftButtonState = state;
  _lastWheel = wheel;
  return rt::make<MouseRecord>(_lastX, _lastY, state, _lastWheel);
}

void PxMouse::playback(const rt::Ref<MouseRecord>& r) {
  // Null stands for an unchanged frame, as record() returns it, so the state is left alone.
  if (!r) return;
  bool wasDown = _lastLeftButtonState == PxInputState::PRESSED || _lastLeftButtonState == PxInputState::JUST_PRESSED;
  bool nowUp = r->button == PxInputState::RELEASED || r->button == PxInputState::JUST_RELEASED;
  // Stage listeners hear a played-back release once: going from PRESSED to JUST_RELEASED
  // dispatches the event, and a RELEASED record after that does not, as the last state is no
  // longer down.
  if (wasDown && nowUp && _stage) {
    prism::MouseEvent e(prism::MouseEvent::MOUSE_UP, true, false, r->x, r->y);
    _stage->dispatchEvent(e);
  }
  // Written after the dispatch, because this mouse's own listener may release the button on that
  // event; the recorded state must have the last word.
  if (_leftButton) _leftButton->current = r->button;
  _lastLeftButtonState = r->button;
  wheel = r->wheel;
  _globalScreenX = r->x;
  _globalScreenY = r->y;
  // Only the global position is recorded, so the other positions are worked out again from it.
  updatePositions();
}

}  // namespace pixie
