// Animation records and the controller: building by indices and names,
// playback timing, loops, reversal, callbacks and the pre-rotated record.
#include <limits>
#include <string>
#include <vector>

#include "../sprite/SpriteTestSupport.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"

using namespace pixie;

namespace {

rt::Ref<rt::Array> ints(std::initializer_list<int> v) {
  auto a = rt::make<rt::Array>();
  for (int i : v) a->push(rt::Value(i));
  return a;
}

class Anim : public pxtest::SpriteTest {
 protected:
  // A strip of `n` 8 × 8 frames.
  rt::Ref<PxSprite> strip(int n) {
    auto s = rt::make<PxSprite>();
    s->loadGraphic(rt::Value(rt::make<prism::BitmapData>(8 * n, 8, true, 0xFFFFFFFF)), true, 8, 8);
    return s;
  }
  // Named frames over one bitmap, in the given order.
  rt::Ref<PxSprite> named(const std::vector<std::string>& names) {
    auto s = rt::make<PxSprite>();
    s->loadGraphic(rt::Value(rt::make<prism::BitmapData>(8 * int(names.size()), 8, true, 0xFFFFFFFF)), true, 8, 8);
    for (size_t i = 0; i < names.size(); ++i) {
      s->frames->frames[i]->name = names[i];
      s->frames->framesByName[names[i]] = s->frames->frames[i];
    }
    return s;
  }
  std::vector<int> positions;
  void record(PxSprite* s) {
    s->animation->callback = [this](std::optional<std::string>, int32_t pos, int32_t) { positions.push_back(pos); };
  }
};

TEST_F(Anim, AddDropsFramesAboveTheLastAndKeepsTheCallersList) {
  auto s = strip(4);
  auto list = ints({0, 5, 1, 9});
  s->animation->add("a", list);
  auto rec = s->animation->getByName("a");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->frames->toString(), "[0,1]");
  EXPECT_EQ(list->size(), 4u);
  EXPECT_TRUE(logged("Could not add frames above 3 to animation: \"a\""));
  s->animation->add("b", ints({5, 9}));
  EXPECT_FALSE(s->animation->exists("b"));
  EXPECT_TRUE(logged("Could not create animation: \"b\", no valid frames were given"));
  auto shared = ints({0, 1});
  s->animation->add("c", shared);
  EXPECT_EQ(s->animation->getByName("c")->frames.get(), shared.get());
  s->destroy();
}

TEST_F(Anim, PrefixSortsByNumberAndIndicesMatchNumbers) {
  auto s = named({"idle0001.png", "idle0000.png", "idle0010.png", "sing7", "sing0007", "singLEFT miss0000"});
  s->animation->addByPrefix("idle", "idle");
  std::vector<std::string> order;
  for (auto& v : s->animation->getByName("idle")->frames->items)
    order.push_back(*s->frames->frames[size_t(v.toInt())]->name);
  EXPECT_EQ(order, (std::vector<std::string>{"idle0000.png", "idle0001.png", "idle0010.png"}));
  EXPECT_EQ(s->animation->findSpriteFrame("sing", 7, ""), 3);
  s->animation->addByIndices("s", "sing", ints({7, 2, 7}), "");
  EXPECT_EQ(s->animation->getByName("s")->frames->toString(), "[3,3]");
  s->animation->addByPrefix("none", "nothing");
  EXPECT_TRUE(logged("no frames were found with the prefix \"nothing\" "));
  s->destroy();
}

TEST_F(Anim, UpdateStepsStrictlyPastEachFrameDuration) {
  auto s = strip(5);
  record(s.get());
  s->animation->add("run", ints({0, 1, 2, 3, 4}), 10);
  s->animation->play(std::string("run"));
  positions.clear();
  s->update(0.25);
  EXPECT_EQ(positions, (std::vector<int>{1, 2}));
  EXPECT_NEAR(s->animation->_curAnim->_frameTimer, 0.05, 1e-9);
  auto rec = s->animation->_curAnim;
  rec->_frameTimer = 0;
  s->update(0.1);  // exactly one duration: no step yet
  EXPECT_EQ(rec->curFrame, 2);
  s->update(0.0001);
  EXPECT_EQ(rec->curFrame, 3);
  s->destroy();
}

