// The debugger's interaction window and its tools on a running game: the
// button layout, tool switching and the game's mouse, key and pointer
// timing, finding objects through groups and sub-states, the pointer's
// selection gestures, the mover's drag, the eraser, the transform tool's
// markers and actions, the outlines in the frame read back, and a window
// that, once destroyed, leaves nothing listening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/PxDebugger.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/debug/interaction/tools/Eraser.h"
#include "pixie/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pixie/system/debug/interaction/tools/Mover.h"
#include "pixie/system/debug/interaction/tools/Pointer.h"
#include "pixie/system/debug/interaction/tools/Transform.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/events/MouseEvent.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "support/TestGame.h"
#include "support/WindowFrames.h"

using namespace pixie;

namespace {

constexpr int32_t kShift = 16, kCtrl = 17, kAlt = 18, kCommand = 15, kDelete = 46;

class EmptyState : public PxState {
 public:
  void create() override {}
};

rt::Ref<PxObject> object(double x, double y, double w, double h) { return rt::make<PxObject>(x, y, w, h); }

// Pixels of one colour (within a little) inside a box of a frame.
int count(const rt::Ref<keel::Image>& img, uint32_t rgb, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img->height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img->width, x1); ++x) {
      uint32_t p = img->pixels[size_t(y) * size_t(img->width) + size_t(x)];
      int dr = int((p >> 16) & 0xFF) - int((rgb >> 16) & 0xFF), dg = int((p >> 8) & 0xFF) - int((rgb >> 8) & 0xFF),
          db = int(p & 0xFF) - int(rgb & 0xFF);
      n += std::abs(dr) < 40 && std::abs(dg) < 40 && std::abs(db) < 40;
    }
  return n;
}

// A game of 640 x 480 in a window of the same size, the debugger shown, its
// container on the stage and the interaction window in it.
struct Tools : ::testing::Test {
  int32_t now = 1000;
  rt::Ref<PxGame> game;
  rt::Ref<PxDebugger> debugger;
  rt::Ref<Interaction> tools;

  void SetUp() override {
    keel::WindowAttributes a;
    a.width = 640;
    a.height = 480;
    a.hidden = true;
    prism::Stage* stage = prism::Lib::init(a);
    if (!stage || stage->get_stageWidth() != 640) GTEST_SKIP() << "needs a 640 x 480 stage";
    game = pxtest::startTestGame(640, 480, InitialState::fromMaker([] { return rt::make<EmptyState>(); }), &now);
    frame();
    PxG::debugger->visible = true;
    debugger = rt::make<PxDebugger>();
    prism::Lib::current()->addChild(debugger);
    Tooltip::init(debugger);
    tools = rt::make<Interaction>(debugger);
    debugger->addChild(tools);
    tools->visible = true;
  }
  void TearDown() override {
    if (tools) tools->destroy();
    tools = nullptr;
    while (!Tooltip::_tooltips.empty()) Tooltip::_tooltips.back()->destroy(), Tooltip::_tooltips.pop_back();
    Tooltip::_container = nullptr;
    debugger = nullptr;
    if (PxG::debugger) PxG::debugger->visible = false;
    pxtest::stopTestGame(game);
  }

  // One engine frame: update, draw and the post-draw outlines.
  void frame() {
    now += 20;
    game->onEnterFrame(nullptr);
  }
  PxState& state() { return *PxG::get_state(); }
  prism::Stage& stage() { return *prism::Lib::stage(); }
  template <class T>
  T& tool() {
    return *tools->getTool<T>();
  }
  void key(int32_t code, bool down) {
    prism::KeyboardEvent e(down ? prism::KeyboardEvent::KEY_DOWN : prism::KeyboardEvent::KEY_UP, true, false, 0,
                           code);
    stage().dispatchEvent(e);
  }
  void tap(int32_t code) { key(code, true), key(code, false); }
  void move(double x, double y) { stage().handleMouseMove(x, y); }
  void press(double x, double y) { move(x, y), stage().handleMouseButton(true, x, y, 0); }
  void release(double x, double y) { move(x, y), stage().handleMouseButton(false, x, y, 0); }
  // A click or a drag, each step in an update of its own.
  void gesture(double x0, double y0, double x1, double y1) {
    press(x0, y0);
    tools->update();
    move(x1, y1);
    tools->update();
    release(x1, y1);
    tools->update();
  }
  // The selection's objects, empty slots left out.
  std::set<PxBasic*> selection() {
    std::set<PxBasic*> out;
    for (auto& m : tools->selectedItems->members)
      if (m) out.insert(m.get());
    return out;
  }
  void select(std::initializer_list<rt::Ref<PxObject>> items) {
    tools->clearSelection();
    for (auto& o : items) tools->selectedItems->add(rt::Ref<PxBasic>(o.get()));
  }
  // The point of the pointer's world position the tools see at (x, y) on
  // the stage: the active tool's cursor shifts it by half its size.
  void pointAt(double x, double y) { tools->pixiePointer->set(x, y); }
};

}  // namespace

