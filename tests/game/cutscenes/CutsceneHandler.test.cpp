// The cutscene runner: arming on its first frame, its steps in time order
// (ties in the order scheduled, every due step of a long frame at once), the
// end with its finish functions and the teardown of what it owns, and no
// progress while another state is current.
#include <gtest/gtest.h>

#include "game/cutscenes/PlayCutsceneFixture.h"
#include "pixie/PxSprite.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "source/backend/PlayHost.h"
#include "source/cutscenes/CutsceneHandler.h"
#include "source/objects/PlayStateLink.h"

using namespace cutscenes;
using game::CutsceneHandler;

namespace {

struct Runner : PlayCutscenes {
  void SetUp() override {
    PlayCutscenes::SetUp();
    if (IsSkipped()) return;
    play(songChart("Test Tune", "lanternrow"), false);
  }
  rt::Ref<CutsceneHandler> runner(double endTime) {
    auto r = rt::make<CutsceneHandler>();
    r->endTime = endTime;
    r->finishCallback = note("finish");
    r->finishCallback2 = note("finish2");
    r->onStart = note("start");
    return r;
  }
};

}  // namespace

TEST_F(Runner, StepsFireInTimeOrderAndTheEndTearsDown) {
  auto r = runner(1.0);
  EXPECT_TRUE(isMember(r));
  auto prop = rt::make<pixie::PxSprite>();
  ps().add(prop);
  r->push(prop);
  r->timer(0.5, note("b1"));
  r->timer(0.25, note("a"));
  r->timer(0.5, note("b2"));
  r->timer(1.0, rt::fn([prop](rt::Args) {  // due at the end: it fires after the teardown
    calls.push_back(prop->exists ? "end step, prop alive" : "end step, prop gone");
    return rt::Value();
  }));
  r->timer(1.5, note("never"));
  // Driven by hand: a frame's elapsed time is capped by the game loop.
  r->update(0.016);  // arms only
  EXPECT_TRUE(calls.empty());
  EXPECT_DOUBLE_EQ(r->cutsceneTime, 0);
  r->update(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
  r->update(0.6);  // one long frame: every due step, in order, ties as scheduled
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "a", "b1", "b2"}));
  r->update(0.3);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "a", "b1", "b2", "finish", "finish2", "end step, prop gone"}));
  EXPECT_FALSE(prop->exists);
  EXPECT_FALSE(isMember(prop));
  EXPECT_FALSE(isMember(r));
  EXPECT_FALSE(r->exists);
  frames(10, 100);
  EXPECT_EQ(count("never"), 0);
}

TEST_F(Runner, ZeroEndTimeStartsAndFinishesOnTheFirstRunningFrame) {
  auto r = runner(0);
  r->music = std::string("no-such-music");  // a missing track starts nothing and stops nothing
  frame();
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"finish", "finish2", "start"}));  // the start step after the teardown
}

TEST_F(Runner, NothingAdvancesWhileAnotherStateIsCurrentOrWithoutAPlayState) {
  auto r = runner(0.2);
  auto other = rt::make<pixie::PxState>();
  rt::Ref<pixie::PxState> playing = pixie::PxG::game->_state;
  pixie::PxG::game->_state = other;  // the play state is not the current state
  for (int i = 0; i < 5; ++i) r->update(0.1);
  EXPECT_DOUBLE_EQ(r->cutsceneTime, 0);
  EXPECT_TRUE(calls.empty());
  pixie::PxG::game->_state = playing;
  r->update(0.1);
  r->update(0.1);
  EXPECT_EQ(count("start"), 1);  // armed already by the updates under the other state
  EXPECT_DOUBLE_EQ(r->cutsceneTime, 0.2);

  // By name, as a stage script makes one; without a play state it is an error, not a crash.
  rt::Value made = rt::reflect::createInstance(CutsceneHandler::staticClass(), {});
  EXPECT_TRUE(isMember(rt::Ref<pixie::PxBasic>(made.objectAs<pixie::PxBasic>())));
  rt::Weak<game::PlayHost> keep = game::PlayHost::running();
  game::PlayHost::running() = nullptr;
  EXPECT_THROW(rt::make<CutsceneHandler>(), rt::Exception);
  game::PlayHost::running() = keep;
}
