// The playback controller: frame timing, loop modes, direction, named
// animations and their frame rates, the stage instance and the safety
// limits on broken rates.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/sprite/SpriteTestSupport.h"
#include "pxanimate/ExportKit.h"
#include "pxanimate/PxAnimate.h"
#include "pxanimate/data/Loop.h"
#include "runtime/json/Json.h"

using namespace pxanimate;
using namespace pxatest;

namespace {
// A layer of `n` one-frame key frames, each showing one piece.
std::string steps(const std::string& name, int n, const std::string& label = "") {
  std::vector<std::string> frames;
  for (int i = 0; i < n; ++i)
    frames.push_back(frame(i, 1, {asi("p")}, i == 2 && !label.empty() ? ",\"N\":\"" + label + "\"" : ""));
  return layer(name, frames);
}

class Playback : public pxtest::SpriteTest {
 protected:
  rt::Ref<PxAnimate> sprite;
  PxAnim* anim = nullptr;
  int completes = 0;

  // Main symbol of `mainFrames` frames; library symbols "lib/five" (5),
  // "lib/ten" (10), "lib/three" (3) and "lib/threeb" (3).
  void load(int mainFrames = 4, double rate = 24, const std::string& stageExtra = "-") {
    std::string doc = animation({steps("main", mainFrames, "mark")},
                                {symbolData("lib/five", {steps("a", 5)}), symbolData("lib/ten", {steps("a", 10)}),
                                 symbolData("lib/three", {steps("a", 3)}), symbolData("lib/threeb", {steps("a", 3)})},
                                rate, stageExtra);
    sprite = rt::make<PxAnimate>();
    anim = sprite->anim.get();
    anim->_loadAtlas(rt::Json::parse(doc));
    anim->onComplete = rt::fn([this](rt::Args) {
      ++completes;
      return rt::Value();
    });
  }
  void TearDown() override {
    if (sprite) sprite->destroy();
    pxtest::SpriteTest::TearDown();
  }
};
}  // namespace

TEST_F(Playback, FrameTimingAt24FramesPerSecond) {
  load(40);
  anim->play();
  std::vector<int> stepsAt;
  for (int u = 1; u <= 10; ++u) {
    const int before = anim->get_curFrame();
    anim->update(1.0 / 60);
    if (anim->get_curFrame() != before) stepsAt.push_back(u);
  }
  EXPECT_EQ(stepsAt, (std::vector<int>{3, 5, 8, 10}));
  anim->play("", true);
  anim->update(0.5);
  EXPECT_EQ(anim->get_curFrame(), 11);
  EXPECT_NEAR(anim->_tick, 0.5 - 11.0 / 24, 1e-9);
  anim->_tick = 0;
  anim->update(anim->frameDelay);  // exactly one delay does not step
  EXPECT_EQ(anim->get_curFrame(), 11);
}

TEST_F(Playback, PlayOnceStopsOnItsLastFrameAndRestartsWhenPlayedAgain) {
  load();
  anim->addBySymbol("once", "lib/five", 0, false);
  anim->play("once");
  for (int i = 0; i < 20; ++i) anim->update(0.05);
  EXPECT_EQ(anim->get_curFrame(), 4);
  EXPECT_TRUE(anim->get_finished());
  EXPECT_FALSE(anim->isPlaying);
  EXPECT_EQ(completes, 1);
  anim->play("once", false, false, 1);  // a finished animation counts as forced
  EXPECT_EQ(anim->get_curFrame(), 1);
  EXPECT_TRUE(anim->isPlaying);
}

TEST_F(Playback, LoopWrapsAndCompletesWhileOnItsLastFrame) {
  load();
  anim->addBySymbol("loop", "lib/three\\");
  anim->play("loop");
  EXPECT_EQ(anim->get_curSymbol()->name, "three");
  anim->set_curFrame(2);
  anim->update(0.001);
  EXPECT_EQ(completes, 1);
  anim->update(0.001);
  EXPECT_EQ(completes, 2);
  anim->update(anim->frameDelay);
  EXPECT_EQ(anim->get_curFrame(), 0);
}

TEST_F(Playback, PlayingTheSameAnimationKeepsItsFrameUnlessForced) {
  load();
  anim->addBySymbol("ten", "lib/ten");
  anim->play("ten");
  anim->update(0.2);
  const int at = anim->get_curFrame();
  ASSERT_GT(at, 0);
  anim->play("ten");
  EXPECT_EQ(anim->get_curFrame(), at);
  anim->play("ten", true, false, 2);
  EXPECT_EQ(anim->get_curFrame(), 2);
}