TEST_F(Tools, TheWindowLaysOutThreeButtonsWithTheirTooltipsAndReflowsOnRemoval) {
  EXPECT_EQ(tools->_title->get_text(), "Tools");
  ASSERT_EQ(tools->_tools.size(), 4u);
  EXPECT_EQ(tools->countToolsWithUIButton(), 3);
  EXPECT_FALSE(tool<Eraser>().button);
  struct Place { Tool* tool; double x, y; const char* tip; };
  for (Place p : {Place{&tool<Pointer>(), 10, 20, "Pointer"}, Place{&tool<Mover>(), 35, 20, "Mover (Ctrl)"},
                  Place{&tool<Transform>(), 10, 40, "Transform"}}) {
    ASSERT_TRUE(p.tool->button);
    EXPECT_EQ(p.tool->button->x, p.x) << p.tip;
    EXPECT_EQ(p.tool->button->y, p.y) << p.tip;
    EXPECT_EQ(p.tool->button->parent(), tools.get());
    EXPECT_TRUE(p.tool->button->get_toggled()) << "every button starts faded";
    auto it = std::find_if(Tooltip::_tooltips.begin(), Tooltip::_tooltips.end(),
                           [&](auto& box) { return box->owner.get() == p.tool->button.get(); });
    ASSERT_NE(it, Tooltip::_tooltips.end()) << p.tip;
    EXPECT_EQ((*it)->textField->get_text(), p.tip);
  }
  EXPECT_EQ(tools->_width, 60);
  EXPECT_EQ(tools->_height, 60);

  rt::Ref<Tool> pointer(&tool<Pointer>()), mover(&tool<Mover>()), transform(&tool<Transform>());
  tools->removeTool(rt::make<Pointer>());  // not registered: nothing happens
  EXPECT_EQ(tools->_tools.size(), 4u);
  tools->removeTool(pointer);
  EXPECT_EQ(mover->button->x, 10);
  EXPECT_EQ(mover->button->y, 20);
  EXPECT_EQ(transform->button->x, 35);
  EXPECT_EQ(transform->button->y, 20);
  EXPECT_EQ(tools->_width, 60);
  EXPECT_EQ(tools->_height, 35);
  EXPECT_EQ(pointer->button->parent(), nullptr);
  EXPECT_EQ(tools->getTool<Pointer>(), nullptr);

  tools->resizeByTotal(1);  // 35 x 35 asked for, the window's minimum width wins
  EXPECT_EQ(tools->_width, 50);
  EXPECT_EQ(tools->_height, 35);

  auto bare = rt::make<Tool>();
  EXPECT_EQ(bare->getName(), "(Unknown tool)");
  EXPECT_EQ(bare->cursorInUse, "");
  EXPECT_EQ(bare->_brain, nullptr);

  // By name a tool's button takes its icon's image class, as the tools give it.
  const rt::Value iconClass(&GraphicMoverTool::staticClass());
  rt::reflect::callMethod(rt::Value(bare), "setButton", {&iconClass, 1});
  ASSERT_TRUE(bare->button);
  ASSERT_TRUE(bare->button->_icon);
  EXPECT_TRUE(bare->button->_icon->bitmapData->isInstanceOf(GraphicMoverTool::staticClass()));
  EXPECT_EQ(bare->button->_icon->bitmapData->get_width(), 11);
  EXPECT_TRUE(bare->button->get_toggled());
}

TEST_F(Tools, ChoosingAToolTakesTheMouseFromTheGameAndASecondClickGivesItBack) {
  Pointer& pointer = tool<Pointer>();
  PxSystemButton& button = *pointer.button;
  button.onMouseDown();
  button.onMouseUp();  // a click on the button
  EXPECT_EQ(tools->activeTool.get(), &pointer);
  EXPECT_TRUE(tools->isInUse());
  EXPECT_FALSE(PxG::mouse->enabled);
  EXPECT_FALSE(button.get_toggled());
  tools->update();
  EXPECT_FALSE(PxG::mouse->useSystemCursor);
  EXPECT_TRUE(tools->_customCursor->visible);
  int shown = 0;
  for (int32_t i = 0; i < tools->_customCursor->get_numChildren(); ++i)
    if (tools->_customCursor->getChildAt(i)->visible) {
      ++shown;
      EXPECT_EQ(tools->_customCursor->getChildAt(i)->name, "Pointer");
    }
  EXPECT_EQ(shown, 1);
  // Over the debugger's windows (as their pointer-over event marks it) the
  // system pointer comes back; over the game the tool's image again.
  tools->_debuggerInteraction = true;
  tools->update();
  EXPECT_TRUE(PxG::mouse->useSystemCursor);
  EXPECT_FALSE(tools->_customCursor->visible);
  tools->_debuggerInteraction = false;
  tools->update();
  EXPECT_FALSE(PxG::mouse->useSystemCursor);
  EXPECT_TRUE(tools->_customCursor->visible);

  button.onMouseDown();
  button.onMouseUp();
  EXPECT_EQ(tools->activeTool, nullptr);
  EXPECT_TRUE(PxG::mouse->enabled);
  EXPECT_TRUE(PxG::mouse->useSystemCursor);
  EXPECT_FALSE(tools->_customCursor->visible);
  EXPECT_TRUE(button.get_toggled());

  // The eraser never stays active.
  tools->setActiveTool(rt::Ref<Tool>(&tool<Eraser>()));
  EXPECT_EQ(tools->activeTool, nullptr);
  EXPECT_TRUE(PxG::mouse->enabled);

  // Hiding the window steps the tool down and brings the saved cursor back.
  PxG::mouse->set_useSystemCursor(true);
  tools->handleDebuggerVisibilityChanged();  // the debugger was shown: the cursor's state is saved
  tools->setActiveTool(rt::Ref<Tool>(&pointer));
  tools->toggleVisible();
  EXPECT_EQ(tools->activeTool, nullptr);
  EXPECT_TRUE(PxG::mouse->useSystemCursor);
  EXPECT_FALSE(tools->_customCursor->visible);
}