// A frame with a duration of its own holds for that long whatever the
// record's rate; a frame without one (and a look-up outside the sprite's
// collection) falls back to the rate.
TEST_F(Anim, AFramesOwnDurationOutweighsTheRate) {
  auto s = strip(3);
  s->frames->frames[1]->duration = 0.5;
  s->animation->add("d", ints({0, 1, 2}), 4);
  s->animation->play(std::string("d"));
  auto rec = s->animation->_curAnim;
  EXPECT_EQ(rec->getCurrentFrameDuration(), 0.25);
  EXPECT_EQ(s->animation->getFrameDuration(1), 0.5);
  EXPECT_EQ(s->animation->getFrameDuration(3), 0);
  EXPECT_EQ(s->animation->getFrameDuration(-1), 0);
  struct Step {
    double elapsed;
    int curFrame;
    double timer;
  } steps[] = {
      {0.375, 1, 0.125},  // past the rate's 0.25 onto the long frame
      {0.375, 1, 0.5},    // at the long frame's own 0.5: no step yet
      {0.125, 2, 0.125},  // past it
      {0.125, 2, 0.25},   // back on the rate: at it, no step
      {0.125, 0, 0.125},  // past it, round to the start
  };
  for (const Step& st : steps) {
    s->update(st.elapsed);
    EXPECT_EQ(rec->curFrame, st.curFrame) << st.elapsed;
    EXPECT_EQ(rec->_frameTimer, st.timer) << st.elapsed;
  }
  s->destroy();
}

TEST_F(Anim, LoopPointsAndReversal) {
  auto s = strip(5);
  s->animation->add("loop", ints({0, 1, 2, 3, 4}), 10);
  auto rec = s->animation->getByName("loop");
  rec->loopPoint = 2;
  auto run = [&](bool reversed) {
    std::vector<int> seen;
    s->animation->play(std::string("loop"), true, reversed);
    seen.push_back(rec->curFrame);
    for (int i = 0; i < 6; ++i) {
      s->update(0.1001);
      seen.push_back(rec->curFrame);
    }
    return seen;
  };
  EXPECT_EQ(run(false), (std::vector<int>{0, 1, 2, 3, 4, 2, 3}));
  EXPECT_EQ(run(true), (std::vector<int>{4, 3, 2, 4, 3, 2, 4}));
  s->destroy();
}

TEST_F(Anim, NonLoopedFinishesOnceAndTimeScalesMultiply) {
  auto s = strip(3);
  int finished = 0;
  s->animation->finishCallback = [&](std::optional<std::string> n) { ++finished; };
  s->animation->add("once", ints({0, 1, 2}), 10, false);
  s->animation->timeScale = 0.5;
  PxG::animationTimeScale = 2;
  s->animation->play(std::string("once"));
  s->update(0.35);
  EXPECT_TRUE(s->animation->get_finished());
  EXPECT_EQ(s->animation->_curAnim->curFrame, 2);
  EXPECT_EQ(finished, 1);
  // A finished record restarts without force.
  s->animation->play(std::string("once"));
  EXPECT_FALSE(s->animation->get_finished());

  // A looped record given an absurd time (a script's time scale) stepped
  // its frames for ever; what the bound leaves is dropped.
  s->animation->add("loop", ints({0, 1, 2}), 10, true);
  s->animation->play(std::string("loop"));
  s->animation->timeScale = 1e300;
  s->update(0.1);
  EXPECT_LT(s->animation->_curAnim->_frameTimer, 0.1);
  s->animation->timeScale = std::numeric_limits<double>::infinity();
  s->update(0.1);
  EXPECT_EQ(s->animation->_curAnim->_frameTimer, 0);
  s->destroy();
}

TEST_F(Anim, ZeroRateEndsAtOnceAndCallsFinishTwice) {
  auto s = strip(3);
  int finished = 0;
  s->animation->finishCallback = [&](std::optional<std::string>) { ++finished; };
  s->animation->add("still", ints({1, 2}), 0);
  s->animation->play(std::string("still"));
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(s->animation->frameIndex, 1);
  s->destroy();
}

TEST_F(Anim, UnknownNamesWarnAndKeepThePlayingAnimation) {
  auto s = strip(3);
  s->animation->add("a", ints({0, 1, 2}), 10);
  s->animation->play(std::string("a"));
  s->animation->play(std::string("missing"));
  EXPECT_TRUE(logged("No animation called \"missing\""));
  EXPECT_EQ(s->animation->get_name(), "a");
  s->animation->play(std::nullopt);
  EXPECT_TRUE(logged("No animation called \"null\""));
  EXPECT_FALSE(s->animation->get_name());
  s->destroy();
}

TEST_F(Anim, FrameIndexWrapsAndFlipChangesMarkDirty) {
  auto s = strip(5);
  record(s.get());
  EXPECT_EQ(s->animation->set_frameIndex(7), 2);
  EXPECT_EQ(s->frame.get(), s->frames->frames[2].get());
  s->animation->add("plain", ints({0}), 10);
  s->animation->add("mirrored", ints({0}), 10, true, true);
  s->animation->play(std::string("plain"));
  s->dirty = false;
  s->animation->play(std::string("mirrored"));
  EXPECT_TRUE(s->dirty);
  EXPECT_TRUE(s->checkFlipX());
  s->destroy();
}

