// States and substates: when substates open and close, which of them update
// and draw, and what the callbacks and signals see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSubState.h"
#include "pixie/input/IPxInputManager.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "runtime/Exception.h"

using namespace pixie;

namespace {

std::vector<std::string> journal;

// A member that writes its updates and draws into the journal.
class Probe : public PxBasic {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  void update(double) override { journal.push_back("update " + name); }
  void draw() override { journal.push_back("draw " + name); }
};

class Sub : public PxSubState {
 public:
  explicit Sub(std::string n, std::function<void(Sub&)> onUpdate = nullptr)
      : name(std::move(n)), onUpdate(std::move(onUpdate)) {
    add(rt::make<Probe>(name));
  }
  std::string name;
  std::function<void(Sub&)> onUpdate;
  int creates = 0;
  void create() override {
    ++creates;
    journal.push_back("create " + name);
  }
  void update(double e) override {
    PxSubState::update(e);
    if (onUpdate) onUpdate(*this);
  }
};

class Parent : public PxState {
 public:
  Parent() { add(rt::make<Probe>("parent")); }
  std::function<void(Parent&)> onUpdate;
  void update(double e) override {
    PxState::update(e);
    if (onUpdate) onUpdate(*this);
  }
};

// An input manager that counts resets.
class CountingInput : public rt::Object, public IPxInputManager {
 public:
  int resets = 0;
  void destroy() override {}
  void reset() override { ++resets; }
  void update() override {}
  void onFocus() override {}
  void onFocusLost() override {}
};

struct States : ::testing::Test {
  void SetUp() override { journal.clear(); }
  // An open substate and its parent hold each other until the parent is destroyed.
  void TearDown() override { parent->destroy(); }
  rt::Ref<Parent> parent = rt::make<Parent>();
};

}  // namespace

TEST_F(States, OpenedFromUpdateIsCreatedAndUpdatedInTheSameStep) {
  auto sub = rt::make<Sub>("sub");
  parent->onUpdate = [&](Parent& p) {
    if (!p.subState) p.openSubState(sub);
  };
  parent->tryUpdate(0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"update parent", "create sub", "update sub"}));
  EXPECT_EQ(sub->_parentState, parent);

  journal.clear();
  parent->tryUpdate(0.1);  // the parent no longer updates
  EXPECT_EQ(journal, (std::vector<std::string>{"update sub"}));
}