TEST_F(Tools, AHiddenOverlayGivesTheGameItsMouseAndTakesNoClickNorKeyTillShownAgain) {
  tools->setActiveTool(rt::Ref<Tool>(&tool<Pointer>()));
  ASSERT_FALSE(PxG::mouse->enabled);
  PxG::debugger->shown(false);  // F2: the overlay hides with the pointer tool chosen
  EXPECT_TRUE(PxG::mouse->enabled) << "the game's widgets would not hear the click";
  EXPECT_FALSE(tools->_customCursor->visible);
  press(300, 200);
  release(300, 200);
  tap(46);  // Delete, typed into the game
  EXPECT_FALSE(tools->pointerJustPressed);
  EXPECT_FALSE(tools->pointerJustReleased);
  PxG::debugger->shown(true);
  EXPECT_FALSE(PxG::mouse->enabled) << "the tool chosen before takes the mouse again";
  EXPECT_TRUE(tools->_customCursor->visible);
  tools->update();
  tools->update();
  EXPECT_FALSE(tools->keyJustPressed(46)) << "a key of the hidden time reached the tools";
  EXPECT_FALSE(tools->pointerJustPressed);
}

TEST_F(Tools, AKeyIsJustPressedInTheSecondActiveUpdateAfterItsRelease) {
  struct Case {
    const char* name;
    bool release;        // released, or held down all along
    bool hiddenBetween;  // the updates after the release first run while the debugger is hidden
  };
  for (Case c : {Case{"tapped", true, false}, Case{"held", false, false}, Case{"tapped while hidden", true, true}}) {
    SCOPED_TRACE(c.name);
    const int32_t code = 65;  // a key the tools do not use
    key(code, true);
    if (c.release) key(code, false);
    if (c.hiddenBetween) {
      PxG::debugger->visible = false;
      const int32_t turn = tools->_turn;
      for (int i = 0; i < 3; ++i) tools->update();
      EXPECT_EQ(tools->_turn, turn) << "the turn counter halts while hidden";
      PxG::debugger->visible = true;
    }
    std::vector<bool> pressed, just;
    for (int i = 0; i < 4; ++i) {
      pressed.push_back(tools->keyPressed(code));
      just.push_back(tools->keyJustPressed(code));
      tools->update();
    }
    if (c.release) {
      EXPECT_EQ(pressed, (std::vector<bool>{false, false, false, false}));
      EXPECT_EQ(just, (std::vector<bool>{false, true, false, false}));
    } else {
      EXPECT_EQ(pressed, (std::vector<bool>{true, true, true, true}));
      EXPECT_EQ(just, (std::vector<bool>{false, false, false, false}));
      key(code, false);
    }
    for (int i = 0; i < 3; ++i) tools->update();
  }
  EXPECT_FALSE(tools->keyJustPressed(90)) << "a key never seen";
}

