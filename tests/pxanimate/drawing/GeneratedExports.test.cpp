// The exports the asset generator makes: the short-key, long-key and zip
// forms of one export draw alike; every other atlas format loads the same
// pieces; the export character draws like the Sparrow atlas of its frames.
#include <filesystem>

#include "DrawSupport.h"
#include "pxanimate/frames/PxAnimateFrames.h"
#include "runtime/fs/File.h"

using namespace pxatest;

namespace {
// Joins rel to the image folder under PX_GAME_DIR, so "exports/shapes" gives
// PX_GAME_DIR/assets/shared/images/exports/shapes. A folder, a zip or a single description file
// can be named this way.
std::string shared(const std::string& rel) { return std::string(PX_GAME_DIR) + "/assets/shared/images/" + rel; }

class Generated : public DrawTest {
 protected:
  // The base set-up runs first because the check of stage depends on it; without a stage this
  // returns before looking for assets. One known file, the Animation.json of exports/shapes,
  // stands for the whole generated set: if it is absent the test is skipped, not failed.
  void SetUp() override {
    DrawTest::SetUp();
    if (!stage) return;
    if (!std::filesystem::exists(shared("exports/shapes/Animation.json"))) GTEST_SKIP() << "no generated assets";
  }
  // The sprite is also kept in made, which holds a reference beyond the test body; the twin sprite
  // of the last test is added there by hand for the same reason.
  rt::Ref<pxanimate::PxAnimate> open(const std::string& rel, double x = 20, double y = 20) {
    auto s = rt::make<pxanimate::PxAnimate>(x, y, shared(rel));
    made.push_back(s);
    return s;
  }
};
}  // namespace

TEST_F(Generated, ShortLongAndZipFormsDrawAlike) {
  rt::Ref<pxanimate::PxAnimate> a = open("exports/shapes"), b = open("exports/shapes_long"), c = open("exports/shapes.zip");
  for (auto* s : {a.get(), b.get(), c.get()}) {
    ASSERT_NE(s->anim->curInstance, nullptr);
    s->anim->swfRender = true;
  }
  // The three sprites move to the same frame before the first shot, so each comparison is between
  // equal frames. The short-key form is the reference for the other two.
  for (int f : {0, 3, 5}) {
    for (auto* s : {a.get(), b.get(), c.get()}) s->anim->set_curFrame(f);
    rt::Ref<keel::Image> first = shot([&] { a->draw(); });
    keep(first, ("shapes-" + std::to_string(f)).c_str());
    EXPECT_EQ(differences(first, shot([&] { b->draw(); }), 1), 0) << "long keys, frame " << f;
    EXPECT_EQ(differences(first, shot([&] { c->draw(); }), 1), 0) << "zip, frame " << f;
  }
  EXPECT_FALSE(logged("[ERROR]"));
}

TEST_F(Generated, EveryAtlasFormatLoadsThePieces) {
  using F = pxanimate::PxAnimateFrames;
  const std::string d = shared("exports/formats/");
  // The order matters: the check after the loop compares entry 0 (sparrow) with entry 4 (packer
  // hash).
  std::vector<std::pair<const char*, rt::Ref<pixie::PxAtlasFrames>>> loaded = {
      {"sparrow", F::fromSparrow(rt::Value(d + "sparrow.xml"))},
      {"starling", F::fromStarling(rt::Value(d + "starling.plist"))},
      {"cocos2", F::fromCocos2D(d + "cocos2.plist")},
      {"cocos", F::fromCocos2D(d + "cocos.plist")},
      {"packer hash", F::fromJson(rt::Value(d + "packer_hash.json"))},
      {"packer list", F::fromJson(rt::Value(d + "packer_list.json"))},
      {"edge", F::fromEdgeAnimate(d + "edge.json")}};
  for (const auto& [name, frames] : loaded) {
    ASSERT_NE(frames, nullptr) << name;
    for (const char* piece : {"red", "green", "bar"}) EXPECT_NE(frames->getByName(piece), nullptr) << name << " " << piece;
  }
  // One sheet, one collection: every description after the first finds it.
  EXPECT_EQ(loaded[0].second, loaded[4].second);
  // Frames from a script are named after their sheet with an index added, here "shape sheet0", not
  // after the pieces, so this format stays out of the loop above.
  rt::Ref<pixie::PxAtlasFrames> easel = F::fromEaselJS(d + "easel.js");
  EXPECT_NE(easel->getByName("shape sheet0"), nullptr);
}

TEST_F(Generated, TheExportCharacterDrawsLikeItsFrames) {
  rt::Ref<pxanimate::PxAnimate> c = open("characters/lampkin", 40, 0);
  ASSERT_NE(c->anim->curInstance, nullptr);
  EXPECT_EQ(c->origin->x, 66);
  c->anim->addBySymbol("idle", "lampkin idle", 24, true);
  c->anim->addBySymbol("left", "lampkin sing left", 24, false);
  // This position belongs with the character's (40, 0): moving one sprite without the other shifts
  // one picture and breaks the comparison.
  auto twin = rt::make<pixie::PxSprite>(0, -10);
  twin->set_frames(pixie::PxAtlasFrames::fromSparrow(rt::Value(prism::BitmapData::fromFile(shared("characters/lampkin_frames.png"))),
                                                    rt::Value(rt::File::getContent(shared("characters/lampkin_frames.xml")))));
  made.push_back(twin);
  struct Case { const char* anim; const char* prefix; int frame; } cases[] = {
      {"idle", "lampkin idle", 0}, {"idle", "lampkin idle", 7}, {"left", "lampkin sing left", 3}};
  for (const auto& k : cases) {
    c->anim->play(k.anim, true, false, k.frame);
    char name[64];
    // Builds the atlas name of a single frame with four digits: "lampkin idle" and 7 give "lampkin
    // idle0007".
    std::snprintf(name, sizeof name, "%s%04d", k.prefix, k.frame);
    // "one" is defined again on each pass with a single frame name, so the twin can show nothing
    // but the frame under comparison.
    twin->animation->addByNames("one", rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(name)}), 24, false);
    twin->animation->play(std::string("one"), true);
    rt::Ref<keel::Image> drawn = shot([&] { c->draw(); });
    rt::Ref<keel::Image> composed = shot([&] { twin->draw(); });
    keep(drawn, name);
    keep(composed, (std::string(name) + "-twin").c_str());
    // Edges of pieces placed between pixels sample differently on the GPU
    // and in the composing; a misplaced or missing piece changes far more.
    EXPECT_LT(differences(drawn, composed, 64), W * H / 100) << name;
  }
}
