// The mouse event manager: hover order, over and out, down and up per
// button, clicks and double clicks in time, disabled mice, touches, and
// the registry operations.
#include <string>
#include <vector>

#include "PointerRig.h"
#include "pixie/PxObject.h"
#include "pixie/input/mouse/PxMouseEventManager.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"

using namespace pointer_test;

namespace {
struct Events : Rig {
  rt::Ref<PxMouseEventManager> manager;
  std::vector<std::string> log;

  void SetUp() override {
    Rig::SetUp();
    manager = rt::make<PxMouseEventManager>();
  }
  void TearDown() override {
    manager->destroy();
    manager = nullptr;
    names.clear();
    Rig::TearDown();
  }
  rt::Ref<PxObject> box(const char* name, double x, double y, double size = 100) {
    auto o = rt::make<PxObject>(x, y, size, size);
    auto cams = rt::make<rt::Array>();
    cams->push(rt::Value(PxG::camera));
    o->set_cameras(cams);
    names.push_back({o, name});
    return o;
  }
  PxMouseEvent::Callback note(const char* kind) {
    return rt::fn([this, kind](rt::Args args) {
      rt::Object* o = args.empty() ? nullptr : args[0].asObject();
      for (auto& [p, n] : names)
        if (p.get() == o) log.push_back(std::string(kind) + " " + n);
      return rt::Value();
    });
  }
  void addAll(const rt::Ref<PxObject>& o, bool children = false) {
    manager->add(o, note("down"), note("up"), note("over"), note("out"), children, true, false);
    manager->setMouseClickCallback(o.get(), note("click"));
    manager->setMouseDoubleClickCallback(o.get(), note("double"));
  }
  // Pointer events, then one frame of input and the plugin step.
  void step() {
    frame();
    manager->update(1 / 60.0);
  }
  // The boxes are held here, not only pointed at: a box freed in one round of a
  // test could otherwise come back at the same address in the next and match
  // its stale entry too (each callback would then log twice).
  std::vector<std::pair<rt::Ref<PxObject>, std::string>> names;
};
using L = std::vector<std::string>;
}  // namespace

TEST_F(Events, OverOutAndTheHoverOrder) {
  auto a = box("a", 0, 0), b = box("b", 50, 50);
  addAll(a);
  addAll(b);
  move(75, 75);  // over both: a is first in the registry and hides b
  step();
  EXPECT_EQ(log, (L{"over a"}));
  manager->setObjectMouseChildren(a.get(), true);  // a moves behind b, which now hides it
  log.clear();
  step();
  EXPECT_EQ(log, (L{"out a", "over b"}));
  log.clear();
  move(400, 400);
  step();
  EXPECT_EQ(log, (L{"out b"}));
  log.clear();
  move(10, 10);
  step();
  a->visible = false;  // hidden: out at once
  step();
  EXPECT_EQ(log, (L{"over a", "out a"}));
}

// The hover list a script took stays as it was when what is under the
// pointer changes; a still pointer keeps the list it has.
TEST_F(Events, AHeldHoverListIsNeverChangedInPlace) {
  auto a = box("a", 0, 0), b = box("b", 200, 0);
  addAll(a);
  addAll(b);
  move(10, 10);
  step();
  PxMouseEventManager::Records held = manager->_overList;
  step();
  EXPECT_EQ(manager->_overList.array(), held.array());
  move(210, 10);
  step();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]->object, a);
  ASSERT_EQ(manager->_overList.size(), 1u);
  EXPECT_EQ(manager->_overList[0]->object, b);
}

TEST_F(Events, DownAndUpCountListedButtonsClicksCountTheLeft) {
  auto a = box("a", 0, 0);
  addAll(a);
  move(10, 10);
  step();
  log.clear();
  button(true, 2);  // right: not in the default list
  step();
  button(false, 2);
  step();
  EXPECT_TRUE(log.empty());
  rt::Ref<rt::Array> buttons = rt::list({-1, -3}).asArray();
  manager->setObjectMouseButtons(a.get(), buttons);
  button(true, 0);
  button(true, 2);
  step();
  button(false, 0);
  step();
  EXPECT_EQ(log, (L{"down a", "down a", "up a", "click a"}));

  // The record keeps the list it was given: read by name it is that list,
  // and taking the right button out of it in place stops its presses.
  EXPECT_EQ(rt::Value(manager->get(a.get())).get("mouseButtons").asArray(), buttons.get());
  button(false, 2);
  step();
  buttons->pop();
  log.clear();
  button(true, 2);
  step();
  EXPECT_TRUE(log.empty());
}

