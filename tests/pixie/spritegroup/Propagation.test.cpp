// How a change of the sprite group's own properties reaches its members:
// differences for position and angle, ratios for alpha, absolute values for
// points, tint and flags, the guards, setPosition, cameras, clipping, the
// multi-transform loop, nested groups, and the quiet time of kill and reset.
#include "SpriteGroupSupport.h"

#include <array>

using namespace pixie;
using pxtest::Probe;
using pxtest::probe;

namespace {

using Propagation = pxtest::SpriteTest;

TEST_F(Propagation, PositionAndAngleMoveMembersByTheDifference) {
  auto g = rt::make<PxSpriteGroup>();
  auto s = probe(10, 10);
  g->add(s);
  g->set_x(5);
  EXPECT_EQ(s->x, 15);
  EXPECT_EQ(s->y, 10);
  g->set_x(5);
  EXPECT_EQ(s->x, 15);
  g->set_y(-10);
  EXPECT_EQ(s->y, 0);
  g->set_angle(90);
  EXPECT_EQ(s->angle, 90);
  EXPECT_EQ(s->x, 15);  // turned in place, not about the group
  // A group that does not exist stores its value alone.
  g->exists = false;
  g->set_x(100);
  EXPECT_EQ(g->x, 100);
  EXPECT_EQ(s->x, 15);
  g->destroy();
}

TEST_F(Propagation, SetPositionLeavesNonExistingMembersWhereTheyAre) {
  auto g = rt::make<PxSpriteGroup>();
  auto live = probe(0, 0), killed = probe(0, 0);
  g->add(live);
  g->add(killed);
  killed->kill();
  g->setPosition(10, 20);
  EXPECT_EQ(live->x, 10);
  EXPECT_EQ(live->y, 20);
  EXPECT_EQ(killed->x, 0);
  EXPECT_EQ(g->x, 10);
  EXPECT_EQ(g->y, 20);
  EXPECT_FALSE(g->_skipTransformChildren);
  // Writing x and y instead moves every member.
  g->set_x(11);
  g->set_y(21);
  EXPECT_EQ(killed->x, 1);
  EXPECT_EQ(killed->y, 1);
  g->destroy();
}

TEST_F(Propagation, AlphaKeepsRatiosUntilAMemberOrTheGroupReachesZero) {
  struct Case {
    double groupFrom, groupTo, memberFrom, memberTo;
    bool direct;
  } cases[] = {
      {1, 0.5, 1, 0.5, false},   {1, 0.5, 0.4, 0.2, false}, {0.5, 1, 0.5, 1, false},
      {0.5, 1, 0.2, 0.4, false}, {0.5, 1, 0, 0.5, false},   // 0 becomes 1 / factor 2
      {1, 0.5, 0, 1, false},                                // 1 / 0.5 = 2, clamped
      {0, 0.5, 0.9, 0.5, false},                            // from 0 every member gets the new alpha
      {1, 0.5, 0.2, 0.5, true},  {0.3, 0.8, 1, 0.8, true},
  };
  for (const Case& c : cases) {
    auto g = rt::make<PxSpriteGroup>();
    auto s = probe();
    g->add(s);
    g->directAlpha = true;
    g->set_alpha(c.groupFrom);
    s->set_alpha(c.memberFrom);
    g->directAlpha = c.direct;
    g->set_alpha(c.groupTo);
    EXPECT_DOUBLE_EQ(s->alpha, c.memberTo) << c.groupFrom << " -> " << c.groupTo << ", member " << c.memberFrom
                                           << (c.direct ? " direct" : "");
    g->destroy();
  }
  auto g = rt::make<PxSpriteGroup>();
  EXPECT_EQ(g->set_alpha(1.5), 1);
  EXPECT_EQ(g->set_alpha(-1), 0);
  EXPECT_EQ(g->alpha, 0);
  g->destroy();
}

TEST_F(Propagation, PointsTintAndFlagsReplaceTheMembersOwnValues) {
  auto g = rt::make<PxSpriteGroup>();
  auto s = probe();
  s->scale->set(0.5, 0.5);
  s->set_color(0x00FF00);
  g->add(s);
  g->scale->set(2, 3);
  EXPECT_EQ(s->scale->x, 2);
  EXPECT_EQ(s->scale->y, 3);
  g->offset->set_x(4);
  g->origin->set_y(6);
  g->scrollFactor->set(0, 0.5);
  EXPECT_EQ(s->offset->x, 4);
  EXPECT_EQ(s->origin->y, 6);
  EXPECT_EQ(s->scrollFactor->y, 0.5);
  g->set_color(0xFF0000);
  EXPECT_EQ(s->color, 0xFF0000);
  EXPECT_FALSE(g->useColorTransform);  // the group's own colour is only stored
  g->set_blend(prism::BlendMode::ADD);
  EXPECT_EQ(s->blend, prism::BlendMode::ADD);
  g->set_flipX(true);
  g->set_facing(PxObject::LEFT);
  g->set_moves(false);
  g->set_immovable(true);
  g->set_solid(false);
  g->set_pixelPerfectRender(false);  // unset on the group: differs from false
  EXPECT_TRUE(s->flipX);
  EXPECT_EQ(s->facing, PxObject::LEFT);
  EXPECT_FALSE(s->moves);
  EXPECT_TRUE(s->immovable);
  EXPECT_FALSE(s->get_solid());
  ASSERT_TRUE(s->pixelPerfectRender.has_value());
  EXPECT_FALSE(*s->pixelPerfectRender);
  g->destroy();
}

TEST_F(Propagation, FlagGuards) {
  auto g = rt::make<PxSpriteGroup>();
  auto s = probe();
  g->add(s);
  // exists and alive reach the members whatever the group's visibility or activity.
  g->set_visible(false);
  g->set_active(false);
  EXPECT_FALSE(s->visible);
  EXPECT_FALSE(s->active);
  g->set_alive(false);
  EXPECT_FALSE(s->alive);
  g->set_exists(false);
  EXPECT_FALSE(s->exists);
  // visible and active on a group that does not exist reach no member.
  g->set_visible(true);
  g->set_active(true);
  EXPECT_TRUE(g->visible);
  EXPECT_FALSE(s->visible);
  EXPECT_FALSE(s->active);
  g->set_exists(true);
  EXPECT_TRUE(s->exists);
  g->destroy();
}

TEST_F(Propagation, CamerasReachMembersOnlyWhenTheGroupsListChanges) {
  auto g = rt::make<PxSpriteGroup>();
  auto s = probe();
  g->add(s);
  auto mine = rt::make<rt::Array>();
  s->set_cameras(mine);
  g->set_cameras(PxCamera::_defaultCameras);  // the getter already gives that list
  EXPECT_EQ(s->_cameras, mine);
  auto list = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(camera)});
  g->set_cameras(list);
  EXPECT_EQ(s->_cameras, list);
  g->set_cameras(nullptr);
  EXPECT_EQ(s->_cameras, nullptr);
  EXPECT_EQ(g->_cameras, nullptr);
  auto other = rt::make<PxCamera>();
  g->set_camera(other);
  ASSERT_TRUE(s->_cameras);
  EXPECT_EQ(s->get_camera(), other);
  other->destroy();
  g->destroy();
}

