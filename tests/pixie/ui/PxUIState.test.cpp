// The widget kit's state: widget events reach the current state's getEvent,
// and only a UI state takes them; it is a transitionable state underneath.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/ui/PxUIState.h"
#include "prism/Lib.h"
#include "runtime/Reflect.h"
#include "support/TestGame.h"

using namespace pixie;

namespace {

class Listening : public PxUIState {
 public:
  std::vector<std::string> heard;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params) override {
    // Absent parts leave no marker, so one string shows what arrived: data 3 with a sender and
    // params gives "click_button:3:sender:params", while null data alone gives
    // "change_numeric_stepper:null".
    heard.push_back(id + ":" + data.toString() + (sender ? ":sender" : "") + (params ? ":params" : ""));
  }
};

struct UIState : ::testing::Test {
  // The game gets this by address, so it is a fixture member that outlives start().
  int32_t clock = 0;
  rt::Ref<PxGame> game;
  // Runs even when an ASSERT leaves the test early, so the game is stopped in that case too.
  void TearDown() override { pxtest::stopTestGame(game); }
  // Called by each test instead of SetUp, because the tests differ in the state the game opens
  // with.
  void start(InitialState first) {
    keel::WindowAttributes a;
    a.width = 64;
    a.height = 64;
    a.hidden = true;
    prism::Lib::init(a);
    game = pxtest::startTestGame(64, 64, std::move(first), &clock);
  }
};

}  // namespace

TEST_F(UIState, WidgetEventsReachTheCurrentUIState) {
  start(InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<Listening>()); }));
  // A borrowed pointer: the game's reference keeps the state alive.
  auto* screen = dynamic_cast<Listening*>(game->_state.get());
  ASSERT_NE(screen, nullptr);
  auto button = rt::make<PxSprite>();
  auto params = rt::make<rt::Array>();
  EXPECT_TRUE(PxUIState::sendEvent("click_button", button, rt::Value(3), params));
  EXPECT_TRUE(PxUIState::sendEvent("change_numeric_stepper", nullptr));
  EXPECT_EQ(screen->heard, (std::vector<std::string>{"click_button:3:sender:params", "change_numeric_stepper:null"}));
  // By name, as scripts send them.
  rt::Value cls(static_cast<rt::Object*>(&PxUIState::staticClass()));
  // Id, null sender, data; params are omitted. The missing ":sender" in the result shows that the
  // null value arrives as a null reference.
  rt::Value args[] = {rt::Value("check_box"), rt::Value(), rt::Value(true)};
  EXPECT_TRUE(rt::reflect::callMethod(cls, "sendEvent", rt::Args(args, 3)).toBool());
  EXPECT_EQ(screen->heard.back(), "check_box:true");
  // No transition records: it opens and leaves at once, like any state.
  EXPECT_FALSE(screen->get_hasTransIn() || screen->get_hasTransOut());
  bool left = false;
  // No frame runs before the check, so the callback must have run inside this call.
  screen->startOutro([&] { left = true; });
  EXPECT_TRUE(left);
}

TEST_F(UIState, AStateOfAnotherKindTakesNoEvents) {
  start(InitialState::fromMaker([] { return rt::make<PxState>(); }));
  EXPECT_FALSE(PxUIState::sendEvent("click_button", nullptr));
}