TEST_F(Tools, PointerFlagsKeepAQuickClickAndPressesOnTheDebuggerAreIgnored) {
  press(300, 300);
  release(300, 300);  // both before the next update: both are seen
  EXPECT_TRUE(tools->pointerJustPressed);
  EXPECT_TRUE(tools->pointerJustReleased);
  EXPECT_FALSE(tools->pointerPressed);
  tools->update();
  EXPECT_FALSE(tools->pointerJustPressed);
  EXPECT_FALSE(tools->pointerJustReleased);

  press(300, 300);
  EXPECT_TRUE(tools->pointerJustPressed);
  EXPECT_TRUE(tools->pointerPressed);
  release(300, 300);
  tools->update();

  // The Tools window's body, at (2, 100) on the stage.
  press(30, 140);
  EXPECT_FALSE(tools->pointerJustPressed);
  EXPECT_FALSE(tools->pointerPressed);
  EXPECT_TRUE(Interaction::belongsToDebugger(tool<Pointer>().button.get()));
  EXPECT_FALSE(Interaction::belongsToDebugger(game.get()));
  EXPECT_FALSE(Interaction::belongsToDebugger(nullptr));
  release(30, 140);
  EXPECT_TRUE(tools->pointerJustReleased) << "a release is never filtered";
  tools->update();

  // The tool's cursor image follows a move late and may lie under the
  // pointer: a press through it still reaches the tools.
  tools->setActiveTool(rt::Ref<Tool>(&tool<Pointer>()));
  tools->update();
  move(300, 300);
  EXPECT_FALSE(tools->_debuggerInteraction) << "the pointer left the window";
  tools->_customCursor->x = 295;
  tools->_customCursor->y = 295;
  stage().handleMouseButton(true, 300, 300, 0);
  EXPECT_TRUE(tools->pointerJustPressed);
  move(301, 301);
  EXPECT_FALSE(tools->_debuggerInteraction);
  stage().handleMouseButton(false, 301, 301, 0);
}

TEST_F(Tools, ItemsAreFoundTopMostFirstThroughGroupsAndSubStatesWithStrictOverlap) {
  auto a = object(0, 0, 50, 50), b = object(10, 10, 20, 20), hidden = object(0, 0, 100, 100),
       inHidden = object(0, 0, 100, 100), dead = object(0, 0, 100, 100);
  auto g = rt::make<PxTypedGroup>(), hiddenGroup = rt::make<PxTypedGroup>();
  g->add(b);
  hiddenGroup->add(inHidden);
  hiddenGroup->visible = false;
  hidden->visible = false;
  dead->kill();
  for (rt::Ref<PxBasic> m : std::initializer_list<rt::Ref<PxBasic>>{a, g, hidden, hiddenGroup, dead}) state().add(m);

  struct Case { double x, y; PxObject* top; };
  for (Case c : {Case{15, 15, b.get()},   // inside the group's object
                 Case{40, 40, a.get()},   // the group holds nothing there: the search goes on below it
                 Case{50, 25, nullptr},   // on the right edge of a: touching is not overlapping
                 Case{200, 200, nullptr}}) {
    PxRect point(c.x, c.y, 0, 0);
    EXPECT_EQ(tools->getTopItemWithinState(&state(), &point).get(), c.top) << c.x << "," << c.y;
  }

  PxRect all(0, 0, 100, 100);
  EXPECT_EQ(tools->getItemsWithinState(&state(), &all), (Interaction::Items{b, a}));
  PxRect line(0, 15, 100, 0);  // a drag of zero height still finds what strictly spans it
  EXPECT_EQ(tools->getItemsWithinState(&state(), &line), (Interaction::Items{b, a}));
  PxRect edge(50, 0, 10, 10);
  EXPECT_TRUE(tools->getItemsWithinState(&state(), &edge).empty());

  auto sub = rt::make<PxSubState>();
  auto e = object(12, 12, 5, 5), f = object(60, 60, 5, 5);
  sub->add(e);
  sub->add(f);
  state().subState = sub;
  PxRect at(40, 40, 0, 0);
  EXPECT_EQ(tools->getTopItemWithinState(&state(), &at), nullptr) << "only the deepest sub-state is searched";
  PxRect atE(14, 14, 0, 0);
  EXPECT_EQ(tools->getTopItemWithinState(&state(), &atE), e);
  EXPECT_EQ(tools->getItemsWithinState(&state(), &all), (Interaction::Items{b, a, f, e}));
  state().subState = nullptr;

  // The camera scrolled up: an object that does not scroll with it is found
  // where it shows, not where its world position would put it.
  PxG::camera->scroll->set(0, -190);
  auto fixed = object(300, 108, 40, 40);
  fixed->scrollFactor->set(0, 0);
  state().add(fixed);
  PxRect shown(310, 118 - 190, 0, 0), world(310, 118, 0, 0);
  EXPECT_EQ(tools->getTopItemWithinState(&state(), &shown), fixed);
  EXPECT_EQ(tools->getTopItemWithinState(&state(), &world), nullptr);
  double vx, vy;
  Interaction::viewPosition(*fixed, vx, vy);
  EXPECT_EQ(vx, 300);
  EXPECT_EQ(vy, 108);
  Interaction::viewPosition(*a, vx, vy);
  EXPECT_EQ(vy, 190);
  PxG::camera->scroll->set(0, 0);
}

