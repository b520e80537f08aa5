/*
 * Lays out a panel from stretched bitmaps, a title and optional controls, and lets the mouse drag
 * or resize it. `init` waits for a stage and then attaches the mouse listeners: moves set the
 * hover flags, a press turns them into a drag or a resize, and further moves feed `reposition` or
 * `resize`. Sizes are limited in `updateSize`, positions in `bound`. Windows that cannot be closed
 * also take a number from `windowAmount`, which is their index in the saved visibility list.
 */
#include "pixie/system/debug/Window.h"

#include <algorithm>
#include <cmath>

#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/GraphicCloseButton.h"
#include "pixie/system/debug/GraphicWindowHandle.h"
#include "pixie/system/debug/WindowBinding.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxSave.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/Event.h"
#include "prism/events/MouseEvent.h"
#include "runtime/Constructing.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"

namespace pixie {

// The number of fixed windows built so far, and so the `_id` of the next one. Destroying a window
// does not lower it. Since the id selects the saved entry, fixed windows must be created in the
// same order on each run to find their own state again.
int32_t Window::windowAmount = 0;

namespace {

// Close to the largest double, so an upper limit of this value never takes effect.
constexpr double kNoLimit = 1.79e308;
constexpr const char* kSettingsKey = "windowSettings";

rt::Ref<prism::Bitmap> filledBitmap(int32_t width, int32_t height, uint32_t color) {
  return rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(width, height, true, color));
}

// Lower limit first, upper limit last: a window larger than its bounds lies
// with its far edge on the bounds' edge.
double clampLowFirst(double v, double low, double high) { return std::min(std::max(v, low), high); }

// Must hold before `engineState::save()->data` is used; `storedSettings` and the save methods
// below dereference it without a further test.
bool saveBound() {
  PxSave* save = engineState::save();
  return save && save->get_isBound() && save->data;
}

// The stored visibility list, or null when there is none or it is not a list
// of booleans (a damaged or foreign value is then replaced by a fresh one).
rt::Array* storedSettings() {
  // The returned pointer is borrowed from the save. After `initWindowsSave` has put in a new list
  // it has to be fetched again.
  rt::Value v = engineState::save()->data->get(kSettingsKey);
  if (!v.isArray()) return nullptr;
  rt::Array* list = v.asArray();
  for (const rt::Value& item : list->items)
    if (!item.isBool()) return nullptr;
  return list;
}

}  // namespace

Window::Window(const std::string& title, rt::Ref<prism::BitmapData> icon, double width, double height,
               bool resizable, rt::Ref<prism::Rectangle> bounds, bool closable, bool alwaysOnTop) {
  rt::Constructing keep(*this);
  minSize = rt::make<prism::Point>(50, 30);
  _width = int32_t(std::abs(width));
  _height = int32_t(std::abs(height));
  // Also sets `maxSize`, which the `updateSize` call below needs.
  updateBounds(bounds);
  _drag = rt::make<prism::Point>(0, 0);
  _resizable = resizable;
  _closable = closable;
  _alwaysOnTop = alwaysOnTop;

  _shadow = filledBitmap(1, 2, 0xFF000000);
  _background = filledBitmap(1, 1, BG_COLOR);
  _header = filledBitmap(1, HEADER_HEIGHT, HEADER_COLOR);
  _background->y = HEADER_HEIGHT;
  _title = DebuggerUtil::createTextField(2, -1);
  _title->alpha = HEADER_ALPHA;
  _title->set_text(title);
  addChild(_shadow);
  addChild(_background);
  addChild(_header);
  addChild(_title);

  if (icon) {
    DebuggerUtil::fixSize(icon);
    _icon = rt::make<prism::Bitmap>(icon);
    _icon->x = 5;
    _icon->y = 2;
    _icon->alpha = HEADER_ALPHA;
    // The title moves right to make room: an icon 16 wide puts it at 5 + 16 + 2 = 23.
    _title->x = _icon->x + _icon->get_width() + 2;
    addChild(_icon);
  }
  if (resizable) {
    _handle = rt::make<prism::Bitmap>(DebuggerUtil::fixSize(rt::make<GraphicWindowHandle>(0, 0)));
    addChild(_handle);
  }
  if (closable) {
    _closeButton = rt::make<PxSystemButton>(rt::make<GraphicCloseButton>(0, 0), DebuggerUtil::listener(this, &Window::close), false);
    _closeButton->alpha = HEADER_ALPHA;
    addChild(_closeButton);
  } else {
    // The id is set before loading, which uses it as an index, and the counter moves on afterwards
    // for the next fixed window. Closable windows take no id and keep no saved state.
    _id = windowAmount;
    loadSaveData();
    ++windowAmount;
  }
  // A window given 0 by 0 is not laid out here and is not raised to the minimum size; that happens
  // at its first `resize`.
  if (_width != 0 || _height != 0) updateSize();
  // Follows the layout because it reads the final `_width` and `_height`.
  bound();

  initListener_ = DebuggerUtil::listener(this, &Window::init);
  moveListener_ = DebuggerUtil::listener<Window>(this, &Window::onMouseMove);
  downListener_ = DebuggerUtil::listener<Window>(this, &Window::onMouseDown);
  upListener_ = DebuggerUtil::listener(this, &Window::onMouseUp);
  // The window has no stage until it is added to a display tree, so `init` is tried on each frame
  // until it finds one.
  addEventListener(prism::Event::ENTER_FRAME, initListener_);
}

