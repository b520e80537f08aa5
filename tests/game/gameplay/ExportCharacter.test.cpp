// A character whose image is an animation export: it plays the export's
// symbols through its texture-atlas player under the animation names of its
// file, and draws like the Sparrow atlas of the same frames, standing on the
// opponent's side and mirrored on the player's.
#include "GameplayFixture.h"
#include "pxanimate/drawing/DrawSupport.h"
#include "source/objects/Character.h"

namespace {

constexpr double kTwinX = 0;

// The gameplay folder of the test's own, set up around the window test.
struct GameFolder : playtest::GameplayTest {
  void TestBody() override {}
  void open() { SetUp(); }
  void close() { TearDown(); }
};

class ExportCharacter : public pxatest::DrawTest {
 protected:
  void SetUp() override {
    folder.open();
    DrawTest::SetUp();
  }
  void TearDown() override {
    DrawTest::TearDown();
    folder.close();
  }
  rt::Ref<game::Character> character(bool isPlayer) {
    auto c = rt::make<game::Character>(40, 0, std::string("lampkin"), isPlayer);
    made.push_back(c);
    return c;
  }
  GameFolder folder;
};

}  // namespace

TEST_F(ExportCharacter, PlaysItsSymbolsAndDrawsLikeItsFrames) {
  rt::Ref<game::Character> opponent = character(false), player = character(true);
  for (auto& c : {opponent, player}) {
    ASSERT_TRUE(c->isAnimateAtlas);
    ASSERT_NE(c->atlas, nullptr);
    EXPECT_EQ(c->getAnimationName(), "idle");  // construction dances
    EXPECT_FALSE(c->isAnimationNull());
  }
  EXPECT_FALSE(opponent->flipX);
  EXPECT_TRUE(player->flipX);
  EXPECT_FALSE(logged("Could not load atlas"));

  // The frames are drawn with the character's place in them: at (0, -10)
  // they cover the export drawn at (40, 0).
  auto twin = rt::make<pixie::PxSprite>(kTwinX, -10);
  twin->set_frames(game::Paths::getSparrowAtlas("characters/lampkin_frames"));
  made.push_back(twin);
  struct Case { const char* anim; const char* frame; int at; } cases[] = {
      {"idle", "lampkin idle0000", 0}, {"singLEFT", "lampkin sing left0003", 3}};
  for (const auto& k : cases) {
    twin->animation->addByNames("one", rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(k.frame)}), 24, false);
    twin->animation->play(std::string("one"), true);
    for (auto& c : {opponent, player}) {
      c->playAnim(k.anim, true, false, k.at);
      EXPECT_EQ(c->getAnimationName(), k.anim);
      // Mirrored, both turn about a line that holds from pose to pose: the
      // export about the middle of its width, the frames about the middle of
      // their frame; the twin is moved so that the two lines meet.
      twin->set_flipX(c->flipX);
      twin->x = c->flipX ? 2 * (c->atlas->x + c->atlas->width / 2) - twin->frameWidth - kTwinX : kTwinX;
      rt::Ref<keel::Image> drawn = shot([&] { c->draw(); });
      rt::Ref<keel::Image> composed = shot([&] { twin->draw(); });
      const std::string name = std::string(k.frame) + (c->flipX ? "-mirrored" : "");
      keep(drawn, name.c_str());
      keep(composed, (name + "-twin").c_str());
      EXPECT_LT(differences(drawn, composed, 64), W * H / 100) << name;
    }
  }
}
