/*
 * Runs the debugger's tool window in two beats per frame. Between frames the stage listeners
 * record pointer and key state; `update` then lets every tool read it and clears the one-frame
 * flags, and `postDraw` wipes the overlay before the tools and the selection outline draw on it.
 * Nearly all of this is gated by `isActive`, and the game's own mouse is switched off while
 * `isInUse` holds. The searches share one visibility test and one box test, so a click and an area
 * drag agree on what can be hit. Listeners are added in the constructor and must be removed before
 * the window goes away.
 */
#include "pixie/system/debug/interaction/Interaction.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxObject.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/GraphicInteractive.h"
#include "pixie/system/debug/PxDebugger.h"
#include "pixie/system/debug/interaction/DebugSurface.h"
#include "pixie/system/debug/interaction/tools/Eraser.h"
#include "pixie/system/debug/interaction/tools/Mover.h"
#include "pixie/system/debug/interaction/tools/Pointer.h"
#include "pixie/system/debug/interaction/tools/Transform.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxSpriteUtil.h"
#include "prism/Lib.h"
#include "prism/display/Bitmap.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/events/MouseEvent.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ds/Map.h"

namespace pixie {

namespace {

constexpr uint32_t kSelectionColor = 0xFF0000;

// Wraps a member function as a runtime function. It captures a plain pointer to the window and
// does not keep it alive, which is why the destructor has to remove the listeners. A call with no
// argument, or with one that is not an event, is ignored.
template <class E>
rt::Ref<rt::Function> eventListener(Interaction* self, void (Interaction::*step)(E&)) {
  return rt::make<rt::NativeFunction>([self, step](rt::Args a) {
    if (!a.empty())
      if (auto* event = dynamic_cast<prism::Event*>(a[0].asObject())) (self->*step)(*event);
    return rt::Value();
  });
}

// The tests the searches share: only visible, existing members count, and
// an object's hit box must overlap the area strictly (touching edges do not).
bool considered(const PxBasic* m) { return m && m->visible && m->exists; }

// The area is in world terms (the pointer's world position): the object's
// box is taken where it shows, put back into world terms.
bool overlapsArea(PxObject& o, const PxRect& a) {
  // `viewPosition` takes off scroll times the object's factor, and the full scroll is added back.
  // With factor 1 the two cancel out. With factor 0, x 10 and scroll 300, the object shows at 10
  // in the view and so counts as 310 in the world, where the pointer over it also is.
  double x, y;
  Interaction::viewPosition(o, x, y);
  if (PxG::camera) x += PxG::camera->scroll->x, y += PxG::camera->scroll->y;
  double w = o.get_width(), h = o.get_height();
  // A zero-sized area still works as a point strictly inside the box: area x 20 with width 0
  // against a box from 10 to 40 gives 40 > 20 and 20 > 10, a hit.
  return x + w > a.x && a.x + a.width > x && y + h > a.y && a.y + a.height > y;
}

const std::vector<PxTypedGroup::Member> kNoMembers;

}  // namespace

namespace {
rt::Ref<Window> makeTools(rt::Ref<prism::Sprite> container) { return rt::make<Interaction>(std::move(container)); }
// Registers the maker during static initialisation, so the debugger can build this window without
// naming its class. The comma expression turns the call into a value that can initialise a
// constant.
[[maybe_unused]] const bool toolsInstalled = (PxDebugger::setToolsMaker(&makeTools), true);
}  // namespace

Interaction::Interaction(rt::Ref<prism::Sprite> container)
    : Window("Tools", rt::make<GraphicInteractive>(0, 0), 40, 25, false, nullptr, false, true) {
  // The body below hands `this` to the tools before construction has finished, so the guard stands
  // first and covers all of it.
  rt::Constructing keep(*this);
  _pixiePointer = rt::make<PxPointer>();
  pixiePointer = PxPoint(rt::make<PxBasePoint>(0, 0));
  selectedItems = rt::make<PxTypedGroup>();
  reposition(2, 100);
  _container = std::move(container);
  // The cursor images follow the pointer a move late: they must never
  // catch it, or a press would land on the debugger.
  _customCursor = rt::make<DebugSurface>();
  _overlay = rt::make<DebugSurface>();
  if (_container) {
    // Below the windows, so outlines never cover the overlay's own panels.
    _container->addChildAt(_overlay, 0);
    // Added last, so the cursor images start out above everything the container holds at this
    // point.
    _container->addChild(_customCursor);
  }

  // The cursor holder must exist by now: `registerCustomCursor` drops an icon when there is none,
  // so a tool registering one from its `init` would lose it. The order here is also the order of
  // updating, drawing and button layout.
  addTool(rt::make<Pointer>());
  addTool(rt::make<Mover>());
  addTool(rt::make<Eraser>());
  addTool(rt::make<Transform>());

  // The function objects are stored because removal has to pass the same ones that were added. One
  // CLICK listener serves both press and release, and one KEY listener both key directions; the
  // handlers tell them apart by event type.
  listeners_[MOVE] = eventListener<const prism::Event>(this, &Interaction::updateMouse);
  listeners_[CLICK] = eventListener<const prism::Event>(this, &Interaction::handleMouseClick);
  listeners_[KEY] = eventListener<const prism::Event>(this, &Interaction::handleKeyEvent);
  listeners_[IN_DEBUGGER] = eventListener<prism::Event>(this, &Interaction::handleMouseInDebugger);
  listeners_[POST_DRAW] = DebuggerUtil::listener(this, &Interaction::postDraw);
  listeners_[VISIBILITY] = DebuggerUtil::listener(this, &Interaction::handleDebuggerVisibilityChanged);
  if (PxG::signals) PxG::signals->postDraw.add(listeners_[POST_DRAW]);
  if (PxG::debugger) PxG::debugger->visibilityChanged.add(listeners_[VISIBILITY]);
  // Kept so that removal goes to the very stage the listeners were added to.
  stage_ = rt::Ref<prism::Stage>(prism::Lib::stage());
  if (stage_) {
    stage_->addEventListener(prism::MouseEvent::MOUSE_MOVE, listeners_[MOVE]);
    stage_->addEventListener(prism::MouseEvent::MOUSE_DOWN, listeners_[CLICK]);
    stage_->addEventListener(prism::MouseEvent::MOUSE_UP, listeners_[CLICK]);
    stage_->addEventListener(prism::KeyboardEvent::KEY_DOWN, listeners_[KEY]);
    stage_->addEventListener(prism::KeyboardEvent::KEY_UP, listeners_[KEY]);
  }
  if (_container) {
    _container->addEventListener(prism::MouseEvent::MOUSE_OVER, listeners_[IN_DEBUGGER]);
    _container->addEventListener(prism::MouseEvent::MOUSE_OUT, listeners_[IN_DEBUGGER]);
  }
  listening_ = true;
}

// Tools are reference counted and can outlive the window, so their link back to it is cut here.
// After `destroy` the tool list is already empty and the listeners are gone, so this does nothing
// more.
Interaction::~Interaction() {
  removeListeners();
  for (const rt::Ref<Tool>& t : _tools)
    if (t) t->_brain = nullptr;
}

void Interaction::removeListeners() {
  // Both `destroy` and the destructor come through here; the flag makes the second call do
  // nothing.
  if (!listening_) return;
  listening_ = false;
  if (PxG::signals) PxG::signals->postDraw.remove(listeners_[POST_DRAW]);
  if (PxG::debugger) PxG::debugger->visibilityChanged.remove(listeners_[VISIBILITY]);
  if (stage_) {
    stage_->removeEventListener(prism::MouseEvent::MOUSE_MOVE, listeners_[MOVE]);
    stage_->removeEventListener(prism::MouseEvent::MOUSE_DOWN, listeners_[CLICK]);
    stage_->removeEventListener(prism::MouseEvent::MOUSE_UP, listeners_[CLICK]);
    stage_->removeEventListener(prism::KeyboardEvent::KEY_DOWN, listeners_[KEY]);
    stage_->removeEventListener(prism::KeyboardEvent::KEY_UP, listeners_[KEY]);
  }
  if (_container) {
    _container->removeEventListener(prism::MouseEvent::MOUSE_OVER, listeners_[IN_DEBUGGER]);
    _container->removeEventListener(prism::MouseEvent::MOUSE_OUT, listeners_[IN_DEBUGGER]);
  }
}

void Interaction::destroy() {
  rt::Borrow keep(*this);
  // Listeners go first, so no stage event or draw signal can reach the window while its parts are
  // being taken down.
  removeListeners();
  // The window's own pointer listeners on the stage go too.
  Window::destroy();
  if (_customCursor) {
    if (prism::DisplayObjectContainer* p = _customCursor->parent()) p->removeChild(_customCursor);
    _customCursor = nullptr;
  }
  if (_overlay) {
    if (prism::DisplayObjectContainer* p = _overlay->parent()) p->removeChild(_overlay);
    _overlay = nullptr;
  }
  activeTool = nullptr;
  for (const rt::Ref<Tool>& t : _tools)
    if (t) {
      t->destroy();
      t->_brain = nullptr;
    }
  _tools.clear();
  // The selection holds game objects it does not own: they leave the group
  // before it is destroyed, so destroying it destroys none of them.
  if (selectedItems) selectedItems->clear();
  selectedItems = PxDestroyUtil::destroy(selectedItems);
  pixiePointer = nullptr;
  _keysDown.clear();
  _keysUp.clear();
}

// The gate for input, updates and drawing: the debugger as a whole and this window must both be
// showing.
bool Interaction::isActive() const { return PxG::debugger && PxG::debugger->visible && visible; }

// Adds a chosen tool to that condition. The game's mouse is enabled exactly when this is false, so
// whatever changes either part has to set `PxG::mouse->enabled` again.
bool Interaction::isInUse() const { return isActive() && activeTool; }

void Interaction::toggleVisible() {
  Window::toggleVisible();
  // The order matters: dropping the tool switches the system cursor on, and only then does the
  // restore put back the settings saved when the overlay was shown.
  if (!visible) {
    setActiveTool(nullptr);
    restoreSystemCursor();
  }
}

void Interaction::update() {
  if (!isActive()) return;
  // Cursors are settled before the tools run, from the active tool and pointer place as the last
  // events left them.
  updateCustomCursors();
  // By index, held while it runs: a tool may change the list.
  for (size_t i = 0; i < _tools.size(); ++i) rt::Ref<Tool>(_tools[i])->update();
  // Cleared only after the whole tool list has run, so each tool sees the same press and release.
  // `pointerPressed` stays, as it describes a held button and not a moment.
  pointerJustPressed = false;
  pointerJustReleased = false;
  // Advancing the turn last means a release stamped with the current number answers
  // `keyJustPressed` in the update after this one.
  ++_turn;
}

// --- tools ------------------------------------------------------------------

void Interaction::addTool(rt::Ref<Tool> tool) {
  if (!tool) return;
  // `init` runs before the button is looked at, so a button created there takes part in the
  // layout. The tool is also in the list before the count below, which therefore includes it.
  tool->init(this);
  _tools.push_back(tool);
  if (!tool->button) return;
  // Places the nth button in a two-column grid with rows counted from 1. For n = 3, rows is (3 +
  // 1) / 2 = 2 and column is 2 % 2 = 0, giving x 10 and y 40; for n = 4 the column is 1, giving x
  // 35 in the same row.
  int32_t n = countToolsWithUIButton();
  int32_t rows = (n + BUTTONS_PER_LINE - 1) / BUTTONS_PER_LINE;
  int32_t column = (n - 1) % BUTTONS_PER_LINE;
  tool->button->x = SPACING * column + PADDING;
  tool->button->y = 20 * rows;
  addChild(tool->button);
  autoResize();
}

void Interaction::removeTool(const rt::Ref<Tool>& tool) {
  auto it = std::find(_tools.begin(), _tools.end(), tool);
  if (it == _tools.end()) return;
  // Without a button there is no gap in the grid to close, so the layout and the window size stay
  // as they are.
  if (!tool->button) {
    _tools.erase(it);
    return;
  }
  // Taken before the erase, which invalidates the iterator. Afterwards the same index names the
  // tool that followed the removed one.
  size_t index = size_t(it - _tools.begin());
  double px = tool->button->x, py = tool->button->y;
  _tools.erase(it);
  if (tool->button->parent() == this) removeChild(tool->button);
  // Moves each later button into the slot before it; the swap leaves the button's old place in px
  // and py for the next one. With buttons at (10, 20), (35, 20) and (10, 40), removing the first
  // puts the second at (10, 20) and the third at (35, 20). Tools without a button are stepped over
  // and keep the free slot for the next.
  for (size_t i = index; i < _tools.size(); ++i) {
    PxSystemButton* b = _tools[i]->button.get();
    if (!b) continue;
    std::swap(px, b->x);
    std::swap(py, b->y);
  }
  autoResize();
}

// Searches in order of registration. The pointer is borrowed from the tool list, so a caller that
// keeps it past a removal needs its own reference.
Tool* Interaction::getTool(const rt::ClassInfo& cls) const {
  for (const rt::Ref<Tool>& t : _tools)
    if (t->isInstanceOf(cls)) return t.get();
  return nullptr;
}

void Interaction::setActiveTool(rt::Ref<Tool> tool) {
  // The old tool is always put away first, even when the same one is passed again. A button's
  // toggled flag runs opposite to what one might expect: true when its tool is put away, false
  // when it is chosen.
  if (activeTool) {
    activeTool->deactivate();
    if (activeTool->button) activeTool->button->set_toggled(true);
  }
  // Choosing the tool that is already active turns it off, which makes a tool button act as a
  // switch.
  if (tool == activeTool) tool = nullptr;
  activeTool = tool;
  if (activeTool) {
    setToolsCursorVisibility(true);
    if (activeTool->button) activeTool->button->set_toggled(false);
    activeTool->activate();
    // Comes after `activate`, so a cursor the tool picks there is the one shown at once, without
    // waiting for the next update.
    updateCustomCursors();
  } else {
    setSystemCursorVisibility(true);
  }
  // Has to follow the change of `activeTool`, which `isInUse` reads.
  if (PxG::mouse) PxG::mouse->enabled = !isInUse();
}

int32_t Interaction::countToolsWithUIButton() const {
  return int32_t(std::count_if(_tools.begin(), _tools.end(), [](const rt::Ref<Tool>& t) { return bool(t->button); }));
}

void Interaction::resizeByTotal(int32_t total) {
  if (!_background) return;  // destroyed: the panel's pieces are gone
  // The width stops growing at two buttons and the rows are rounded up. One button gives 35 by 35;
  // three give 25 * 2 + 10 = 60 wide and, with (3 + 1) / 2 = 2 rows, 60 high.
  resize(SPACING * std::min(total, BUTTONS_PER_LINE) + PADDING,
         SPACING * ((total + BUTTONS_PER_LINE - 1) / BUTTONS_PER_LINE) + PADDING);
}

// --- input ------------------------------------------------------------------

bool Interaction::keyPressed(int32_t keyCode) const {
  // A released key keeps an entry holding false, and a key not seen yet has none; both answer
  // false. Looking up with `find` adds no entry.
  auto it = _keysDown.find(keyCode);
  return it != _keysDown.end() && it->second;
}

bool Interaction::keyJustPressed(int32_t keyCode) const {
  // Answers true for one turn, counted from the key's release: a release stamped in turn 5 gives 6
  // - 5 = 1 in turn 6, then 2 in turn 7. A key with no release counts as 0, and since `_turn`
  // starts at 2 and grows, that difference is not 1.
  auto it = _keysUp.find(keyCode);
  return _turn - (it == _keysUp.end() ? 0 : it->second) == 1;
}

void Interaction::handleKeyEvent(const prism::Event& event) {
  auto* key = dynamic_cast<const prism::KeyboardEvent*>(&event);
  if (!key || !isActive()) return;
  if (event.type == prism::KeyboardEvent::KEY_DOWN) {
    // Repeated key-down events from a held key just write true again.
    _keysDown[key->keyCode] = true;
  } else if (event.type == prism::KeyboardEvent::KEY_UP) {
    _keysDown[key->keyCode] = false;
    _keysUp[key->keyCode] = _turn;
  }
}

bool Interaction::belongsToDebugger(const prism::DisplayObject* object) {
  // Starts with the object itself and climbs through its parents. A null object gives false, so a
  // press with no display object as its target counts as one on the game.
  for (const prism::DisplayObject* o = object; o; o = o->parent())
    if (dynamic_cast<const PxDebugger*>(o)) return true;
  return false;
}

void Interaction::handleMouseClick(const prism::Event& event) {
  // A hidden overlay takes no input: its tools must not act later on a
  // click the game had.
  if (!isActive()) {
    pointerJustPressed = pointerJustReleased = pointerPressed = false;
    return;
  }
  bool down = event.type == prism::MouseEvent::MOUSE_DOWN;
  // Only presses on the debugger's own windows are dropped. Releases pass wherever they happen, so
  // a drag begun over the game and let go over a window still ends.
  if (down && belongsToDebugger(dynamic_cast<const prism::DisplayObject*>(event.target))) return;
  // Each event raises its own flag and leaves the other one: a click whose
  // press and release both come before the next update (a touchpad tap) is
  // seen as both, so the tools take it as the click it was.
  if (down) {
    pointerJustPressed = true;
    pointerPressed = true;
  } else if (event.type == prism::MouseEvent::MOUSE_UP) {
    pointerJustReleased = true;
    pointerPressed = false;
  }
}

void Interaction::handleMouseInDebugger(prism::Event& event) {
  if (!isActive()) return;
  // The flag is read by `updateCustomCursors`, which shows the system pointer while it is set. The
  // event is taken by non-const reference because its propagation is stopped below.
  if (event.type == prism::MouseEvent::MOUSE_OVER) _debuggerInteraction = true;
  else if (event.type == prism::MouseEvent::MOUSE_OUT) _debuggerInteraction = false;
  event.stopPropagation();
}

void Interaction::updateMouse(const prism::Event& event) {
  auto* mouse = dynamic_cast<const prism::MouseEvent*>(&event);
  // There is no `isActive` test here, unlike in the click and key handlers, so the pointer's
  // position is already current when the overlay opens.
  if (!mouse || !PxG::scaleMode || !PxG::camera) return;
  const PxBasePoint& scale = *PxG::scaleMode->scale;
  // Half the tool cursor's size, divided by the game's scale: a cursor 16 wide at scale 2 gives 16
  // / 2 * 0.5 = 4. The same offset goes to the image and to `pixiePointer`, so both move together;
  // without a tool cursor it is 0.
  double ox = 0, oy = 0;
  if (activeTool && activeTool->cursor) {
    ox = activeTool->cursor->get_width() / scale.x * 0.5;
    oy = activeTool->cursor->get_height() / scale.y * 0.5;
  }
  if (_customCursor) {
    _customCursor->x = mouse->stageX + ox;
    _customCursor->y = mouse->stageY + oy;
  }
  // Game pixels start where the scale mode placed the game on the stage.
  double gx = PxG::game ? PxG::game->x : 0, gy = PxG::game ? PxG::game->y : 0;
  _pixiePointer->setGlobalScreenPositionUnsafe(mouse->stageX - gx, mouse->stageY - gy);
  if (pixiePointer) pixiePointer->set(_pixiePointer->x + ox, _pixiePointer->y + oy);
}

// --- selection --------------------------------------------------------------

void Interaction::clearSelection() {
  if (selectedItems) selectedItems->clear();
}

Interaction::Items Interaction::getItemsWithinState(PxState* state, PxRect* area) {
  Items items;
  addItemsWithinState(items, state, area);
  return items;
}

void Interaction::addItemsWithinState(Items& items, PxState* state, PxRect* area) {
  if (!state || !area) return;
  // A state's own members come before those of its sub state, and both are collected. The top-item
  // search differs: it looks in the deepest sub state alone.
  addItemsWithinArea(items, state->members, area);
  if (state->subState) addItemsWithinState(items, state->subState.get(), area);
}

void Interaction::addItemsWithinArea(Items& items, const std::vector<PxTypedGroup::Member>& members, PxRect* area) {
  if (!area) return;
  // Runs from the last member to the first, the same direction as the top-item search. Testing
  // before the decrement keeps the unsigned index from wrapping when the list is empty.
  for (size_t i = members.size(); i-- > 0;) {
    PxBasic* m = members[i].get();
    // Tested before going into a group, so a hidden or non-existing group takes all its members
    // out of the search.
    if (!considered(m)) continue;
    // The group test comes before the object test: a member that stands for a group yields what is
    // inside it and is not itself added.
    if (PxTypedGroup* g = PxTypedGroup::resolveGroup(m)) {
      addItemsWithinArea(items, g->members, area);
    } else if (auto* o = m->as<PxObject>(); o && overlapsArea(*o, *area)) {
      items.push_back(rt::Ref<PxObject>(o));
    }
  }
}

rt::Ref<PxObject> Interaction::getTopItemWithinState(PxState* state, PxRect* area) {
  if (!state) return nullptr;
  // While a sub state is open the members of the state under it are not tried, even if the sub
  // state has nothing at that place; the answer is then null.
  if (state->subState) return getTopItemWithinState(state->subState.get(), area);
  return getTopItemWithinArea(state->members, area);
}

rt::Ref<PxObject> Interaction::getTopItemWithinArea(const std::vector<PxTypedGroup::Member>& members, PxRect* area) {
  if (!area) return nullptr;
  for (size_t i = members.size(); i-- > 0;) {
    PxBasic* m = members[i].get();
    if (!considered(m)) continue;
    if (PxTypedGroup* g = PxTypedGroup::resolveGroup(m)) {
      // A group with nothing under the point lets the search go on below it.
      if (rt::Ref<PxObject> found = getTopItemWithinArea(g->members, area)) return found;
    } else if (auto* o = m->as<PxObject>(); o && overlapsArea(*o, *area)) {
      return rt::Ref<PxObject>(o);
    }
  }
  return nullptr;
}

// --- drawing and cursors ----------------------------------------------------

void Interaction::viewPosition(PxObject& o, double& x, double& y) {
  // With x 500, scroll 300 and factor 0.5 the result is 500 - 150 = 350. An object without a
  // scroll factor is treated as having 1, and without a camera the plain position is returned.
  x = o.x;
  y = o.y;
  if (!PxG::camera) return;
  const PxBasePoint& scroll = *PxG::camera->scroll;
  const double fx = o.scrollFactor ? o.scrollFactor->x : 1, fy = o.scrollFactor ? o.scrollFactor->y : 1;
  x -= scroll.x * fx;
  y -= scroll.y * fy;
}

void Interaction::viewToSurface(double& x, double& y, double& w, double& h) {
  if (PxG::renderBlit || !PxG::camera) return;
  const PxCamera& c = *PxG::camera;
  // The margin comes off before zooming and the camera's place is added after. With margin 40,
  // zoom 2 and camera x 0, a box at 100 that is 30 wide lands at 120 and is 60 wide.
  x = (x - c.viewMarginX) * c.zoom + c.x;
  y = (y - c.viewMarginY) * c.zoom + c.y;
  w *= c.zoom;
  h *= c.zoom;
}

prism::Graphics* Interaction::getDebugGraphics() {
  // The two modes differ in when the surface is wiped. The scratch surface is cleared on every
  // call, so a caller must draw it into the camera before anyone asks for it again. The overlay is
  // cleared once per frame in `placeOverlay`, so drawings by several tools add up on it. Null
  // means there is nothing to draw on.
  if (PxG::renderBlit) {
    if (!PxSpriteUtil::flashGfx) return nullptr;
    PxSpriteUtil::flashGfx->clear();
    return PxSpriteUtil::flashGfx.get();
  }
  return _overlay ? &_overlay->graphics() : nullptr;
}

void Interaction::drawScratchIntoCamera() {
  if (PxG::renderBlit && PxG::camera && PxG::camera->buffer && PxSpriteUtil::flashGfxSprite)
    PxG::camera->buffer->draw(PxSpriteUtil::flashGfxSprite);
}

void Interaction::placeOverlay() {
  // Position and scale are copied from the game on each drawn frame, so outlines given in game
  // pixels keep fitting after the game is moved or rescaled.
  _overlay->graphics().clear();
  _overlay->x = PxG::game ? PxG::game->x : 0;
  _overlay->y = PxG::game ? PxG::game->y : 0;
  if (PxG::scaleMode && PxG::scaleMode->scale) {
    _overlay->scaleX = PxG::scaleMode->scale->x;
    _overlay->scaleY = PxG::scaleMode->scale->y;
  }
}

void Interaction::postDraw() {
  // Done before the `isActive` test: otherwise the outlines of the last active frame would stay on
  // screen once the window is hidden.
  if (_overlay) placeOverlay();
  if (!isActive()) return;
  // Each tool is held while it draws, as in `update`. The selection comes afterwards and so lies
  // over what the tools drew.
  for (size_t i = 0; i < _tools.size(); ++i) rt::Ref<Tool>(_tools[i])->draw();
  if (shouldDrawItemsSelection) drawItemsSelection();
}

void Interaction::drawItemsSelection() {
  prism::Graphics* g = getDebugGraphics();
  if (!g || !selectedItems || !PxG::camera) return;
  for (const PxTypedGroup::Member& m : selectedItems->members) {
    auto* o = m ? m->as<PxObject>() : nullptr;
    // Passes over empty slots, members that are not a `PxObject`, objects without a scroll factor
    // and those off screen. They stay in the selection.
    if (!o || !o->scrollFactor || !o->isOnScreen()) continue;
    double x, y, w = o->get_width(), h = o->get_height();
    viewPosition(*o, x, y);
    viewToSurface(x, y, w, h);
    g->lineStyle(0.9, int32_t(kSelectionColor));
    g->drawRect(x, y, w, h);
  }
  // Once, after all the boxes, because they were gathered on a surface cleared a single time at
  // the top.
  drawScratchIntoCamera();
}

// The image starts hidden inside a named holder. `updateCustomCursors` shows it when the name
// equals the active tool's name or its `cursorInUse`, so the name given here has to match one of
// these.
void Interaction::registerCustomCursor(const std::string& name, rt::Ref<prism::BitmapData> icon) {
  if (!icon || !_customCursor) return;
  auto holder = rt::make<prism::Sprite>();
  holder->visible = false;
  holder->name = name;
  holder->addChild(rt::make<prism::Bitmap>(std::move(icon)));
  _customCursor->addChild(holder);
}

void Interaction::updateCustomCursors() {
  if (!PxG::mouse) return;
  // Three cases fall back to the system pointer: no tool chosen, the pointer over the debugger's
  // windows, or a tool that has no cursor.
  if (!activeTool || _debuggerInteraction || !activeTool->cursor) {
    PxG::mouse->set_useSystemCursor(true);
    // Over the debugger's own windows the system pointer aims; the tool's image waits.
    if (activeTool && _customCursor) _customCursor->visible = false;
    return;
  }
  // Back over the game the tool's image replaces the system pointer again,
  // however long the pointer spent over the windows.
  if (PxG::mouse->useSystemCursor) PxG::mouse->set_useSystemCursor(false);
  if (_customCursor) _customCursor->visible = true;
  // A tool with several images names the wanted one in `cursorInUse`; when that is empty its own
  // name is used. The loop below then shows the matching holders and hides the rest.
  const std::string& name = activeTool->cursorInUse.empty() ? activeTool->getName() : activeTool->cursorInUse;
  if (_customCursor)
    for (int32_t i = 0, n = _customCursor->get_numChildren(); i < n; ++i) {
      rt::Ref<prism::DisplayObject> child = _customCursor->getChildAt(i);
      child->visible = child->name == name;
    }
  if (PxG::mouse->visible) PxG::mouse->set_visible(false);
}

// Called when the overlay appears, before a tool's cursor takes over, so what is remembered is the
// game's own choice.
void Interaction::saveSystemCursorInfo() {
  if (!PxG::mouse) return;
  _wasMouseVisible = PxG::mouse->visible;
  _wasUsingSystemCursor = PxG::mouse->useSystemCursor;
}

void Interaction::restoreSystemCursor() {
  if (PxG::mouse) {
    PxG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
    PxG::mouse->set_visible(_wasMouseVisible);
  }
  if (_customCursor) _customCursor->visible = false;
}

// The system pointer and the tool images exclude each other here: turning one on turns the other
// off.
void Interaction::setSystemCursorVisibility(bool status) {
  if (PxG::mouse) PxG::mouse->set_useSystemCursor(status);
  if (_customCursor) _customCursor->visible = !status;
}

void Interaction::setToolsCursorVisibility(bool status) {
  // The system cursor goes off for either value of `status`. Hiding also hides each image, so a
  // stale one cannot reappear when the holder is next shown; `updateCustomCursors` picks the right
  // one again.
  if (PxG::mouse) PxG::mouse->set_useSystemCursor(false);
  if (!_customCursor) return;
  _customCursor->visible = status;
  if (!status)
    for (int32_t i = 0, n = _customCursor->get_numChildren(); i < n; ++i) _customCursor->getChildAt(i)->visible = false;
}

void Interaction::handleDebuggerVisibilityChanged() {
  const bool shown = PxG::debugger && PxG::debugger->visible;
  if (shown) {
    saveSystemCursorInfo();
  } else {
    restoreSystemCursor();
    // Key and click events are ignored or reset while the overlay is hidden, so a key held at this
    // moment would never get its release and would go on reading as pressed.
    _keysDown.clear();
    _keysUp.clear();
    pointerJustPressed = pointerJustReleased = pointerPressed = false;
  }
  // The game has its mouse back while the overlay is hidden, and the tool
  // chosen before takes it again when the overlay shows.
  if (PxG::mouse) PxG::mouse->enabled = !isInUse();
  // Must follow the save above, or the tool's cursor settings would be remembered as the game's.
  if (shown && isInUse()) setToolsCursorVisibility(true);
}

}  // namespace pixie