Window::~Window() {
  removeStageListeners();
  if (_closeButton) _closeButton->upHandler = nullptr;  // its handler refers to this window
}

void Window::init() {
  prism::Stage* st = stage();
  if (!st || listening_) return;
  // From here on the frame listener is no longer needed. Move and up go on the stage so that a
  // drag goes on, and ends, when the pointer is outside the window; only the press has to hit the
  // window itself.
  removeEventListener(prism::Event::ENTER_FRAME, initListener_);
  st->addEventListener(prism::MouseEvent::MOUSE_MOVE, moveListener_);
  st->addEventListener(prism::MouseEvent::MOUSE_UP, upListener_);
  addEventListener(prism::MouseEvent::MOUSE_DOWN, downListener_);
  listening_ = true;
}

void Window::removeStageListeners() {
  if (!listening_) return;
  // Cleared first, so a second call, such as the destructor's after `destroy`, returns at once.
  // The stage comes from `Lib` and not from the window, which may already have been taken off the
  // display.
  listening_ = false;
  if (prism::Stage* st = prism::Lib::stage()) {
    st->removeEventListener(prism::MouseEvent::MOUSE_MOVE, moveListener_);
    st->removeEventListener(prism::MouseEvent::MOUSE_UP, upListener_);
  }
  removeEventListener(prism::MouseEvent::MOUSE_DOWN, downListener_);
}

void Window::resize(double width, double height) {
  _width = int32_t(std::abs(width));
  _height = int32_t(std::abs(height));
  updateSize();
}

void Window::reposition(double nx, double ny) {
  x = nx;
  y = ny;
  bound();
}

// Replaces the limits without applying them: size and position stay until the next `resize` or
// `reposition`. `maxSize` is computed once here, so editing the same rectangle later changes where
// the window may lie but not how large it may be.
void Window::updateBounds(rt::Ref<prism::Rectangle> bounds) {
  _bounds = std::move(bounds);
  maxSize = _bounds ? rt::make<prism::Point>(_bounds->width, _bounds->height) : rt::make<prism::Point>(kNoLimit, kNoLimit);
}

void Window::bound() {
  if (!_bounds) return;
  // With bounds from 0 to 800 and a window 300 wide, x stays within 0 and 500. A window 900 wide
  // ends at x = -100.
  x = clampLowFirst(x, _bounds->get_left(), _bounds->get_right() - _width);
  y = clampLowFirst(y, _bounds->get_top(), _bounds->get_bottom() - _height);
}

void Window::updateSize() {
  // A destroyed window has no pieces left to lay out.
  if (!_header || !_background || !_shadow || !_title) return;
  // The upper limit wins here too: bounds only 40 wide give a width of 40, although the minimum is
  // 50.
  if (minSize && maxSize) {
    _width = int32_t(clampLowFirst(_width, minSize->x, maxSize->x));
    _height = int32_t(clampLowFirst(_height, minSize->y, maxSize->y));
  }
  _header->scaleX = _width;
  _background->scaleX = _width;
  // The body starts under the header, so a window 200 high gets a body of 185.
  _background->scaleY = _height - HEADER_HEIGHT;
  _shadow->scaleX = _width;
  _shadow->y = _height;
  _title->set_width(_width - 4);
  if (_resizable && _handle) {
    _handle->x = _width - _handle->get_width();
    _handle->y = _height - _handle->get_height();
  }
  if (_closeButton) {
    _closeButton->x = _width - _closeButton->get_width() - 3;
    _closeButton->y = 3;
  }
}