TEST_F(Anim, RemovingTheCurrentAnimationDropsIt) {
  auto s = strip(3);
  s->animation->add("a", ints({0, 1, 2}), 10);
  s->animation->play(std::string("a"));
  s->animation->remove("a");
  EXPECT_FALSE(s->animation->_curAnim);
  s->update(1);  // no destroyed record is read
  s->destroy();
}

// A rename moves the record to its new name; renaming to the same name keeps
// it (storing it under the new name and then dropping the old one would lose
// it), and an unknown name only warns.
TEST_F(Anim, RenameMovesTheRecordAndKeepsItUnderItsOwnName) {
  auto s = strip(3);
  s->animation->add("a", ints({0, 1}), 10);
  rt::Ref<PxAnimation> a = s->animation->getByName("a");
  s->animation->rename("a", "b");
  EXPECT_FALSE(s->animation->exists("a"));
  EXPECT_EQ(s->animation->getByName("b"), a);
  EXPECT_EQ(a->name, "b");
  s->animation->rename("b", "b");
  EXPECT_EQ(s->animation->getByName("b"), a);
  s->animation->rename("gone", "c");
  EXPECT_TRUE(logged("No animation called \"gone\""));
  EXPECT_FALSE(s->animation->exists("c"));
  s->destroy();
}

TEST_F(Anim, SwappingFramesKeepsThePlayingAnimation) {
  auto s = strip(4);
  s->animation->add("a", ints({0, 1, 2, 3}), 10);
  s->animation->play(std::string("a"), false, true, 2);
  auto other = strip(4);
  s->setFrames(other->frames);
  ASSERT_TRUE(s->animation->_curAnim);
  EXPECT_TRUE(s->animation->_curAnim->reversed);
  EXPECT_EQ(s->animation->get_name(), "a");
  s->setFrames(other->frames, false);
  EXPECT_FALSE(s->animation->exists("a"));
  other->destroy();
  s->destroy();
}

TEST_F(Anim, AControllerKeptPastItsSpriteSteersAndCallsNothing) {
  // A script keeps a sprite's controller and lets go of the sprite: its own
  // controller (held inside it), or one made apart from it, as a character's.
  for (bool apart : {false, true}) {
    SCOPED_TRACE(apart ? "made apart" : "its own");
    int finished = 0, framesShown = 0;
    rt::Ref<PxAnimationController> kept;
    {
      auto s = strip(4);
      if (apart) s->animation = rt::make<PxAnimationController>(s.get());
      s->animation->add("a", ints({0, 1, 2, 3}), 24, false);
      PxSprite* raw = s.get();
      s->animation->finishCallback = [&finished, raw](std::optional<std::string>) {
        ++finished;
        raw->offset.set(1, 1);  // what an owner's callback does with its sprite
      };
      s->animation->callback = [&framesShown](std::optional<std::string>, int32_t, int32_t) { ++framesShown; };
      kept = s->animation;
    }
    EXPECT_TRUE(rt::Value(kept).get("_sprite").isNull());
    kept->play("a", true);
    kept->update(1.0);
    kept->set_frameIndex(2);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(framesShown, 0);
    EXPECT_EQ(kept->get_numFrames(), 0);
  }
  // While the sprite holds it, it steers it.
  auto s = strip(4);
  EXPECT_EQ(rt::Value(s->animation).get("_sprite").asObject(), s.get());
  s->animation->set_frameIndex(2);
  EXPECT_EQ(s->frame, s->frames->frames[2]);
  s->destroy();
}

TEST_F(Anim, PrerotatedPicksTheNearestBakedTurn) {
  struct Case {
    double angle;
    int rotation;
  };
  auto s = strip(36);
  s->bakedRotationAngle = 10;
  s->animation->createPrerotated();
  for (Case c : {Case{-90, 27}, Case{355, 0}, Case{725, 1}, Case{90, 9}}) {
    s->animation->_prerotated->set_angle(c.angle);
    EXPECT_EQ(s->animation->_prerotated->curIndex, c.rotation) << c.angle;
  }
  EXPECT_THROW(s->animation->_prerotated->set_angle(std::nan("")), rt::Exception);
  PxPrerotatedAnimation none(nullptr, 0);
  EXPECT_EQ(none.rotations, 1);
  s->destroy();
}

}  // namespace
