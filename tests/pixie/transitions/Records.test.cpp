// Transitionable states, transition records and the effects without a
// frame loop: when a state plays, skips or ignores its transitions, how a
// record takes its direction and region, the fade's graphics and keys, the
// tile grid and its delays, and the effects' cameras and single finish.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSubState.h"
#include "pixie/addons/transition/PxTransitionSprite.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/addons/transition/Transition.h"
#include "pixie/addons/transition/TransitionCameraMode.h"
#include "pixie/addons/transition/TransitionFade.h"
#include "pixie/addons/transition/TransitionStatus.h"
#include "pixie/addons/transition/TransitionTiles.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/Exception.h"

using namespace pixie;
using S = TransitionStatus;

namespace {

class TransitionRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    PxG::width = 1280;
    PxG::height = 720;
    PxG::renderTile = true;
    PxG::renderBlit = false;
    PxGraphicCache::reset();
    savedCameras = PxG::cameras;
    PxG::cameras = rt::make<CameraFrontEnd>();
    PxG::cameras->add(rt::make<PxCamera>(0, 0, 1280, 720));
    if (!PxTimer::globalManager) PxTimer::globalManager = rt::make<PxTimerManager>();
    PxTween::get_globalManager();
    PxTransitionableState::defaultTransIn = PxTransitionableState::defaultTransOut = nullptr;
    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = false;
  }
  void TearDown() override {
    PxTransitionableState::defaultTransIn = PxTransitionableState::defaultTransOut = nullptr;
    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = false;
    PxG::cameras = savedCameras;
    PxGraphicCache::reset();
  }
  // Time passing on the tween and timer managers.
  static void pass(double seconds, int steps = 10) {
    for (int i = 0; i < steps; ++i) {
      PxTween::globalManager->update(seconds / steps);
      PxTimer::globalManager->update(seconds / steps);
    }
  }
  static rt::Ref<TransitionData> record(const char* type, double dx = 0, double dy = 0) {
    return rt::make<TransitionData>(std::string(type), int32_t(0xFF000000), 0.5, PxPoint(rt::make<PxBasePoint>(dx, dy)));
  }
  static std::function<void()> count(int& n) {
    return [&n] { ++n; };
  }
  rt::Ref<CameraFrontEnd> savedCameras;
};

TEST_F(TransitionRecords, AStateWithoutRecordsOpensAndLeavesAtOnce) {
  for (const char* type : {"", "none"}) {
    SCOPED_TRACE(type);
    auto state = *type ? rt::make<PxTransitionableState>(record(type), record(type)) : rt::make<PxTransitionableState>();
    EXPECT_FALSE(state->get_hasTransIn());
    EXPECT_FALSE(state->get_hasTransOut());
    state->create();
    EXPECT_FALSE(state->_requestedSubState);
    int left = 0;
    state->startOutro(count(left));
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(PxTransitionableState::skipNextTransIn || PxTransitionableState::skipNextTransOut);
    state->destroy();
  }
}

TEST_F(TransitionRecords, SkipFlagsAreTakenOnceByAStateThatHasTheTransition) {
  auto in = record("fade");
  PxTransitionableState::skipNextTransIn = true;
  auto state = rt::make<PxTransitionableState>(in, record("tiles"));
  auto other = rt::make<PxSubState>();
  state->openSubState(other);
  state->resetSubState();
  ASSERT_EQ(state->subState, other);
  state->create();  // skipped: nothing opens, and the open substate is closed
  EXPECT_FALSE(PxTransitionableState::skipNextTransIn);
  state->resetSubState();
  EXPECT_FALSE(state->subState);

  PxTransitionableState::skipNextTransOut = true;
  int left = 0;
  state->startOutro(count(left));
  EXPECT_EQ(left, 1);  // finished in the same call
  EXPECT_TRUE(state->transOutFinished);
  EXPECT_FALSE(PxTransitionableState::skipNextTransOut);
  EXPECT_TRUE(state->_requestedSubState);  // the covering transition stays open
  state->startOutro(count(left));          // a second request changes nothing
  EXPECT_EQ(left, 1);
  state->destroy();
  other->destroy();

  // The class-level defaults are the same records, not copies.
  PxTransitionableState::defaultTransIn = in;
  auto plain = rt::make<PxTransitionableState>();
  EXPECT_EQ(plain->transIn, in);
  plain->destroy();
}

TEST_F(TransitionRecords, ALeavingTransitionHoldsTheSwitchUntilItHasCovered) {
  auto state = rt::make<PxTransitionableState>(nullptr, record("fade"));
  int left = 0;
  state->startOutro(count(left));
  auto* trans = state->_requestedSubState ? state->_requestedSubState->as<Transition>() : nullptr;
  ASSERT_NE(trans, nullptr);
  EXPECT_EQ(left, 0);
  state->startOutro(count(left));
  pass(0.25);
  EXPECT_EQ(left, 0);
  pass(0.3);
  EXPECT_EQ(left, 1);  // once, for the first request only
  EXPECT_TRUE(state->transOutFinished);
  state->destroy();
}

