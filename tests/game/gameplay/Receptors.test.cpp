// Receptors: placement on the strum line, skins, animations and the palette
// that only a pressed or confirming receptor shows.
#include "GameplayFixture.h"
#include "pixie/graphics/PxGraphic.h"
#include "source/objects/StrumNote.h"

using namespace game;
using playtest::animName;

namespace {

// Receptors made through strum() are kept in a list, so a test can drop its own reference and the
// sprite still gets destroyed at the end.
class Receptors : public playtest::GameplayTest {
 protected:
  rt::Ref<StrumNote> strum(double x, int32_t lane, int32_t player = 0) {
    made.push_back(rt::make<StrumNote>(x, 50, lane, player));
    return made.back();
  }
  void TearDown() override {
    // Destroyed before the base TearDown, which resets the graphic cache and the play-state link
    // the receptors were built from.
    for (auto& s : made) s->destroy();
    playtest::GameplayTest::TearDown();
  }
  std::vector<rt::Ref<StrumNote>> made;
};

}  // namespace

TEST_F(Receptors, TakeTheirLaneAndSideWhenAddedToTheirGroup) {
  struct {
    int32_t player, lane;
    // Start x + lane * 112 + 50, plus 640 for player 1: lane 1 lands at 844 for player 1 and at
    // 204 for player 0.
    double x;
  } cases[] = {{1, 1, 42 + 112 + 50 + 640}, {0, 1, 42 + 112 + 50}, {0, 3, 42 + 3 * 112 + 50}};
  for (auto c : cases) {
    auto s = strum(42, c.lane, c.player);
    s->postAddedToGroup();
    EXPECT_DOUBLE_EQ(s->x, c.x);
    EXPECT_EQ(s->ID, c.lane);
    EXPECT_EQ(animName(*s), "static");
    EXPECT_DOUBLE_EQ(s->scrollFactor->x, 0);
    EXPECT_FALSE(s->shader);  // idle: no palette
  }
}

TEST_F(Receptors, PaletteOnlyWhilePressedOrConfirming) {
  auto s = strum(0, 2);
  s->postAddedToGroup();
  for (const char* anim : {"pressed", "confirm"}) {
    s->playAnim(anim, true);
    EXPECT_EQ(animName(*s), anim);
    ASSERT_TRUE(Note::lanePalette(2));
    // Compares pointers: the receptor must use the lane's shared shader itself, not a copy with
    // equal colours.
    EXPECT_EQ(s->shader.get(), Note::lanePalette(2)->shader.get()) << anim;
  }
  s->playAnim("static");
  EXPECT_FALSE(s->shader);

  // A chart without note colours never colours receptors.
  auto song = rt::make<rt::Record>();
  song->set("disableNoteRGB", rt::Value(true));
  PlayStateLink::SONG = rt::Value(song);
  // Made only after SONG is set, since useRGBShader is checked straight after construction.
  auto plain = strum(0, 1);
  EXPECT_FALSE(plain->useRGBShader);
  plain->playAnim("confirm", true);
  EXPECT_FALSE(plain->shader);
}

TEST_F(Receptors, ResetAnimReturnsToStaticOnceItRunsOut) {
  auto s = strum(0, 0);
  s->playAnim("confirm", true);
  s->resetAnim = 0.15;
  // 0.15 - 0.1 leaves 0.05 s, so the animation holds; the next 0.06 s overruns it, and the timer
  // must end at exactly 0 rather than -0.01.
  s->update(0.1);
  EXPECT_EQ(animName(*s), "confirm");
  s->update(0.06);
  EXPECT_EQ(animName(*s), "static");
  EXPECT_DOUBLE_EQ(s->resetAnim, 0);
}