TEST_F(Tools, SelectionGesturesReplaceToggleAddAndRemove) {
  auto a = object(0, 0, 10, 10), b = object(20, 0, 10, 10), c = object(40, 0, 10, 10);
  tools->setActiveTool(rt::Ref<Tool>(&tool<Pointer>()));
  Pointer& pointer = tool<Pointer>();
  using Sel = std::set<PxBasic*>;
  struct Case {
    const char* name;
    Sel before;
    std::vector<int32_t> keys;
    Interaction::Items found;
    bool area;
    Sel after;
  };
  const std::vector<Case> cases = {
      {"click", {a.get()}, {}, {b}, false, {b.get()}},
      {"click on nothing", {a.get()}, {}, {}, false, {}},
      {"drag", {a.get()}, {}, {b, c}, true, {b.get(), c.get()}},
      {"shift click on a selected one", {a.get(), b.get()}, {kShift}, {a}, false, {b.get()}},
      {"shift click on another", {a.get()}, {kShift}, {c}, false, {a.get(), c.get()}},
      {"shift drag over a selected one", {a.get()}, {kShift}, {a}, true, {a.get()}},
      {"shift click on nothing", {a.get()}, {kShift}, {}, false, {a.get()}},
      {"alt click", {a.get(), b.get()}, {kAlt}, {a}, false, {b.get()}},
      {"alt drag", {a.get(), b.get(), c.get()}, {kAlt}, {a, c}, true, {b.get()}},
      {"alt click on nothing", {a.get()}, {kAlt}, {}, false, {a.get()}},
      {"alt shift click toggles", {a.get()}, {kAlt, kShift}, {a}, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tools->clearSelection();
    for (PxBasic* o : k.before) tools->selectedItems->add(rt::Ref<PxBasic>(o));
    for (int32_t code : k.keys) key(code, true);
    pointer.updateSelectedItems(k.found, k.area);
    for (int32_t code : k.keys) key(code, false);
    EXPECT_EQ(selection(), k.after);
  }

  // A toggled-out object leaves an empty slot the outline skips.
  select({a, b});
  key(kShift, true);
  pointer.updateSelectedItems({a}, false);
  key(kShift, false);
  EXPECT_EQ(tools->selectedItems->members.size(), 2u);
  EXPECT_EQ(tools->selectedItems->members[0], nullptr);
  tools->drawItemsSelection();

  EXPECT_THROW(pointer.stopSelectionAndFindItems(), rt::Exception);
}

TEST_F(Tools, ThePointerSelectsByClickAndByDragInTheRunningGame) {
  auto a = object(300, 200, 40, 40), b = object(400, 200, 40, 40);
  state().add(a);
  state().add(b);
  tools->setActiveTool(rt::Ref<Tool>(&tool<Pointer>()));
  Pointer& pointer = tool<Pointer>();
  // The cross cursor shifts the working point by half its size.
  const double half = tool<Pointer>().cursor->get_width() * 0.5;

  gesture(310, 210, 310, 210);
  EXPECT_EQ(selection(), (std::set<PxBasic*>{a.get()}));
  gesture(100, 400, 100, 400);
  EXPECT_TRUE(selection().empty()) << "a click on empty space clears the selection";

  // A drag from (500, 230) back to (320, 215) on the stage: the area is
  // normalised (and shifted by the cursor's half size).
  press(500, 230);
  tools->update();
  move(320, 215);
  tools->update();
  EXPECT_TRUE(pointer._selectionHappening);
  EXPECT_EQ(pointer._selectionArea->x, 320 + half);
  EXPECT_EQ(pointer._selectionArea->y, 215 + half);
  EXPECT_EQ(pointer._selectionArea->width, 180);
  EXPECT_EQ(pointer._selectionArea->height, 15);
  release(320, 215);
  tools->update();
  EXPECT_EQ(selection(), (std::set<PxBasic*>{a.get(), b.get()}));
  EXPECT_FALSE(pointer._selectionHappening);
  EXPECT_EQ(pointer._selectionArea->width, 0);

  // A press and a release between two updates (a touchpad tap) are a click too.
  press(410, 210);
  release(410, 210);
  tools->update();
  EXPECT_EQ(selection(), (std::set<PxBasic*>{b.get()}));
  EXPECT_FALSE(pointer._selectionHappening);
}

TEST_F(Tools, TheMoverDragsTheSelectionByThePointersMovement) {
  auto a = object(300, 200, 40, 40), b = object(100, 100, 10, 10);
  state().add(a);
  state().add(b);
  select({a, b});

  // As the active tool: a move of (+12, -5) between two updates.
  tools->setActiveTool(rt::Ref<Tool>(&tool<Mover>()));
  press(310, 210);
  tools->update();
  move(322, 205);
  tools->update();
  EXPECT_EQ(a->x, 312);
  EXPECT_EQ(a->y, 195);
  EXPECT_EQ(b->x, 112);
  EXPECT_EQ(b->y, 95);
  release(322, 205);
  tools->update();
  EXPECT_FALSE(tool<Mover>()._dragging);

  // With the pointer active and Control held: the pointer's selection is
  // dropped, the objects follow, and letting Control go does not stop it.
  tools->setActiveTool(rt::Ref<Tool>(&tool<Pointer>()));
  key(kCtrl, true);
  press(320, 210);
  tools->update();
  EXPECT_FALSE(tool<Pointer>()._selectionHappening);
  key(kCtrl, false);
  move(330, 220);
  tools->update();
  EXPECT_EQ(a->x, 322);
  EXPECT_EQ(a->y, 205);
  release(330, 220);
  tools->update();
  EXPECT_EQ(selection(), (std::set<PxBasic*>{a.get(), b.get()}));
  move(360, 260);
  tools->update();
  EXPECT_EQ(a->x, 322) << "the drag ended with the release";

  // No tool in use: Control and a drag still move, and the game keeps the mouse.
  tools->setActiveTool(nullptr);
  key(kCtrl, true);
  press(360, 260);
  tools->update();
  move(361, 262);
  tools->update();
  release(361, 262);
  tools->update();
  key(kCtrl, false);
  EXPECT_EQ(a->x, 323);
  EXPECT_EQ(a->y, 207);
  EXPECT_TRUE(PxG::mouse->enabled);

  // A Mac keyboard: Command is the modifier and the tooltip shows its sign.
  tools->macKeyboard = true;
  auto mac = rt::make<Mover>();
  tools->addTool(mac);
  EXPECT_EQ(mac->_shortcut, std::optional<std::string>("\u2318"));
  key(kCommand, true);
  press(361, 262);
  mac->update();
  EXPECT_TRUE(mac->_dragging);
  key(kCommand, false);
}

TEST_F(Tools, DeleteKillsTheSelectionAndShiftAlsoEmptiesItsSlots) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift + Delete" : "Delete");
    auto a = object(0, 0, 10, 10), twice = object(20, 0, 10, 10), inSub = object(60, 0, 10, 10);
    rt::Ref<PxObject> inSprites = rt::make<PxSprite>(40, 0);
    auto outer = rt::make<PxTypedGroup>(), inner = rt::make<PxTypedGroup>();
    auto sprites = rt::make<PxTypedSpriteGroup>();
    auto sub = rt::make<PxSubState>();
    inner->add(a);
    outer->add(inner);
    state().add(outer);
    state().add(twice);
    state().members.push_back(twice);  // held twice by one group
    ++state().length;
    sprites->add(rt::Ref<PxSprite>(inSprites->as<PxSprite>()));
    state().add(sprites);
    sub->add(inSub);
    state().subState = sub;
    select({a, twice, inSprites, inSub});
    tools->selectedItems->add(inner);  // a group in the selection is left alone

    tap(kDelete);
    if (shift) key(kShift, true);
    tools->update();
    EXPECT_TRUE(a->exists) << "not yet in the first update after the release";
    tools->update();
    if (shift) key(kShift, false);
    for (auto* o : {a.get(), twice.get(), inSprites.get(), inSub.get()}) {
      EXPECT_FALSE(o->exists);
      EXPECT_FALSE(o->alive);
    }
    EXPECT_TRUE(inner->exists);
    EXPECT_TRUE(selection().empty());
    const auto count = [](PxTypedGroup& g, PxBasic* o) { return std::count(g.members.begin(), g.members.end(), rt::Ref<PxBasic>(o)); };
    EXPECT_EQ(count(*inner, a.get()), shift ? 0 : 1);
    EXPECT_EQ(count(state(), twice.get()), shift ? 0 : 2);
    EXPECT_EQ(count(*sprites->group, inSprites.get()), 1) << "a sprite group is not entered";
    EXPECT_EQ(count(*sub, inSub.get()), 1) << "nor a sub-state";
    tools->update();
    state().subState = nullptr;
    state().clear();
  }
}