TEST_F(Propagation, ClipRectangleIsRecomputedForEveryMember) {
  auto g = rt::make<PxSpriteGroup>(200, 100);
  auto s = probe(30, 10);
  g->add(s);
  g->set_clipRect(PxRect::get(0, 0, 100, 50));
  ASSERT_TRUE(s->clipRect);
  EXPECT_EQ(s->clipRect->x, -30);
  EXPECT_EQ(s->clipRect->y, -10);
  rt::Ref<PxRect> first = s->clipRect;
  g->set_clipRect(g->clipRect);  // the same rectangle again: recomputed
  EXPECT_NE(s->clipRect, first);
  EXPECT_EQ(s->clipRect->x, -30);
  // The members' rectangles come from the unrounded value.
  g->set_clipRect(PxRect::get(0.4, 0.4, 10.4, 10.4));
  EXPECT_EQ(g->clipRect->x, 0);
  EXPECT_EQ(g->clipRect->width, 10);
  EXPECT_EQ(s->clipRect->x, -30);
  g->set_clipRect(nullptr);
  EXPECT_EQ(s->clipRect, nullptr);
  g->destroy();
}

TEST_F(Propagation, MultiTransformNeedsAValuePerTransform) {
  auto g = rt::make<PxSpriteGroup>();
  auto s = probe();
  g->add(s);
  const std::array<PxTypedSpriteGroup::FloatTransform, 2> both{&PxTypedSpriteGroup::xTransform,
                                                               &PxTypedSpriteGroup::yTransform};
  const std::array<double, 1> one{5};
  g->multiTransformChildren(both, one);
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->y, 0);
  const std::array<double, 2> two{5, 7};
  g->multiTransformChildren(std::span(both).first(1), two);
  EXPECT_EQ(s->x, 5);
  EXPECT_EQ(s->y, 0);
  g->destroy();
}

TEST_F(Propagation, NestedGroupsPassChangesDown) {
  auto outer = rt::make<PxSpriteGroup>();
  auto inner = rt::make<PxSpriteGroup>(10, 10);
  auto leaf = probe(1, 1);
  inner->add(leaf);
  outer->add(inner);
  EXPECT_EQ(leaf->x, 11);
  outer->set_x(100);
  EXPECT_EQ(inner->x, 110);
  EXPECT_EQ(leaf->x, 111);
  outer->set_alpha(0.5);
  EXPECT_DOUBLE_EQ(leaf->alpha, 0.5);
  outer->scale->set(2, 2);
  EXPECT_EQ(leaf->scale->x, 2);
  outer->kill();
  EXPECT_FALSE(leaf->exists);
  outer->revive();
  EXPECT_TRUE(leaf->exists);
  outer->destroy();
  EXPECT_EQ(leaf->destroys, 1);
}

TEST_F(Propagation, NothingReachesMembersWhileKillOrResetRuns) {
  auto g = rt::make<PxSpriteGroup>();
  auto s = probe(3, 3);
  g->add(s);
  s->existsSets = 0;
  g->reset(50, 60);
  EXPECT_EQ(s->x, 53);  // reset by its own reset, not moved a second time by the setters
  EXPECT_EQ(s->y, 63);
  EXPECT_EQ(s->existsSets, 1);
  g->_skipTransformChildren = true;
  g->set_x(0);
  EXPECT_EQ(s->x, 53);
  g->destroy();
}

}  // namespace