TEST_F(Playback, ReversedPlayback) {
  load();
  anim->addBySymbol("back", "lib/ten", 0, false);
  anim->play("back", false, true, 0);  // 0 − 10 clamps to 0: already finished
  EXPECT_EQ(anim->get_curFrame(), 0);
  anim->update(0.5);
  EXPECT_EQ(anim->get_curFrame(), 0);
  EXPECT_EQ(completes, 0);

  anim->addBySymbol("spin", "lib/ten");
  anim->play("spin", true, true, 0);
  EXPECT_EQ(anim->get_curFrame(), 0);
  anim->update(0.001);
  EXPECT_EQ(completes, 1);
  anim->update(anim->frameDelay);
  EXPECT_EQ(anim->get_curFrame(), 9);  // a reversed loop wraps to its last frame
  anim->update(anim->frameDelay * 2);
  EXPECT_EQ(anim->get_curFrame(), 7);
}

TEST_F(Playback, NamedAnimationsFromSymbolsAndIndices) {
  load();
  clearLog();
  anim->addBySymbolIndices("picks", "lib/ten", {3, 3, 4}, 12);
  PxSymbol* picks = rt::ValueTraits<rt::Ref<PxSymbol>>::from(anim->symbolDictionary->get(rt::Value("picks"))).get();
  ASSERT_NE(picks, nullptr);
  EXPECT_EQ(picks->get_length(), 3);
  std::vector<int32_t> shown;
  for (int f = 0; f < 3; ++f) shown.push_back(picks->getElement(0, f)->symbol->firstFrame);
  EXPECT_EQ(shown, (std::vector<int32_t>{3, 3, 4}));
  // A long list: one key frame a frame, each in its own place in the layer.
  std::vector<int32_t> many(300);
  for (size_t i = 0; i < many.size(); ++i) many[i] = int32_t(i % 10);
  anim->addBySymbolIndices("many", "lib/ten", many, 12);
  PxSymbol* manySymbol = rt::ValueTraits<rt::Ref<PxSymbol>>::from(anim->symbolDictionary->get(rt::Value("many"))).get();
  ASSERT_NE(manySymbol, nullptr);
  EXPECT_EQ(manySymbol->get_length(), 300);
  const PxLayer& layer = *manySymbol->timeline->_layers.at(0);
  ASSERT_EQ(layer._keyframes.size(), many.size());
  for (size_t i = 0; i < many.size(); ++i) {
    const PxKeyFrame& k = *layer._keyframes[i];
    ASSERT_EQ(std::make_tuple(k.index, k.duration, k._parent.get()), std::make_tuple(int32_t(i), 1, &layer)) << i;
    ASSERT_EQ(manySymbol->getElement(0, int32_t(i))->symbol->firstFrame, many[i]) << i;
  }
  anim->addBySymbolIndices("lost", "lib/nothing", {0});
  EXPECT_TRUE(logged("lib/nothing does not exist as a symbol! maybe you misspelled it?"));
  EXPECT_TRUE(anim->getByName("lost").isNull());
  anim->addBySymbol("none", "zzz");
  EXPECT_TRUE(logged("No symbol was found with the name zzz!"));
  // The entry's rate replaces the controller's; 0 means the export's.
  anim->play("picks");
  EXPECT_EQ(anim->framerate, 12);
  anim->addBySymbol("five", "lib/five");
  anim->play("five");
  EXPECT_EQ(anim->framerate, 24);
  anim->play("missing");
  EXPECT_TRUE(logged("There's no animation called missing!"));
  EXPECT_EQ(anim->lastPlayedAnim, "missing");
  anim->play("test");  // the animation's own name: the stage instance
  EXPECT_EQ(anim->curInstance, anim->stageInstance);
  anim->play("lib/ten");  // a symbol by name, played through the current instance
  EXPECT_EQ(anim->curInstance, anim->stageInstance);
  EXPECT_EQ(anim->get_length(), 10);
  anim->stop();
  EXPECT_FALSE(anim->isPlaying);
  EXPECT_EQ(anim->get_curFrame(), 0);
}

TEST_F(Playback, MovieClipsHoldFrameZeroUnlessRenderedAsSwf) {
  load(6, 24, "");  // a stage instance of type movie clip
  EXPECT_EQ(anim->get_symbolType(), SymbolT::MovieClip);
  anim->play();
  anim->update(0.2);
  EXPECT_EQ(anim->get_curFrame(), 0);
  anim->swfRender = true;
  anim->update(0.2);
  EXPECT_GT(anim->get_curFrame(), 0);
}