TEST_F(TransitionRecords, RecordsClampTheirDirectionAndTakeTheGameSizeWhenMade) {
  PxPoint dir(rt::make<PxBasePoint>(2, -3));
  auto r = rt::make<TransitionData>(std::string("fade"), int32_t(0xFFFFFFFF), 1.0, dir);
  EXPECT_EQ(r->direction, dir);
  EXPECT_EQ(dir->x, 1);
  EXPECT_EQ(dir->y, -1);
  EXPECT_EQ(r->region->width, 1280);
  PxG::width = 640;
  EXPECT_EQ(r->region->width, 1280);
  EXPECT_EQ(TransitionCameraMode::indexOf(r->cameraMode.get()), TransitionCameraMode::TOP);
  EXPECT_THROW(rt::make<Transition>(record("none")), rt::Exception);
  auto odd = rt::make<Transition>(record("sparkles"));
  EXPECT_FALSE(odd->_effect);
  odd->destroy();
}

TEST_F(TransitionRecords, FadeGraphicsAreOnePixelThickAndSharedByKey) {
  EXPECT_EQ(TransitionFade::getBitmapKey(-1, 0, 0), "transition-1x0y0");
  EXPECT_NE(TransitionFade::getBitmapKey(-1, 0.5, 0), TransitionFade::getBitmapKey(-1, 1, 0));
  struct Case {
    double dx, dy;
    int32_t graphicW, graphicH;
    double spriteW, spriteH;
  } cases[] = {{0, 0, 1, 1, 1280, 720}, {1, 0, 2560, 1, 2560, 720}, {0, -1, 1, 1440, 1280, 1440},
               {1, 1, 3200, 720, 3200, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    auto fade = rt::make<TransitionFade>(record("fade", c.dx, c.dy));
    EXPECT_EQ(fade->back->graphic->width, c.graphicW);
    EXPECT_EQ(fade->back->graphic->height, c.graphicH);
    EXPECT_EQ(fade->back->get_width(), c.spriteW);
    EXPECT_EQ(fade->back->get_height(), c.spriteH);
    fade->destroy();
  }
  // The horizontal block: the solid half first, then its fading edge.
  auto right = rt::make<TransitionFade>(record("fade", 1, 0));
  prism::BitmapData& strip = *right->back->graphic->bitmap;
  EXPECT_EQ(strip.getPixel32(100, 0), 0xFF000000u);
  EXPECT_LT(strip.getPixel32(2500, 0) >> 24, 0x20u);
  auto again = rt::make<TransitionFade>(rt::make<TransitionData>(std::string("fade"), int32_t(0xFF000000), 0.5,
                                                                 PxPoint(rt::make<PxBasePoint>(1, 0)), rt::Value(),
                                                                 rt::make<PxRect>(0, 0, 100, 100)));
  EXPECT_EQ(again->back->graphic, right->back->graphic);  // one graphic, keeping the size it was made with
  rt::Ref<PxGraphic> gradient = TransitionFade::getGradient();
  EXPECT_TRUE(gradient->persist);
  EXPECT_FALSE(gradient->destroyOnNoUse);
  EXPECT_EQ(*gradient->key, TransitionFade::GRADIENT_PATH + ":1280x720");
  right->destroy();
  again->destroy();
}

TEST_F(TransitionRecords, FadesMoveFromOffScreenToCoveringAndBack) {
  struct Case {
    double dx, dy;
    const char* field;
    double coverFrom, coverTo;
  } cases[] = {{0, 0, "alpha", 0, 1}, {1, 0, "x", -2560, 0}, {-1, 0, "x", 1280, -1280},
               {0, 1, "y", -1440, 0}, {0, -1, "y", 720, -720}, {-1, 1, "x", 1280, 1280 - 3200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    for (bool covering : {true, false}) {
      auto fade = rt::make<TransitionFade>(record("fade", c.dx, c.dy));
      auto read = [&] {
        const std::string f = c.field;
        return f == "alpha" ? fade->back->alpha : f == "x" ? fade->back->x : fade->back->y;
      };
      int finished = 0;
      fade->finishCallback = count(finished);
      fade->start(covering ? S::IN : S::OUT);
      EXPECT_EQ(read(), covering ? c.coverFrom : c.coverTo);
      pass(0.6);
      EXPECT_DOUBLE_EQ(read(), covering ? c.coverTo : c.coverFrom);
      EXPECT_EQ(finished, 1);
      EXPECT_TRUE(fade->finished);
      fade->destroy();
    }
  }
}

TEST_F(TransitionRecords, DestroyingAnEffectBeforeItsFinishLeavesNothingToCall) {
  auto fade = rt::make<TransitionFade>(record("fade"));
  int finished = 0;
  fade->finishCallback = count(finished);
  fade->start(S::IN);
  PxTween::globalManager->update(0.6);  // the tween ends and starts the finish timer, which has not fired yet
  fade->destroy();
  pass(0.1);
  EXPECT_EQ(finished, 0);
  auto trans = rt::make<Transition>(record("fade"));
  trans->set_finishCallback(count(finished));
  trans->start(S::IN);
  trans->destroy();
  EXPECT_FALSE(trans->_effect);
  pass(1.0);
  EXPECT_EQ(finished, 0);
}

TEST_F(TransitionRecords, AnEffectLetGoOfBeforeItsFinishStillFinishesOnce) {
  // Its finish timer ran on the freed effect (one a script made, started
  // and dropped) and wrote into freed memory.
  int finished = 0;
  {
    auto fade = rt::make<TransitionFade>(record("fade"));
    fade->finishCallback = count(finished);
    fade->delayThenFinish();
  }
  pass(1.0);
  EXPECT_EQ(finished, 1);
  // Let go of while its tween runs: the tween's end reads no freed effect.
  {
    auto fade = rt::make<TransitionFade>(record("fade"));
    fade->start(S::IN);
  }
  pass(1.0);
}

// A fade of no time (a script's "switch at once") or of a duration that is
// no number never finished: its tween of nothing never ran, and the state
// it covered never switched.
TEST_F(TransitionRecords, AFadeOfNoTimeFinishesAtOnce) {
  for (double duration : {0.0, std::nan(""), -1.0}) {
    SCOPED_TRACE(duration);
    auto r = record("fade");
    r->duration = duration;
    auto fade = rt::make<TransitionFade>(r);
    int finished = 0;
    fade->finishCallback = count(finished);
    fade->start(S::IN);
    pass(0.1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(fade->back->alpha, 1);  // covering
    fade->destroy();
  }
}

// A region a script gave of no number or of billions of pixels: the fade is
// made and finishes, its strip within what a bitmap holds (the doubled side
// overflowed the integer).
TEST_F(TransitionRecords, AFadeOverARegionOfOddSidesIsMadeAndFinishes) {
  for (double side : {std::nan(""), 2e9, -5.0, HUGE_VAL}) {
    SCOPED_TRACE(side);
    auto r = record("fade", 0, 1);
    r->region = rt::make<PxRect>(0, 0, side, side);
    auto fade = rt::make<TransitionFade>(r);
    ASSERT_TRUE(fade->back);
    EXPECT_LE(fade->back->frameHeight, 16384);
    int finished = 0;
    fade->finishCallback = count(finished);
    fade->start(S::IN);
    pass(0.6);
    EXPECT_EQ(finished, 1);
    fade->destroy();
  }
}

TEST_F(TransitionRecords, EffectCamerasFollowTheCameraMode) {
  auto top = PxG::cameras->list.back();
  auto topFade = rt::make<TransitionFade>(record("fade"));
  topFade->start(S::IN);
  PxG::cameras->add(rt::make<PxCamera>(0, 0, 10, 10));  // added later: not the effect's
  ASSERT_TRUE(topFade->back->get_cameras());
  EXPECT_EQ(topFade->back->get_cameras()->items.at(0).objectAs<PxCamera>(), top.get());

  auto r = record("fade");
  r->cameraMode = TransitionCameraMode::byIndex(TransitionCameraMode::NEW);
  auto own = rt::make<TransitionFade>(r);
  own->start(S::IN);
  ASSERT_TRUE(own->_customCamera);
  rt::Ref<PxCamera> cam = own->_customCamera;
  EXPECT_EQ(PxG::cameras->list.back(), cam);
  EXPECT_EQ(cam->width, 1280);
  EXPECT_EQ(cam->bgColor, 0);
  own->destroy();
  EXPECT_NE(PxG::cameras->list.back(), cam);
  EXPECT_FALSE(cam->exists);  // destroyed with the effect
  topFade->destroy();
}

TEST_F(TransitionRecords, TilesCoverTheRegionAndStartAlongTheDirection) {
  auto r = record("tiles", -1, 0);
  r->duration = 2;
  auto tiles = rt::make<TransitionTiles>(r);
  ASSERT_TRUE(r->tileData.isRecord());  // the default sheet was written into the record
  const std::vector<rt::Ref<PxBasic>>& t = tiles->_grpSprites->get_members();
  ASSERT_EQ(t.size(), 40u * 23u);
  auto* first = t[0]->as<PxTransitionSprite>();
  EXPECT_EQ(first->x, 1248);  // leftwards from the right end
  EXPECT_EQ(first->_delay, 0);
  EXPECT_DOUBLE_EQ(t[1]->as<PxTransitionSprite>()->_delay, 2.0 / 40);
  EXPECT_EQ(t[1]->as<PxTransitionSprite>()->x, 1216);
  EXPECT_EQ(t[40]->as<PxTransitionSprite>()->_delay, 0);  // every row together
  EXPECT_EQ(first->status, S::FULL);
  EXPECT_EQ(first->get_numFrames(), 17);
  EXPECT_TRUE(first->graphic->persist);
  EXPECT_EQ(first->graphic, t[5]->as<PxSprite>()->graphic);  // one sheet for all
  tiles->destroy();

  auto centre = rt::make<TransitionTiles>(record("tiles"));
  EXPECT_TRUE(centre->_isCenter);
  int finished = 0;
  centre->finishCallback = count(finished);
  centre->start(S::OUT);
  const std::vector<rt::Ref<PxBasic>>& c = centre->_grpSprites->get_members();
  for (auto& m : c) EXPECT_EQ(m->as<PxTransitionSprite>()->_delay, 0);
  c[3]->as<PxTransitionSprite>()->status = S::UNSET;  // an unset tile does not hold the end up
  for (int i = 0; i < 30; ++i) {
    centre->update(0.025);
    PxTimer::globalManager->update(0.025);
  }
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(c[0]->as<PxTransitionSprite>()->status, S::EMPTY);
  centre->destroy();
}

// A tile sheet that is missing (a mod's image misnamed): its tiles had no
// animation to end, so the transition never finished and the state it
// covered never switched.
TEST_F(TransitionRecords, TilesWithoutTheirSheetStillFinish) {
  for (int32_t status : {S::OUT, S::IN}) {
    SCOPED_TRACE(status);
    auto sheet = rt::make<rt::Record>();
    sheet->set("asset", rt::Value("images/no/such/tile.png"));
    sheet->set("width", rt::Value(32));
    sheet->set("height", rt::Value(32));
    auto r = rt::make<TransitionData>(std::string("tiles"), int32_t(0xFF000000), 0.5,
                                      PxPoint(rt::make<PxBasePoint>(1, 0)), rt::Value(sheet),
                                      rt::make<PxRect>(0, 0, 128, 64));
    auto tiles = rt::make<TransitionTiles>(r);
    int finished = 0;
    tiles->finishCallback = count(finished);
    tiles->start(status);
    for (int i = 0; i < 40; ++i) {
      tiles->update(0.025);
      PxTimer::globalManager->update(0.025);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tiles->_grpSprites->get_members().at(0)->as<PxTransitionSprite>()->status,
              status == S::OUT ? S::EMPTY : S::FULL);
    tiles->destroy();
  }
}

// Tiles of a duration that is no number had delays no count reaches: the
// transition never finished.
TEST_F(TransitionRecords, TilesOfADurationThatIsNoNumberStartTogether) {
  auto r = record("tiles", 1, 1);
  r->duration = std::nan("");
  auto tiles = rt::make<TransitionTiles>(r);
  int finished = 0;
  tiles->finishCallback = count(finished);
  tiles->start(S::OUT);
  for (auto& m : tiles->_grpSprites->get_members()) EXPECT_EQ(m->as<PxTransitionSprite>()->_delay, 0);
  for (int i = 0; i < 30; ++i) {
    tiles->update(0.025);
    PxTimer::globalManager->update(0.025);
  }
  EXPECT_EQ(finished, 1);
  tiles->destroy();
}

// Tiles of one pixel over a region a script made a million pixels a side:
// a sprite a tile took the game's memory; sizes past an int's wrapped.
TEST_F(TransitionRecords, ARegionOfMoreTilesThanABoundMakesTheBoundsWorth) {
  struct Case {
    const char* name;
    double regionSide, tileSide;
    size_t tiles;
  } cases[] = {
      {"tiny tiles", 1e6, 1, size_t(TransitionTiles::kMaxTiles)},
      {"a region past an int", 1e12, 32, size_t(TransitionTiles::kMaxTiles)},
      {"a tile past any region", 100, 1e300, 1},
      {"no region", std::nan(""), 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheet = rt::make<rt::Record>();
    sheet->set("asset", rt::Value());
    sheet->set("width", rt::Value(c.tileSide));
    sheet->set("height", rt::Value(c.tileSide));
    auto r = rt::make<TransitionData>(std::string("tiles"), int32_t(0xFF000000), 0.5,
                                      PxPoint(rt::make<PxBasePoint>(-1, -1)), rt::Value(sheet),
                                      rt::make<PxRect>(0, 0, c.regionSide, c.regionSide));
    auto tiles = rt::make<TransitionTiles>(r);
    EXPECT_EQ(tiles->_grpSprites->get_members().size(), c.tiles);
    tiles->destroy();
  }
}

}  // namespace