TEST_F(Receptors, ReloadingRestartsTheAnimationWithThePaletteOn) {
  auto s = strum(0, 3);
  s->playAnim("confirm", true);
  // Two and a half frames at 24 fps: stopping mid-frame keeps the expected index 2 clear of
  // rounding at a frame boundary.
  s->update(2.5 / 24);
  ASSERT_TRUE(s->animation->_curAnim);
  EXPECT_EQ(s->animation->_curAnim->curFrame, 2);
  copyAsset("images/noteSkins/NOTE_assets.png", "mods/images/noteSkins/other.png");
  copyAsset("images/noteSkins/NOTE_assets.xml", "mods/images/noteSkins/other.xml");
  s->set_texture(std::string("noteSkins/other"));
  EXPECT_EQ(animName(*s), "confirm");
  // Frame 0 instead of 2 shows that the reload replayed the animation and did not carry its
  // position over.
  EXPECT_EQ(s->animation->_curAnim->curFrame, 0);
  EXPECT_TRUE(s->shader);
  EXPECT_EQ(*s->graphic->key, "mods/images/noteSkins/other.png");
}

TEST_F(Receptors, SkinFromTheChartWhenItNamesOne) {
  copyAsset("images/noteSkins/NOTE_assets.png", "mods/images/noteSkins/chart.png");
  copyAsset("images/noteSkins/NOTE_assets.xml", "mods/images/noteSkins/chart.xml");
  auto song = rt::make<rt::Record>();
  PlayStateLink::SONG = rt::Value(song);
  struct {
    const char* arrowSkin;
    const char* texture;
  } cases[] = {{"x", "noteSkins/NOTE_assets"}, {"", "noteSkins/NOTE_assets"}, {"noteSkins/chart", "noteSkins/chart"}};
  for (auto c : cases) {
    song->set("arrowSkin", rt::Value(c.arrowSkin));
    EXPECT_EQ(strum(0, 0)->texture, std::optional<std::string>(c.texture)) << c.arrowSkin;
  }
  // The preference's variant when its image exists.
  ClientPrefs::data->noteSkin = "Chunky";
  // Clears the "noteSkins/chart" left by the last case, so that the default skin is the one given
  // the variant postfix.
  song->set("arrowSkin", rt::Value());
  copyAsset("images/noteSkins/NOTE_assets.png", "mods/images/noteSkins/NOTE_assets-chunky.png");
  copyAsset("images/noteSkins/NOTE_assets.xml", "mods/images/noteSkins/NOTE_assets-chunky.xml");
  EXPECT_EQ(strum(0, 0)->texture, std::optional<std::string>("noteSkins/NOTE_assets-chunky"));
}

TEST_F(Receptors, PixelSheetsAndTheirFrameRates) {
  PlayStateLink::stageUI = "pixel";
  // Four columns, one per lane, and five rows of 17-pixel cells.
  png("mods/images/pixelUI/noteSkins/NOTE_assets.png", 4 * 17, 5 * 17);
  for (int32_t lane = 0; lane < 4; ++lane) {
    auto s = strum(0, lane);
    EXPECT_EQ(s->frameWidth, 17);
    // The 17-pixel cell is scaled by the daPixelZoom of 6 from freshState, giving 102.
    EXPECT_DOUBLE_EQ(s->width, 17 * 6);
    EXPECT_FALSE(s->antialiasing);
    s->playAnim("confirm");
    ASSERT_TRUE(s->animation->_curAnim);
    EXPECT_DOUBLE_EQ(s->animation->_curAnim->frameRate, lane == 2 ? 12 : 24) << lane;
    // Cells count row by row, so "confirm" starts in the fourth row: lane 2 gives 3 * 4 + 2 = 14.
    // "static" uses the first row, where the cell is the lane number.
    EXPECT_EQ(s->animation->_curAnim->frames->get(0).toInt(), 12 + lane);
    EXPECT_FALSE(s->animation->_curAnim->looped);
    s->playAnim("static");
    EXPECT_EQ(s->animation->_curAnim->frames->get(0).toInt(), lane);
  }
}
