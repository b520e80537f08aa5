// Stages built in code: joining the screen that runs, the forwarding of the
// frame and the beat hooks, the scenery placed in the host's member list, and
// the host's members read through what the host lends (a host without them
// reads null).
#include <gtest/gtest.h>

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "game/screens/ScreenFixture.h"
#include "source/backend/BaseStage.h"
#include "source/backend/StageHost.h"

using namespace screens;
using game::BaseStage;
using pixie::PxG;

namespace {

// A host with a partner group and a camera zoom, as the calibration screen
// has some of the play state's members and not others.
class Host : public RecordingState, public game::StageHost {
  RT_CLASS(Host, RecordingState)
 public:
  Host() {
    gfGroup = rt::make<pixie::PxTypedSpriteGroup>();
    add(gfGroup);
  }
  rt::Ref<pixie::PxTypedSpriteGroup> gfGroup;
  double defaultCamZoom = 0.9;
  Members stageMembers() override { return {.defaultCamZoom = &defaultCamZoom, .gfGroup = gfGroup.get()}; }
};

// A screen with the same members by name that lends its stages none.
class Lender : public RecordingState {
  RT_CLASS(Lender, RecordingState)
 public:
  rt::Ref<pixie::PxTypedSpriteGroup> gfGroup = rt::make<pixie::PxTypedSpriteGroup>();
  double defaultCamZoom = 0.9;
};

class Lantern : public BaseStage {
 public:
  int made = 0;
  std::string seenAtCreate;
  void create() override {
    ++made;
    seenAtCreate = game ? "hosted" : "none";
    auto back = rt::make<pixie::PxSprite>();
    add(back);
  }
  void stepHit() override { journal.push_back("stage step " + std::to_string(curStep)); }
  void beatHit() override { journal.push_back("stage beat " + std::to_string(curBeat)); }
  void sectionHit() override { journal.push_back("stage section " + std::to_string(curSection)); }
  void update(double) override { journal.push_back("stage update"); }
};

struct StageHosts : Screens {
  Host* host() { return static_cast<Host*>(state()); }
  void startHost() {
    pixie::PxTransitionableState::skipNextTransOut = true;
    start([] { return rt::Ref<pixie::PxState>(rt::make<Host>()); });
  }
};

}  // namespace

RT_REFLECT(Host, "tests.StageHost") { c.constructor<>(); }

RT_REFLECT(Lender, "tests.StageLender") {
  c.field("gfGroup", &Lender::gfGroup).field("defaultCamZoom", &Lender::defaultCamZoom).constructor<>();
}

TEST_F(StageHosts, AStageJoinsTheRunningScreenAndHearsItsBeats) {
  startHost();
  auto stage = BaseStage::make<Lantern>();
  EXPECT_EQ(stage->made, 1);
  EXPECT_EQ(stage->seenAtCreate, "hosted");
  EXPECT_FALSE(stage->onPlayState);
  ASSERT_EQ(host()->stageCount(), 1u);
  EXPECT_EQ(host()->stageAt(0), stage.get());
  EXPECT_EQ(host()->members.size(), 2u);  // the partner group, then the scenery

  song = chart({4, 4});
  journal.clear();
  atStep(16);
  host()->update(1.0 / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"state step 16", "stage step 16", "state beat 4", "stage beat 4",
                                               "state section 1", "stage section 1", "stage update"}));
  EXPECT_EQ(stage->curDecStep, 16);

  stage->active = false;  // a muted stage hears nothing and keeps its counters
  journal.clear();
  atStep(20);
  host()->update(1.0 / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"state step 20", "state beat 5"}));
  EXPECT_EQ(stage->curStep, 16);
}