void Window::setVisible(bool value) {
  // Set first, as both the save and the toggle button below read it. The button counts as toggled
  // while the window is hidden.
  visible = value;
  if (!_closable && saveBound()) saveWindowVisibility();
  if (toggleButton) toggleButton->set_toggled(!visible);
  if (visible && _alwaysOnTop && parent()) putOnTop();
}

void Window::toggleVisible() { setVisible(!visible); }

void Window::putOnTop() {
  if (prism::DisplayObjectContainer* p = parent()) p->addChild(rt::Ref<prism::DisplayObject>(this));
}

void Window::update() {}

// The close button's handler. It goes through the virtual `destroy`, so a derived class's cleanup
// runs as well.
void Window::close() { destroy(); }

void Window::destroy() {
  // The members cleared in this method are what the other methods test: `updateSize` returns
  // without its pieces, `bound` without `_bounds`, and `onMouseDown` without `_drag`.
  minSize = nullptr;
  maxSize = nullptr;
  _bounds = nullptr;
  // A window that is not resizable has no handle, and after an earlier `destroy` the pieces are
  // null, hence the test on each.
  for (rt::Ref<prism::DisplayObject> piece : {rt::Ref<prism::DisplayObject>(_shadow), rt::Ref<prism::DisplayObject>(_background),
                                              rt::Ref<prism::DisplayObject>(_header), rt::Ref<prism::DisplayObject>(_title),
                                              rt::Ref<prism::DisplayObject>(_handle)})
    if (piece && piece->parent() == this) removeChild(piece);
  _shadow = _background = _header = _handle = nullptr;
  _title = nullptr;
  _drag = nullptr;
  _closeButton = PxDestroyUtil::destroy(_closeButton);
  removeStageListeners();
}

// Replaces the stored list with ten entries that are all true, so the first ten fixed windows
// start out shown. Writing to disk is left to the callers, which flush.
void Window::initWindowsSave() {
  if (!saveBound()) return;
  auto list = rt::make<rt::Array>();
  for (int i = 0; i < 10; ++i) list->push(rt::Value(true));
  engineState::save()->data->set(kSettingsKey, rt::Value(list.get()));
}

void Window::loadSaveData() {
  if (!saveBound()) return;
  rt::Array* list = storedSettings();
  if (!list) {
    initWindowsSave();
    engineState::save()->flush();
    list = storedSettings();
  }
  // Only a stored true shows the window; with no list or no boolean it starts hidden. Without a
  // bound save this point is not reached and `visible` keeps its value.
  rt::Value entry = list ? list->get(size_t(_id)) : rt::Value();
  visible = entry.isBool() && entry.toBool();
}

void Window::saveWindowVisibility() {
  // Reached by name too: without a bound save, or for a window that has no
  // place in the list, there is nothing to write.
  if (!saveBound() || _id < 0) return;
  rt::Array* list = storedSettings();
  if (!list) {
    initWindowsSave();
    list = storedSettings();
  }
  // The list grows to reach this window's place, with false for the gaps: for `_id` 12 and ten
  // entries the loop adds three, and then the last of them gets the real value.
  if (!list) return;
  while (list->size() <= size_t(_id)) list->push(rt::Value(false));
  list->set(size_t(_id), rt::Value(visible));
  engineState::save()->flush();
}

void Window::onMouseMove() {
  double lx = get_mouseX(), ly = get_mouseY();
  prism::DisplayObjectContainer* p = parent();
  // Without a parent its coordinates are worked out from the window's own position.
  onMouseMove(lx, ly, p ? p->get_mouseX() : lx + x, p ? p->get_mouseY() : ly + y);
}