TEST_F(States, OpenThenCloseInOneStepStillOpens) {
  auto a = rt::make<Sub>("a");
  parent->openSubState(a);
  parent->closeSubState();
  parent->tryUpdate(0);
  EXPECT_EQ(parent->subState, a);

  // A close with no request pending: the open one closes, nothing replaces it.
  int closed = 0;
  a->closeCallback = [&] { ++closed; };
  parent->get_subStateClosed().add(PxTypedSignal<void(rt::Ref<PxSubState>)>::listener([&](rt::Ref<PxSubState> s) {
    EXPECT_EQ(s, a);
  }));
  a->close();
  parent->tryUpdate(0);
  EXPECT_EQ(parent->subState, nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(a->exists);  // destroySubStates
}

TEST_F(States, KeptSubstateIsNotCreatedTwice) {
  parent->destroySubStates = false;
  auto a = rt::make<Sub>("a");
  int opened = 0;
  a->openCallback = [&] { ++opened; };
  for (int round = 0; round < 2; ++round) {
    parent->openSubState(a);
    parent->tryUpdate(0);
    parent->closeSubState();
    parent->tryUpdate(0);
  }
  EXPECT_EQ(a->creates, 1);
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(a->exists);
}

TEST_F(States, CloseOfANonCurrentSubstateDoesNothing) {
  auto a = rt::make<Sub>("a"), b = rt::make<Sub>("b");
  parent->openSubState(a);
  parent->tryUpdate(0);
  b->_parentState = parent;
  b->close();
  EXPECT_FALSE(parent->_requestSubStateReset);
  rt::make<Sub>("orphan")->close();
}

TEST_F(States, DrawOrderFollowsPersistentDraw) {
  auto a = rt::make<Sub>("a");
  parent->openSubState(a);
  parent->tryUpdate(0);
  journal.clear();
  parent->draw();
  EXPECT_EQ(journal, (std::vector<std::string>{"draw parent", "draw a"}));
  parent->persistentDraw = false;
  journal.clear();
  parent->draw();
  EXPECT_EQ(journal, (std::vector<std::string>{"draw a"}));
}

TEST_F(States, OpeningResetsInputsUnlessPersistentUpdate) {
  auto input = rt::make<CountingInput>();
  PxG::inputs->add(input);
  parent->openSubState(rt::make<Sub>("a"));
  parent->tryUpdate(0);
  EXPECT_EQ(input->resets, 1);
  parent->persistentUpdate = true;
  parent->openSubState(rt::make<Sub>("b"));
  journal.clear();
  parent->tryUpdate(0);
  EXPECT_EQ(input->resets, 1);
  EXPECT_EQ(journal.front(), "update parent");  // keeps updating under its substate
  PxG::inputs->remove(input.get());
}

TEST_F(States, NestedSubstatesUpdateInsideOut) {
  auto outer = rt::make<Sub>("outer"), inner = rt::make<Sub>("inner");
  outer->persistentUpdate = true;
  parent->openSubState(outer);
  outer->openSubState(inner);
  parent->tryUpdate(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"update parent", "create outer", "update outer", "create inner",
                                               "update inner"}));
}

TEST_F(States, DestroyedStateRefusesReset) {
  auto a = rt::make<Sub>("a");
  parent->openSubState(a);
  parent->tryUpdate(0);
  parent->destroy();
  EXPECT_EQ(parent->subState, nullptr);
  EXPECT_FALSE(a->exists);
  EXPECT_THROW(parent->_constructor.createInstance(), rt::Exception);
}

TEST_F(States, BackgroundColours) {
  rt::Ref<PxCamera> cam = rt::make<PxCamera>(0, 0, 10, 10);
  PxG::cameras->list.push_back(cam);
  parent->set_bgColor(int32_t(0xFF112233));
  EXPECT_EQ(cam->bgColor, int32_t(0xFF112233));  // a plain state's colour is the cameras'
  auto sub = rt::make<Sub>("s");
  sub->set_bgColor(0x80FFFFFF);
  EXPECT_EQ(sub->get_bgColor(), 0x80FFFFFF);
  EXPECT_EQ(cam->bgColor, int32_t(0xFF112233));
  PxG::cameras->list.pop_back();
}

// A substate asked to open over itself, or over a state it is open over,
// would stand in its own way: the request is dropped and what is open stays.
// A ring made by writing `subState` by name is stepped and drawn once a frame.
TEST_F(States, ASubstateIsNeverOpenedOverItself) {
  auto outer = rt::make<Sub>("outer"), inner = rt::make<Sub>("inner");
  parent->openSubState(outer);
  parent->tryUpdate(0);
  outer->openSubState(inner);
  parent->tryUpdate(0);
  for (auto [at, over] : {std::pair{inner, inner}, std::pair{inner, outer}, std::pair{outer, outer}}) {
    SCOPED_TRACE(at->name + " over " + over->name);
    at->openSubState(over);
    journal.clear();
    parent->tryUpdate(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"update inner"}));
    EXPECT_EQ(outer->subState, inner);
    EXPECT_EQ(inner->subState, nullptr);
    EXPECT_TRUE(inner->exists);
  }

  outer->subState = nullptr;
  outer->subState = rt::Ref<PxSubState>(outer.get());  // by name
  journal.clear();
  parent->tryUpdate(0);
  parent->draw();
  EXPECT_EQ(journal, (std::vector<std::string>{"draw parent", "draw outer"}));
  outer->subState = nullptr;
}