TEST_F(Tools, TransformMarkersReachScaleAndRotation) {
  auto target = rt::make<PxSprite>(100, 50);
  target->makeGraphic(40, 20, int32_t(0xFF3366CC));
  state().add(target);
  Transform& transform = tool<Transform>();
  rt::Ref<Tool> asTool(&transform);

  // An empty selection: no target, the red outline stays on.
  tools->setActiveTool(asTool);
  EXPECT_EQ(transform._target, nullptr);
  EXPECT_TRUE(tools->shouldDrawItemsSelection);
  tools->setActiveTool(nullptr);
  // A plain object first: no target, the outline is switched off all the same.
  auto plain = object(0, 0, 10, 10);
  select({plain, target});
  tools->setActiveTool(asTool);
  EXPECT_EQ(transform._target, nullptr);
  EXPECT_FALSE(tools->shouldDrawItemsSelection);
  tools->setActiveTool(nullptr);
  EXPECT_TRUE(tools->shouldDrawItemsSelection);

  select({target});
  tools->setActiveTool(asTool);
  ASSERT_EQ(transform._target, target);
  struct Corner { double x, y; };
  const auto markersAre = [&](std::vector<Corner> want, double tolerance) {
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(transform._markers[i]->x, want[i].x, tolerance) << "marker " << i;
      EXPECT_NEAR(transform._markers[i]->y, want[i].y, tolerance) << "marker " << i;
    }
  };
  pointAt(0, 0);
  tools->update();
  markersAre({{95, 45}, {145, 45}, {145, 75}, {95, 75}}, 0);
  target->set_angle(90);
  tools->update();
  markersAre({{135, 35}, {135, 85}, {105, 85}, {105, 35}}, 0.1);
  target->set_angle(0);

  struct Reach { double x; const char* cursor; };
  for (Reach r : {Reach{100, "transformRotate"}, Reach{100.01, ""}}) {
    pointAt(r.x, 45);
    tools->update();
    EXPECT_EQ(transform.cursorInUse, r.cursor) << r.x;
  }

  // Marker 2 from (145, 75), then 25 right and 12 up: both axes scale.
  struct Drag { int32_t marker; double fromX, fromY; double sx, sy; };
  for (Drag d : {Drag{2, 145, 75, 3.5, -0.2}, Drag{1, 145, 45, 3.5, 1}, Drag{3, 95, 75, 1, -0.2}}) {
    SCOPED_TRACE(d.marker);
    target->scale->set(1, 1);
    target->updateHitbox();
    target->setPosition(100, 50);
    pointAt(d.fromX, d.fromY);
    tools->pointerJustPressed = true;
    tools->update();
    EXPECT_TRUE(transform._actionHappening);
    EXPECT_EQ(transform._actionMarker, d.marker);
    pointAt(d.fromX + 25, d.fromY - 12);
    tools->update();
    EXPECT_DOUBLE_EQ(target->scale->x, d.sx);
    EXPECT_DOUBLE_EQ(target->scale->y, d.sy);
    EXPECT_TRUE(transform._tooltip->visible);
    EXPECT_EQ(transform._tooltip->textField->get_text(),
              "w: " + Transform::formatFloat(target->get_width()) + "\nh: " + Transform::formatFloat(target->get_height()));
    tools->pointerJustReleased = true;  // the release ends the action after this step
    pointAt(d.fromX + 30, d.fromY - 12);
    tools->update();
    EXPECT_FALSE(transform._actionHappening);
    EXPECT_EQ(transform._actionMarker, -1);
    EXPECT_FALSE(transform._tooltip->visible);
    EXPECT_DOUBLE_EQ(target->scale->x, d.marker == 3 ? 1 : 4);
  }

  target->scale->set(1, 1);
  target->makeGraphic(64, 32, int32_t(0xFF3366CC));
  target->updateHitbox();
  target->setPosition(100, 50);
  tools->update();
  pointAt(100 + 64 + 5, 50 + 32 + 5);
  tools->pointerJustPressed = true;
  tools->update();
  EXPECT_EQ(transform._tooltip->textField->get_text(), "w: 64\nh: 32");
  tools->pointerJustReleased = true;
  tools->update();

  // The rotate marker: the sprite turns with the pointer about its origin.
  pointAt(95, 45);
  tools->pointerJustPressed = true;
  tools->update();
  ASSERT_EQ(transform._actionMarker, Transform::MARKER_ROTATE);
  EXPECT_NEAR(target->angle, 0, 1e-9) << "the press step sets the angle from the pointer at once";
  transform.updateRotateAction();
  target->set_angle(45);
  transform.showTooltip("deg: " + Transform::formatFloat(target->angle) + "\nrad: " +
                        Transform::formatFloat(target->angle * 3.141592653589793 / 180));
  EXPECT_EQ(transform._tooltip->textField->get_text(), "deg: 45\nrad: 0.785");
  tools->pointerJustReleased = true;
  tools->update();

  // A state switch drops the target.
  PxG::signals->preStateSwitch.dispatch();
  EXPECT_EQ(transform._target, nullptr);
}