TEST_F(Playback, ARateOfZeroNeverStepsButTheEndTestRuns) {
  load(4, 0);  // an export rate of 0
  EXPECT_EQ(anim->framerate, 0);
  EXPECT_TRUE(std::isinf(anim->frameDelay));
  anim->play();
  anim->update(5);
  EXPECT_EQ(anim->get_curFrame(), 0);
  EXPECT_EQ(completes, 0);
  anim->set_curFrame(3);  // on the last frame: each update ends the lap
  anim->update(0.5);
  anim->update(0.5);
  EXPECT_EQ(anim->get_curFrame(), 3);
  EXPECT_EQ(completes, 2);
  // An entry of rate 0 takes the export's, which is 0 too.
  anim->addBySymbol("five", "lib/five");
  anim->play("five", true);
  EXPECT_EQ(anim->framerate, 0);
}

TEST_F(Playback, ALoopingFrameKeepsItsSign) {
  load();
  anim->addBySymbol("ten", "lib/ten");
  anim->play("ten");
  struct Case {
    int32_t set, shown;
  } cases[] = {{-3, -3}, {-1, -1}, {-13, -3}, {13, 3}, {10, 0}, {-10, 0}};
  for (const Case& c : cases) EXPECT_EQ(anim->set_curFrame(c.set), c.shown) << c.set;
  EXPECT_EQ(Loops::apply(Loop::Loop, -3, 10), -3);
  // Stepping forward from a negative frame counts up to frame 0.
  anim->set_curFrame(-2);
  anim->update(anim->frameDelay * 1.5);
  EXPECT_EQ(anim->get_curFrame(), -1);
  anim->update(anim->frameDelay);
  EXPECT_EQ(anim->get_curFrame(), 0);
}

TEST_F(Playback, BrokenRatesNeverStall) {
  load(4, 0);
  for (double broken : {-5.0, std::nan("")}) {  // either would step without end
    anim->set_framerate(broken);
    EXPECT_EQ(anim->framerate, PxAnim::kFallbackFrameRate) << broken;
  }
  anim->set_framerate(-0.0);  // a rate of 0: never steps, not a delay of minus infinity
  EXPECT_GT(anim->frameDelay, 0);
  EXPECT_TRUE(std::isinf(anim->frameDelay));
  anim->set_framerate(1e9);
  anim->play();
  anim->update(0.1);  // 10^8 frames due: a bounded number is taken
  EXPECT_LT(anim->_tick, anim->frameDelay * 2);
  anim->update(std::nan(""));
  EXPECT_TRUE(anim->isPlaying);
}

TEST_F(Playback, LabelsInstancesAndTheStageInstance) {
  load(6, 24, ",\"TRP\":{\"x\":7,\"y\":9}");
  EXPECT_EQ(sprite->origin->x, 7);
  EXPECT_EQ(sprite->origin->y, 9);
  anim->goToFrameLabel("mark");
  EXPECT_EQ(anim->get_curFrame(), 0);  // a movie clip stays on its first frame
  anim->swfRender = true;
  anim->goToFrameLabel("mark");
  EXPECT_EQ(anim->get_curFrame(), 2);
  EXPECT_TRUE(anim->isPlaying);
  clearLog();
  EXPECT_EQ(anim->getByInstance("nobody"), nullptr);
  EXPECT_TRUE(logged("This instance doesn't exist!"));
  EXPECT_TRUE(PxAnim::startsWith("lib/arm2", "lib/arm"));
  EXPECT_FALSE(PxAnim::startsWith("lib/arm2", "lib/arm\\"));
  EXPECT_TRUE(PxAnim::startsWith("lib/arm", "lib/arm\\"));
}

// A script may keep the controller and go on with it after its destroy: it
// then stores animations in a new table (it wrote into the table destroy let
// go and took the game down).
TEST_F(Playback, AControllerGivenAnimationsAfterItsDestroy) {
  load();
  rt::Ref<PxAnim> kept = sprite->anim;
  kept->destroy();
  kept->addByCustomTimeline("custom", rt::make<PxTimeline>());
  EXPECT_FALSE(kept->getByName("custom").isNull());
  kept->_loadAtlas(rt::Json::parse(animation({steps("main", 3)}, {symbolData("lib/five", {steps("a", 5)})})));
  kept->addBySymbol("five", "lib/five");
  kept->addBySymbolIndices("some", "lib/five", {1, 2});
  kept->play("some", true);
  EXPECT_EQ(kept->get_length(), 2);
}
