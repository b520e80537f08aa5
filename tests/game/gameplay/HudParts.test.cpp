// Health icons (image lookup, faces, offsets, mirroring) and HUD bars (value
// mapping, fills and their clip rectangles).
#include "GameplayFixture.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/Function.h"
#include "source/objects/Bar.h"
#include "source/objects/HealthIcon.h"

using namespace game;

namespace {

class Icons : public playtest::GameplayTest {};
class Bars : public playtest::GameplayTest {
 protected:
  // A bar over the generated 601 × 19 health bar whose value function returns `*value`.
  rt::Ref<Bar> bar(double* value, double min = 0, double max = 1) {
    auto fn = rt::fn([value](rt::Args) -> rt::Value { return rt::Value(*value); });
    return rt::make<Bar>(100, 50, "healthBar", fn, min, max);
  }
};

}  // namespace

TEST_F(Icons, ImageLookupAndFaces) {
  png("mods/images/icons/plain.png", 300, 150);
  png("mods/images/icons/icon-plain.png", 200, 100);
  png("mods/images/icons/icon-prefixed.png", 360, 180);
  put("mods/images/icons/broken.png", "not a picture");
  struct {
    const char* name;
    const char* key;
    int32_t frame;
    double offset;
  } cases[] = {{"plain", "mods/images/icons/plain.png", 150, 0},  // without the prefix wins
               {"prefixed", "mods/images/icons/icon-prefixed.png", 180, 15},
               {"morrow", "assets/shared/images/icons/icon-morrow.png", 150, 0},
               {"stranger", "assets/shared/images/icons/icon-face.png", 150, 0},
               // there, but no picture: the face, not the engine's default graphic
               {"broken", "assets/shared/images/icons/icon-face.png", 150, 0}};
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    auto icon = rt::make<HealthIcon>(std::string(c.name));
    ASSERT_TRUE(icon->graphic);
    EXPECT_EQ(*icon->graphic->key, c.key);
    EXPECT_EQ(icon->frameWidth, c.frame);
    EXPECT_EQ(icon->frameHeight, c.frame);
    EXPECT_EQ(icon->get_numFrames(), 2);
    EXPECT_DOUBLE_EQ(icon->offset->x, c.offset);
    EXPECT_DOUBLE_EQ(icon->offset->y, c.offset);
    EXPECT_EQ(icon->getCharacter(), c.name);
    EXPECT_EQ(icon->animation->frameIndex, 0);
    // The offset holds through a later scale change.
    icon->scale->set(1.2, 1.2);
    icon->updateHitbox();
    EXPECT_DOUBLE_EQ(icon->offset->x, c.offset);
  }
}

TEST_F(Icons, FacesMirroringSmoothingAndTracking) {
  auto player = rt::make<HealthIcon>(std::string("bf"), true), opponent = rt::make<HealthIcon>(std::string("bf"));
  EXPECT_TRUE(player->animation->_curAnim->flipX);
  EXPECT_FALSE(opponent->animation->_curAnim->flipX);
  EXPECT_DOUBLE_EQ(player->scrollFactor->x, 0);
  // The owner picks the face; the same name again keeps it.
  player->animation->set_frameIndex(1);
  player->update(1);
  EXPECT_EQ(player->animation->frameIndex, 1);
  player->changeIcon("bf");
  EXPECT_EQ(player->animation->frameIndex, 1);
  player->changeIcon("gf");
  EXPECT_EQ(player->getCharacter(), "gf");
  EXPECT_EQ(player->animation->frameIndex, 0);

  png("mods/images/icons/icon-school-pixel.png", 64, 32);
  EXPECT_FALSE(rt::make<HealthIcon>(std::string("school-pixel"))->antialiasing);
  EXPECT_TRUE(rt::make<HealthIcon>(std::string("gf"))->antialiasing);
  EXPECT_TRUE(rt::make<HealthIcon>(std::string("bf-old"))->isOldIcon);

  // An empty name loads nothing.
  auto empty = rt::make<HealthIcon>(std::string());
  EXPECT_FALSE(empty->graphic);

  auto tracker = rt::make<pixie::PxSprite>(40, 90);
  tracker->makeGraphic(60, 20);
  opponent->sprTracker = tracker;
  opponent->update(0);
  EXPECT_DOUBLE_EQ(opponent->x, 40 + 60 + 12);
  EXPECT_DOUBLE_EQ(opponent->y, 90 - 30);
}

TEST_F(Bars, ValuesMapFromTheBoundsToTheFills) {
  double value = 1;
  auto b = bar(&value, 0, 2);
  ASSERT_EQ(b->bg->frameWidth, 601);
  EXPECT_EQ(b->barWidth, 595);
  EXPECT_EQ(b->barHeight, 13);
  struct {
    double value, percent;
  } cases[] = {{1, 50}, {3, 100}, {-1, 0}, {0.5, 25}};
  for (auto c : cases) {
    value = c.value;
    b->update(0);
    EXPECT_DOUBLE_EQ(b->percent, c.percent) << c.value;
    const double left = 595 * c.percent / 100;
    EXPECT_DOUBLE_EQ(b->barCenter, 100 + 3 + left);
    EXPECT_DOUBLE_EQ(b->leftBar->clipRect->x, 3);
    EXPECT_DOUBLE_EQ(b->leftBar->clipRect->width, std::round(left));
    EXPECT_DOUBLE_EQ(b->rightBar->clipRect->x, std::round(3 + left));
    EXPECT_DOUBLE_EQ(b->rightBar->clipRect->height, 13);
  }
  // Right to left: the left fill covers the rest.
  value = 0.5;
  b->update(0);
  b->set_leftToRight(false);
  EXPECT_DOUBLE_EQ(b->leftBar->clipRect->width, std::round(595 * 0.75));
  b->destroy();
}

TEST_F(Bars, RedrawsOnlyOnChangeAndKeepsAPercentWhileDisabled) {
  auto b = rt::make<Bar>(0, 0);
  b->enabled = false;
  b->set_percent(40);
  auto clip = b->leftBar->clipRect;
  clip->width = 1;  // marks the rectangle: an update would write it again
  b->set_percent(40);
  EXPECT_DOUBLE_EQ(clip->width, 1);
  b->update(0.1);
  EXPECT_DOUBLE_EQ(b->percent, 40);
  b->set_barWidth(300);
  EXPECT_NE(b->leftBar->clipRect, clip);  // a new rectangle
  EXPECT_DOUBLE_EQ(b->leftBar->clipRect->width, 120);
  // Enabled without a value function: empty every frame.
  b->enabled = true;
  b->update(0.1);
  EXPECT_DOUBLE_EQ(b->percent, 0);

  b->setColors(std::nullopt, int32_t(0xFF00FF00));
  EXPECT_EQ(uint32_t(b->rightBar->color) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(uint32_t(b->leftBar->color) & 0xFFFFFF, 0xFFFFFFu);
  b->destroy();

  // Equal bounds leave nothing to map.
  double value = 5;
  auto flat = rt::make<Bar>(0, 0, "timeBar", rt::fn([&value](rt::Args) { return rt::Value(value); }), 2, 2);
  flat->update(0);
  EXPECT_DOUBLE_EQ(flat->percent, 0);
  EXPECT_EQ(flat->bg->frameWidth, 400);
  flat->destroy();
}