TEST(TransformFormat, RoundsToTheDebuggersPrecisionAndDropsTrailingZeros) {
  struct Case { double value; const char* text; };
  for (Case c : {Case{1.23456, "1.235"}, Case{2.0, "2"}, Case{0.0005, "0.001"}, Case{-0.2, "-0.2"}, Case{140, "140"}})
    EXPECT_EQ(Transform::formatFloat(c.value), c.text) << c.value;
  for (int32_t m = -1; m <= 4; ++m)
    EXPECT_EQ(Transform::getCursorNameByMarker(m),
              (std::vector<std::string>{"", "transformRotate", "transformScaleX", "transformScaleXY",
                                        "transformScaleY", ""})[size_t(m + 1)]);
}

TEST_F(Tools, OutlinesShowInTheFrameWhenTheGameRendersByTiles) {
  ASSERT_FALSE(PxG::renderBlit);
  ASSERT_NE(tools->getDebugGraphics(), nullptr);
  auto target = rt::make<PxSprite>(200, 150);
  target->makeGraphic(80, 60, int32_t(0xFF202020));
  state().add(target);
  select({target});
  pxtest::WindowFrames frames(pxtest::WindowFrames::screensDir() + "debugger-tools-");

  frame();
  frames.capture(stage(), "selected");
  EXPECT_GT(count(frames.shots.back(), 0xFF0000, 195, 145, 285, 215), 100) << "the red outline";

  tools->setActiveTool(rt::Ref<Tool>(&tool<Pointer>()));
  press(400, 300);
  tools->update();
  move(520, 380);
  tools->update();
  frame();
  frames.capture(stage(), "dragging");
  EXPECT_GT(count(frames.shots.back(), 0xBB0000, 395, 295, 530, 390), 100) << "the dark red rectangle";
  release(520, 380);
  tools->update();

  select({target});
  tools->setActiveTool(rt::Ref<Tool>(&tool<Transform>()));
  tools->update();
  frame();
  frames.capture(stage(), "transform");
  EXPECT_GT(count(frames.shots.back(), 0xFF00FF, 190, 140, 290, 220), 100) << "the magenta outline and markers";
  EXPECT_EQ(count(frames.shots.back(), 0xFF0000, 195, 145, 285, 215), 0) << "the red outline gives way";

  PxG::debugger->visible = false;
  frame();
  frames.capture(stage(), "hidden");
  EXPECT_EQ(count(frames.shots.back(), 0xFF00FF, 190, 140, 290, 220), 0) << "nothing stays drawn";
}