void Window::onMouseMove(double lx, double ly, double px, double py) {
  // Negative values would turn a resize around, as `resize` takes absolute values: a pointer at
  // -200 with an offset of 4 would give a width of 196. Cut to 0 it gives 4, which the minimum
  // raises to 50.
  lx = std::max(lx, 0.0);
  ly = std::max(ly, 0.0);
  prism::DisplayObjectContainer* p = parent();
  if (p && !p->visible) {
    _overHeader = _overHandle = false;
    return;
  }
  if (_dragging) {
    _overHeader = true;
    // Uses parent coordinates because local ones shift as the window itself moves. Grabbed at
    // local (20, 5) with the pointer now at (120, 85) in the parent, the window goes to (100, 80).
    reposition(px - _drag->x, py - _drag->y);
  } else if (_resizing) {
    _overHandle = true;
    // Here `_drag` holds the distance from the pointer to the far edges. A window 200 wide pressed
    // at 195 stores 5, so a pointer at 245 makes it 250 wide.
    resize(lx + _drag->x, ly + _drag->y);
  } else if (lx <= _width && ly <= _height) {
    // A press acts on these flags alone and does no hit test of its own, so a move has to come
    // before it.
    _overHeader = lx <= _header->get_width() && ly <= _header->get_height();
    if (_resizable && _handle) _overHandle = lx >= _width - _handle->get_width() && ly >= _height - _handle->get_height();
  } else {
    _overHeader = _overHandle = false;
  }
}

void Window::onMouseDown() { onMouseDown(get_mouseX(), get_mouseY()); }

void Window::onMouseDown(double lx, double ly) {
  if (!_drag) return;
  // The header is tested first and wins if both flags are set. `_drag` then holds the grab point;
  // in the other branch it holds the offset to the edges.
  if (_overHeader) {
    if (_alwaysOnTop) putOnTop();
    _dragging = true;
    _drag->x = lx;
    _drag->y = ly;
  } else if (_overHandle) {
    if (_alwaysOnTop) putOnTop();
    _resizing = true;
    _drag->x = _width - lx;
    _drag->y = _height - ly;
  }
}

void Window::onMouseUp() { _dragging = _resizing = false; }

}  // namespace pixie

using pixie::Window;
using C = pixie::Window;

// The casts near the end choose the mouse handlers without arguments, which read the pointer
// position themselves.
RT_REFLECT(Window, "pixie.system.debug.Window") {
  c.staticProperty("BG_COLOR", [] { return int32_t(Window::BG_COLOR); }, nullptr)
      .staticProperty("HEADER_COLOR", [] { return int32_t(Window::HEADER_COLOR); }, nullptr)
      .staticProperty("HEADER_ALPHA", [] { return Window::HEADER_ALPHA; }, nullptr)
      .staticProperty("HEADER_HEIGHT", [] { return Window::HEADER_HEIGHT; }, nullptr)
      .staticProperty("windowAmount", [] { return Window::windowAmount; }, nullptr)
      .field("minSize", &C::minSize)
      .field("maxSize", &C::maxSize)
      .field("toggleButton", &C::toggleButton)
      .field("_width", &C::_width)
      .field("_height", &C::_height)
      .field("_bounds", &C::_bounds)
      .field("_background", &C::_background)
      .field("_header", &C::_header)
      .field("_shadow", &C::_shadow)
      .field("_title", &C::_title)
      .field("_handle", &C::_handle)
      .field("_icon", &C::_icon)
      .field("_closeButton", &C::_closeButton)
      .field("_overHeader", &C::_overHeader)
      .field("_overHandle", &C::_overHandle)
      .field("_drag", &C::_drag)
      .field("_dragging", &C::_dragging)
      .field("_resizing", &C::_resizing)
      .field("_resizable", &C::_resizable)
      .field("_closable", &C::_closable)
      .field("_alwaysOnTop", &C::_alwaysOnTop)
      .field("_id", &C::_id)
      .method("destroy", &C::destroy)
      .method("toggleVisible", &C::toggleVisible)
      .method("update", &C::update)
      .method("resize", &C::resize)
      .method("reposition", &C::reposition)
      .method("updateBounds", &C::updateBounds)
      .method("setVisible", &C::setVisible)
      .method("putOnTop", &C::putOnTop)
      .method("close", &C::close)
      .staticMethod("initWindowsSave", &Window::initWindowsSave)
      .method("loadSaveData", &C::loadSaveData)
      .method("saveWindowVisibility", &C::saveWindowVisibility)
      .method("bound", &C::bound)
      .method("updateSize", &C::updateSize)
      .method("init", &C::init)
      .method("onMouseDown", static_cast<void (C::*)()>(&C::onMouseDown))
      .method("onMouseMove", static_cast<void (C::*)()>(&C::onMouseMove))
      .method("onMouseUp", &C::onMouseUp);
  // Gives defaults for the last seven of the eight arguments, leaving the title as the one without
  // a default.
  pixie::bindWindowConstructor(c);
}