TEST_F(Events, ClicksNeedTheReleaseOverTheObject) {
  auto a = box("a", 0, 0);
  addAll(a);
  manager->setMouseDoubleClickCallback(a.get(), nullptr);
  move(10, 10);
  step();
  button(true);
  step();
  move(500, 500);
  step();
  button(false);
  step();
  EXPECT_EQ(std::count(log.begin(), log.end(), "click a"), 0);
  move(10, 10);
  button(true);
  step();
  move(500, 500);
  step();
  move(10, 10);  // back on it before the release
  button(false);
  step();
  EXPECT_EQ(std::count(log.begin(), log.end(), "click a"), 1);
}

TEST_F(Events, DoubleClickWindow) {
  for (int32_t gap : {500, 501}) {
    SCOPED_TRACE(gap);
    auto a = box("a", 0, 0);
    addAll(a);
    log.clear();
    move(10, 10);
    game->ticks = 1000;
    step();
    for (int32_t at : {1000, 1000 + gap}) {
      game->ticks = at;
      button(true);
      step();
      button(false);
      step();
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "double a"), gap == 500 ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "click a"), 2);
    manager->removeAll();
  }
}

TEST_F(Events, ADisabledMouseRepeatsOverAndOut) {
  auto a = box("a", 0, 0);
  addAll(a);
  mouse->enabled = false;
  move(10, 10);
  step();
  step();
  EXPECT_EQ(log, (L{"over a", "over a"}));  // the hover list is not stored
}

TEST_F(Events, TouchesGiveOnlyOverAndOut) {
  auto a = box("a", 0, 0);
  addAll(a);
  move(600, 600);
  touch(prism::TouchEvent::TOUCH_BEGIN, 1, 10, 10);
  step();
  touch(prism::TouchEvent::TOUCH_END, 1, 10, 10);
  step();
  step();
  step();
  EXPECT_EQ(log, (L{"over a", "out a"}));
}

TEST_F(Events, Registry) {
  auto a = box("a", 0, 0), b = box("b", 0, 0);
  manager->add(a);
  manager->add(a);
  manager->add(b, nullptr, nullptr, nullptr, nullptr, true);
  manager->add(box("c", 0, 0));
  ASSERT_EQ(manager->_list.size(), 4u);
  EXPECT_EQ(manager->_list[2]->object, b);  // a mouseChildren record goes before the first such record
  EXPECT_EQ(manager->_list[3]->object->as<PxObject>(), names.back().first.get());  // others are appended
  manager->setObjectMouseEnabled(a.get(), false);
  EXPECT_FALSE(manager->_list[0]->mouseEnabled);
  EXPECT_TRUE(manager->_list[1]->mouseEnabled);  // only the first record of a
  manager->remove(a);
  EXPECT_EQ(manager->_list.size(), 2u);
  EXPECT_FALSE(manager->isObjectMouseEnabled(a.get()));
  EXPECT_THROW(manager->isObjectMouseChildren(a.get()), rt::Exception);
  EXPECT_TRUE(manager->isObjectMouseChildren(b.get()));

  // By name the registry is the manager's own list: a record a script takes
  // out of it is no longer hovered or found.
  rt::Ref<rt::Array> registry(rt::Value(manager).get("_list").asArray());
  ASSERT_EQ(registry.get(), manager->_list.array().get());
  registry->items.erase(registry->items.begin());
  EXPECT_THROW(manager->isObjectMouseChildren(b.get()), rt::Exception);
  registry->push(rt::Value(3));  // no record: passed over
  step();

  PxG::signals->preStateSwitch.dispatch();  // a state switch drops every registration
  EXPECT_TRUE(manager->_list.empty());
}

TEST_F(Events, ReorderFollowsTheStateTree) {
  auto state = PxG::get_state();
  ASSERT_TRUE(state);
  auto inner = rt::make<PxTypedGroup>();
  auto a = box("a", 0, 0), b = box("b", 0, 0), outside = box("x", 0, 0);
  state->add(a);
  state->add(inner);
  inner->add(b);
  manager->add(a);
  manager->add(a);
  manager->add(b);
  manager->add(outside);
  manager->reorder();
  ASSERT_EQ(manager->_list.size(), 2u);  // one record per object, only the state's members
  EXPECT_EQ(manager->_list[0]->object, b);  // drawn later comes first
  EXPECT_EQ(manager->_list[1]->object, a);
  state->remove(a);
  inner->remove(b);
  state->remove(inner);
}