// The main camera zoomed out (as a play state's stage does): the outline and
// the dragged rectangle show round what the camera draws, not where the
// unzoomed view would put it; the click that finds the object is the one
// on it.
TEST_F(Tools, OutlinesFollowTheMainCamerasZoom) {
  auto target = rt::make<PxSprite>(200, 150);
  target->makeGraphic(80, 60, int32_t(0xFF202020));
  state().add(target);
  PxG::camera->set_zoom(0.5);
  // The view's (200, 150) shows at ((200 + 320) / 2, (150 + 240) / 2), half the size.
  const int x0 = 260, y0 = 195, x1 = 300, y1 = 225;
  tools->setActiveTool(rt::Ref<Tool>(&tool<Pointer>()));
  gesture(280, 210, 280, 210);
  EXPECT_EQ(selection(), (std::set<PxBasic*>{target.get()})) << "the click on the object shown did not find it";
  pxtest::WindowFrames frames(pxtest::WindowFrames::screensDir() + "debugger-tools-zoom-");
  frame();
  frames.capture(stage(), "selected");
  EXPECT_GT(count(frames.shots.back(), 0xFF0000, x0 - 4, y0 - 4, x1 + 4, y1 + 4), 60) << "no outline round the object";
  EXPECT_EQ(count(frames.shots.back(), 0xFF0000, 200, 150, 250, 190), 0) << "an outline where the unzoomed view puts it";
  press(100, 100);
  tools->update();
  move(200, 160);
  tools->update();
  frame();
  frames.capture(stage(), "dragging");
  EXPECT_GT(count(frames.shots.back(), 0xBB0000, 95, 95, 205, 165), 60) << "the rectangle left the pointer";
  release(200, 160);
  tools->update();
  PxG::camera->set_zoom(1);
}

TEST_F(Tools, ADestroyedWindowLeavesNothingListening) {
  const auto handlers = [](const PxSignal& s) { return s.object()->handlers->size(); };
  tools->destroy();
  debugger->removeChild(tools);
  tools = nullptr;
  const size_t postDraw = handlers(PxG::signals->postDraw), visibility = handlers(PxG::debugger->visibilityChanged),
               switches = handlers(PxG::signals->preStateSwitch);
  {
    auto other = rt::make<Interaction>(debugger);
    debugger->addChild(other);
    other->update();
    EXPECT_EQ(handlers(PxG::signals->postDraw), postDraw + 1);
    EXPECT_EQ(handlers(PxG::signals->preStateSwitch), switches + 1) << "the transform tool's";
    other->destroy();
    debugger->removeChild(other);
  }
  EXPECT_EQ(handlers(PxG::signals->postDraw), postDraw);
  EXPECT_EQ(handlers(PxG::debugger->visibilityChanged), visibility);
  EXPECT_EQ(handlers(PxG::signals->preStateSwitch), switches);
  // The window is gone: every event it listened to finds no one (the
  // sanitizer build sees any listener left behind).
  press(30, 140);
  move(300, 300);
  release(300, 300);
  tap(kDelete);
  prism::MouseEvent over(prism::MouseEvent::MOUSE_OVER, true);
  debugger->dispatchEvent(over);
  PxG::signals->preStateSwitch.dispatch();
  PxG::debugger->visibilityChanged.dispatch();
  frame();
}