TEST_F(StageHosts, MembersOfTheHost) {
  startHost();
  auto stage = BaseStage::make<Lantern>();
  EXPECT_DOUBLE_EQ(stage->get_defaultCamZoom(), 0.9);
  EXPECT_DOUBLE_EQ(stage->set_defaultCamZoom(1.05), 1.05);
  EXPECT_DOUBLE_EQ(host()->defaultCamZoom, 1.05);  // the stage keeps no copy
  EXPECT_EQ(stage->get_gfGroup().get(), host()->gfGroup.get());
  EXPECT_FALSE(stage->get_dadGroup());  // the host has none
  EXPECT_TRUE(stage->get_dad().isNull());
  EXPECT_FALSE(stage->get_camGame());
  EXPECT_FALSE(stage->get_paused());
  EXPECT_EQ(stage->get_songName(), "");
  EXPECT_FALSE(stage->get_isStoryMode());
  EXPECT_THROW(stage->set_inCutscene(true), rt::Exception);  // writing a member the host lacks
  // Off the play state the play-state calls do nothing.
  EXPECT_FALSE(stage->startCountdown());
  EXPECT_FALSE(stage->endSong());
  stage->moveCamera(true);
  stage->setStartCallback(rt::fn([](rt::Args) { return rt::Value(); }));
  EXPECT_THROW(stage->setDefaultGF("gf-pixel"), rt::Exception);  // no chart in play
  // By name, as scripts reach them.
  EXPECT_DOUBLE_EQ(rt::reflect::getProperty(rt::Value(stage), "defaultCamZoom").toFloat(), 1.05);
  EXPECT_TRUE(rt::reflect::getProperty(rt::Value(stage), "camHUD").isNull());
}

TEST_F(StageHosts, AHostThatLendsNothingReadsEmpty) {
  pixie::PxTransitionableState::skipNextTransOut = true;
  start([] { return rt::Ref<pixie::PxState>(rt::make<Lender>()); });
  auto stage = BaseStage::make<Lantern>();
  ASSERT_TRUE(stage->game);
  // Its fields of the same names are not reached by name behind its back.
  EXPECT_FALSE(stage->get_gfGroup());
  EXPECT_DOUBLE_EQ(stage->get_defaultCamZoom(), 0);
  EXPECT_THROW(stage->set_defaultCamZoom(2), rt::Exception);
  EXPECT_THROW(stage->set_canPause(false), rt::Exception);
  // The member list is every screen's own.
  stage->addBehindGF(rt::make<pixie::PxSprite>());
  EXPECT_EQ(stage->get_members().asArray()->items.size(), state()->members.size());
}

TEST_F(StageHosts, SceneryGoesBehindTheCharacterGroups) {
  startHost();
  auto stage = BaseStage::make<Lantern>();
  auto lamp = rt::make<pixie::PxSprite>();
  stage->addBehindGF(lamp);
  EXPECT_EQ(host()->members[0].get(), lamp.get());  // took the group's place
  EXPECT_EQ(host()->members[1].get(), host()->gfGroup.get());
  auto pole = rt::make<pixie::PxSprite>();
  stage->addBehindBF(pole);  // no such group: index -1 goes on to insert
  EXPECT_EQ(host()->members[0].get(), pole.get());
  stage->remove(pole);
  EXPECT_EQ(host()->members[0].get() == pole.get(), false);
}

TEST_F(StageHosts, TheNextScreenLetsTheOldHostAndItsStagesGo) {
  startHost();
  rt::Ref<Host> old(host());
  auto stage = BaseStage::make<Lantern>();
  pixie::PxTransitionableState::skipNextTransIn = true;
  pixie::PxTransitionableState::skipNextTransOut = true;
  game::MusicBeatState::switchState(rt::make<Host>());
  for (int i = 0; i < 3 && host() == old.get(); ++i) frame();
  ASSERT_NE(host(), old.get());
  // Only the test's own handles are left: the stage no longer holds its host.
  EXPECT_EQ(old->refCount(), 1);
  EXPECT_EQ(stage->refCount(), 1);
  EXPECT_EQ(old->stageCount(), 0u);
  // The destroyed stage still reads safely, as a stage without a host.
  EXPECT_FALSE(stage->exists);
  EXPECT_FALSE(stage->game);
  EXPECT_DOUBLE_EQ(stage->get_defaultCamZoom(), 0);
  EXPECT_FALSE(stage->get_gfGroup());
}

TEST_F(StageHosts, WithoutAScreenAStageStaysInert) {
  PxG::log->clear();
  auto stage = BaseStage::make<Lantern>();  // no game, no state
  EXPECT_FALSE(stage->exists);
  EXPECT_EQ(stage->made, 0);
  EXPECT_TRUE(PxG::log->contains("Invalid state for the stage added!"));
}

TEST_F(StageHosts, AScreenThatIsNotBeatAwareCannotHostStages) {
  start([] { return rt::make<pixie::PxState>(); });
  EXPECT_THROW(BaseStage::make<Lantern>(), rt::Exception);
}