using pixie::Interaction;
using C = pixie::Interaction;

namespace {

// The found items appended to a script's own list, as the C++ form appends to its vector.
template <class Find>
void intoList(rt::Ref<rt::Array> list, Find find) {
  // Refused before the search runs. Items already in the list are kept, and the found ones go
  // after them.
  if (!list) throw rt::Exception("The items are appended to a list, and none was given");
  Interaction::Items items;
  find(items);
  for (auto& item : items) list->push(rt::Value(item));
}

// The key tables as maps of key code to value.
template <class Table>
rt::Value keyMap(const Table& table) {
  // Builds a new map on each read, so a script that changes it does not alter the window's own
  // tables.
  auto out = rt::make<rt::IntMap>();
  for (const auto& [code, v] : table) out->set(rt::Value(code), rt::Value(v));
  return rt::Value(out);
}

// A listener called by name: nothing without an event.
template <class E, class F>
auto listener(F f) {
  // The uses below pass `Event` or `const Event` for E, so the cast changes constness at most and
  // needs no check.
  return [f](C& i, rt::Ref<prism::Event> e) {
    if (e) f(i, static_cast<E&>(*e));
  };
}

}  // namespace

RT_REFLECT(Interaction, "pixie.system.debug.interaction.Interaction") {
  using Members = std::vector<pixie::PxTypedGroup::Member>;
  // The constants are given no setter, and the key tables and tool list are read-only to scripts.
  // Lambdas stand in where a C++ signature takes something a script passes differently, such as a
  // class value for `getTool`, which yields null for anything that is not a class.
  c.staticProperty("BUTTONS_PER_LINE", [] { return Interaction::BUTTONS_PER_LINE; }, nullptr)
      .staticProperty("SPACING", [] { return Interaction::SPACING; }, nullptr)
      .staticProperty("PADDING", [] { return Interaction::PADDING; }, nullptr)
      .field("activeTool", &C::activeTool)
      .field("selectedItems", &C::selectedItems)
      .field("pixiePointer", &C::pixiePointer)
      .field("pointerJustPressed", &C::pointerJustPressed)
      .field("pointerJustReleased", &C::pointerJustReleased)
      .field("pointerPressed", &C::pointerPressed)
      .field("shouldDrawItemsSelection", &C::shouldDrawItemsSelection)
      .field("macKeyboard", &C::macKeyboard)
      .readonly("_keysDown", [](C& i) { return keyMap(i._keysDown); })
      .readonly("_keysUp", [](C& i) { return keyMap(i._keysUp); })
      .field("_container", &C::_container)
      .field("_customCursor", &C::_customCursor)
      .readonly("_tools", [](C& i) { return i._tools; })
      .field("_turn", &C::_turn)
      .field("_wasMouseVisible", &C::_wasMouseVisible)
      .field("_wasUsingSystemCursor", &C::_wasUsingSystemCursor)
      .field("_debuggerInteraction", &C::_debuggerInteraction)
      .field("_pixiePointer", &C::_pixiePointer)
      .field("_overlay", &C::_overlay)
      .method("destroy", &C::destroy)
      .method("toggleVisible", &C::toggleVisible)
      .method("update", &C::update)
      .method("isActive", &C::isActive)
      .method("isInUse", &C::isInUse)
      .method("addTool", &C::addTool)
      .method("removeTool", [](C& i, rt::Ref<pixie::Tool> t) { i.removeTool(t); })
      .method("getTool",
              [](C& i, const rt::Value& cls) -> pixie::Tool* { return cls.isClass() ? i.getTool(*cls.asClass()) : nullptr; })
      .method("setActiveTool", &C::setActiveTool)
      .method("countToolsWithUIButton", &C::countToolsWithUIButton)
      .method("autoResize", &C::autoResize)
      .method("resizeByTotal", &C::resizeByTotal)
      .method("keyPressed", &C::keyPressed)
      .method("keyJustPressed", &C::keyJustPressed)
      .method("clearSelection", &C::clearSelection)
      .method("getItemsWithinState", &C::getItemsWithinState)
      .method("getTopItemWithinState", &C::getTopItemWithinState)
      .method("getTopItemWithinArea",
              [](C& i, const Members& members, pixie::PxRect* area) { return i.getTopItemWithinArea(members, area); })
      .method("addItemsWithinState",
              [](C& i, rt::Ref<rt::Array> items, pixie::PxState* state, pixie::PxRect* area) {
                intoList(items, [&](Interaction::Items& out) { i.addItemsWithinState(out, state, area); });
              })
      .method("addItemsWithinArea",
              [](C& i, rt::Ref<rt::Array> items, const Members& members, pixie::PxRect* area) {
                intoList(items, [&](Interaction::Items& out) { i.addItemsWithinArea(out, members, area); });
              })
      .method("findItemsWithinState",
              [](C& i, rt::Ref<rt::Array> items, pixie::PxState* state, pixie::PxRect* area) {
                intoList(items, [&](Interaction::Items& out) { i.findItemsWithinState(out, state, area); });
              })
      .method("findItemsWithinArea",
              [](C& i, rt::Ref<rt::Array> items, const Members& members, pixie::PxRect* area) {
                intoList(items, [&](Interaction::Items& out) { i.findItemsWithinArea(out, members, area); });
              })
      .method("getDebugGraphics", [](C& i) { return rt::Ref<prism::Graphics>(i.getDebugGraphics()); })
      .method("drawItemsSelection", &C::drawItemsSelection)
      .method("registerCustomCursor", &C::registerCustomCursor)
      .method("updateCustomCursors", &C::updateCustomCursors)
      .method("saveSystemCursorInfo", &C::saveSystemCursorInfo)
      .method("restoreSystemCursor", &C::restoreSystemCursor)
      .method("setSystemCursorVisibility", &C::setSystemCursorVisibility)
      .method("setToolsCursorVisibility", &C::setToolsCursorVisibility)
      .method("updateMouse", listener<const prism::Event>([](C& i, const prism::Event& e) { i.updateMouse(e); }))
      .method("handleMouseClick",
              listener<const prism::Event>([](C& i, const prism::Event& e) { i.handleMouseClick(e); }))
      .method("handleKeyEvent", listener<const prism::Event>([](C& i, const prism::Event& e) { i.handleKeyEvent(e); }))
      .method("handleMouseInDebugger",
              listener<prism::Event>([](C& i, prism::Event& e) { i.handleMouseInDebugger(e); }))
      .method("postDraw", &C::postDraw)
      .method("handleDebuggerVisibilityChanged", &C::handleDebuggerVisibilityChanged)
      .staticMethod("belongsToDebugger", [](prism::DisplayObject* o) { return Interaction::belongsToDebugger(o); })
      .constructor<rt::Ref<prism::Sprite>>();
}
