// The sprite group as a sprite: placing sprites that join and leave, cameras
// and clipping on adding, bounds measured from the members, overlap tests,
// colour replacement, the disabled sprite operations, clone, kill / revive /
// reset, sorting, recycling, update, destroy and the by-name interface.
#include "SpriteGroupSupport.h"

#include <cmath>
#include <limits>

#include "pixie/group/PxTypedGroupIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

using namespace pixie;
using pxtest::Probe;
using pxtest::probe;

namespace {

using Membership = pxtest::SpriteTest;

rt::Ref<rt::Array> cameraList(const rt::Ref<PxCamera>& c) {
  return rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(c)});
}

TEST_F(Membership, AddingPlacesTheSpriteInTheGroupsSpaceAndRemovingTakesItOut) {
  auto g = rt::make<PxSpriteGroup>(100, 50);
  g->set_alpha(0.5);
  g->scrollFactor->set(0, 0);
  auto s = probe(10, 20);
  s->set_alpha(0.5);
  s->scale->set(2, 2);
  s->set_angle(30);
  s->set_color(0x00FF00);
  g->add(s);
  EXPECT_EQ(s->x, 110);
  EXPECT_EQ(s->y, 70);
  EXPECT_DOUBLE_EQ(s->alpha, 0.25);
  EXPECT_EQ(s->scrollFactor->x, 0);
  EXPECT_EQ(s->scrollFactor->y, 0);
  // Scale, angle and colour of the group are not applied on adding.
  EXPECT_EQ(s->scale->x, 2);
  EXPECT_EQ(s->angle, 30);
  EXPECT_EQ(s->color, 0x00FF00);
  EXPECT_EQ(g->get_length(), 1);

  EXPECT_EQ(g->remove(s), s);
  EXPECT_EQ(s->x, 10);
  EXPECT_EQ(s->y, 20);
  EXPECT_DOUBLE_EQ(s->alpha, 0.25);  // what the group gave stays
  EXPECT_EQ(s->scrollFactor->x, 0);
  EXPECT_EQ(g->get_members().size(), 1u);  // an empty slot, not spliced
  EXPECT_EQ(g->get_members()[0], nullptr);

  // A sprite that is no member is still shifted back, and null comes back.
  auto stranger = probe(0, 0);
  EXPECT_EQ(g->remove(stranger), nullptr);
  EXPECT_EQ(stranger->x, -100);
  EXPECT_EQ(stranger->y, -50);
  g->destroy();
}

TEST_F(Membership, CamerasOnAddingAndRemoving) {
  auto g = rt::make<PxSpriteGroup>();
  auto a = probe();
  a->set_cameras(cameraList(camera));
  g->add(a);
  EXPECT_EQ(a->_cameras, nullptr);  // the group uses the defaults: so does the member
  auto list = cameraList(camera);
  g->set_cameras(list);
  auto b = probe();
  g->add(b);
  EXPECT_EQ(b->_cameras, list);  // the very same list object
  g->remove(b);
  EXPECT_EQ(b->_cameras, nullptr);
  g->destroy();
}

TEST_F(Membership, ADeclinedSpriteKeepsWhatPreAddGaveIt) {
  auto g = rt::make<PxSpriteGroup>(5, 5, 1);
  auto list = cameraList(camera);
  g->set_cameras(list);
  g->set_clipRect(PxRect::get(0, 0, 10, 10));
  g->add(probe());
  auto late = probe(1, 1);
  g->add(late);  // the group is full
  EXPECT_EQ(g->get_length(), 1);
  EXPECT_EQ(late->x, 6);
  EXPECT_EQ(late->_cameras, list);
  ASSERT_TRUE(late->clipRect);
  EXPECT_EQ(late->clipRect->x, -1);
  g->destroy();
  late->destroy();
}

TEST_F(Membership, ClipRectangleIsGivenInTheGroupsSpace) {
  auto g = rt::make<PxSpriteGroup>(200, 100);
  g->set_clipRect(PxRect::get(0, 0, 100, 50));
  auto s = probe(30, 10);
  g->add(s);
  EXPECT_EQ(s->x, 230);
  EXPECT_EQ(s->y, 110);
  ASSERT_TRUE(s->clipRect);
  EXPECT_EQ(s->clipRect->x, -30);
  EXPECT_EQ(s->clipRect->y, -10);
  EXPECT_EQ(s->clipRect->width, 100);
  EXPECT_EQ(s->clipRect->height, 50);
  g->destroy();
}

TEST_F(Membership, BoundsSpanTheMembersNestedGroupsIncluded) {
  auto g = rt::make<PxSpriteGroup>(300, 0);
  EXPECT_EQ(g->get_width(), 0);
  EXPECT_EQ(g->get_height(), 0);
  EXPECT_EQ(g->findMinX(), 300);
  EXPECT_EQ(g->findMaxX(), 300);
  g->set_x(0);
  auto a = solid(10, 0, 20, 5, 0xFFFFFFFF), b = solid(50, 30, 30, 10, 0xFFFFFFFF);
  g->add(a);
  g->add(b);
  g->set_x(-1000);  // moves the members too: the span stays
  EXPECT_EQ(g->get_width(), 70);
  EXPECT_EQ(g->get_height(), 40);
  EXPECT_EQ(g->findMinX(), -990);
  // Dead, non-existing and invisible members are measured like the others.
  b->kill();
  a->set_visible(false);
  EXPECT_EQ(g->get_width(), 70);

  // A nested group counts with its own bounds; an empty one with its x.
  auto outer = rt::make<PxSpriteGroup>();
  auto empty = rt::make<PxSpriteGroup>(500, 7);
  outer->add(g);
  outer->add(empty);
  EXPECT_EQ(outer->findMinX(), -990);
  EXPECT_EQ(outer->findMaxX(), 500);
  EXPECT_EQ(outer->findMinY(), 0);

  // Slots in use that are all empty measure nothing.
  auto holes = rt::make<PxSpriteGroup>();
  auto c = probe();
  holes->add(c);
  holes->remove(c);
  EXPECT_EQ(holes->get_length(), 1);
  EXPECT_EQ(holes->get_width(), 0);
  EXPECT_EQ(holes->get_height(), 0);
  // ... and a nested group of holes does not stretch its parent.
  outer->add(holes);
  EXPECT_EQ(outer->findMaxX(), 500);
  EXPECT_EQ(outer->findMinX(), -990);
  outer->destroy();
  c->destroy();
}

TEST_F(Membership, OverlapTestsAskOnlyVisibleExistingMembersAndStopAtTheFirstHit) {
  auto g = rt::make<PxSpriteGroup>();
  auto hidden = probe(0, 0, 10, 10), dead = probe(0, 0, 10, 10), first = probe(0, 0, 10, 10),
       second = probe(0, 0, 10, 10);
  hidden->set_visible(false);
  dead->kill();
  for (auto& s : {hidden, dead, first, second}) g->add(s);
  EXPECT_TRUE(g->overlapsPoint(PxPoint::get(5, 5)));
  EXPECT_EQ(hidden->overlapAsks + dead->overlapAsks, 0);
  EXPECT_EQ(first->overlapAsks, 1);
  EXPECT_EQ(second->overlapAsks, 0);
  EXPECT_FALSE(g->overlapsPoint(PxPoint::get(50, 50)));
  EXPECT_EQ(second->overlapAsks, 1);
  g->destroy();

  auto shown = rt::make<PxSpriteGroup>();
  auto near = solid(10, 10, 8, 8, 0xFFFFFFFF), far = solid(5000, 10, 8, 8, 0xFFFFFFFF);
  shown->add(near);
  shown->add(far);
  EXPECT_TRUE(shown->isOnScreen(camera.get()));
  near->set_visible(false);
  EXPECT_FALSE(shown->isOnScreen(camera.get()));  // the one on screen is invisible
  shown->destroy();
}

// A member that takes scratch points from the pool before it reads the point
// it is asked about.
class Grabber : public PxSprite {
  RT_CLASS(Grabber, PxSprite)

 public:
  using PxSprite::PxSprite;
  bool pixelsOverlapPoint(PxBasePoint* p, int32_t mask, PxCamera* c) override {
    PxPoint a = PxPoint::get(-1, -1), b = PxPoint::get(-1, -1);
    bool result = PxSprite::pixelsOverlapPoint(p, mask, c);
    a->put();
    b->put();
    return result;
  }
};

TEST_F(Membership, AWeakPointStaysOutOfThePoolUntilEveryMemberHasAsked) {
  auto g = rt::make<PxSpriteGroup>();
  g->add(solid(0, 0, 10, 10, 0xFFFF0000));
  auto late = rt::make<Grabber>(100, 100);
  late->makeGraphic(10, 10, int32_t(0xFF00FF00));
  g->add(late);
  PxPoint p = PxPoint::weak(105, 105);
  EXPECT_TRUE(g->pixelsOverlapPoint(p));
  EXPECT_TRUE(p->_inPool);  // released once, at the end
  EXPECT_FALSE(g->pixelsOverlapPoint(PxPoint::weak(50, 50)));
  g->destroy();
}

TEST_F(Membership, ReplaceColorJoinsTheMembersListsOrReturnsNull) {
  auto g = rt::make<PxSpriteGroup>();
  auto a = rt::make<PxSprite>(), b = rt::make<PxSprite>();
  a->makeGraphic(2, 1, int32_t(0xFFFF0000), true);
  b->makeGraphic(1, 1, int32_t(0xFFFF0000), true);
  g->add(a);
  g->add(b);
  EXPECT_EQ(g->replaceColor(int32_t(0xFFFF0000), int32_t(0xFF0000FF)), nullptr);
  auto found = g->replaceColor(int32_t(0xFF0000FF), int32_t(0xFF00FF00), true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->items.size(), 3u);  // two of a, then one of b
  g->destroy();
}

TEST_F(Membership, SpriteOperationsThatAGroupDisables) {
  auto g = rt::make<PxSpriteGroup>();
  g->add(solid(0, 0, 16, 8, 0xFFFFFFFF));
  EXPECT_EQ(g->makeGraphic(64, 64), g.get());
  EXPECT_EQ(g->loadGraphic(rt::Value(rt::make<prism::BitmapData>(4, 4))), g.get());
  EXPECT_EQ(g->graphic, nullptr);
  EXPECT_EQ(g->frames, nullptr);
  EXPECT_EQ(g->get_pixels(), nullptr);
  EXPECT_EQ(g->set_width(500), 500);
  EXPECT_EQ(g->get_width(), 16);
  EXPECT_EQ(rt::reflect::getProperty(rt::Value(g), "height").toFloat(), 8);
  EXPECT_EQ(g->animation, nullptr);
  EXPECT_EQ(g->last, nullptr);
  EXPECT_EQ(g->pixieType, PxType::SPRITEGROUP);
  g->destroy();
}

TEST_F(Membership, ReplaceDoesNotPlaceAndCloneMakesAPlainGroupOfClones) {
  auto g = rt::make<PxSpriteGroup>(100, 0);
  auto old = probe(1, 0);
  g->add(old);
  auto fresh = probe(2, 0);
  EXPECT_EQ(g->replace(old, fresh), fresh);
  EXPECT_EQ(fresh->x, 2);
  EXPECT_EQ(old->x, 101);

  auto copy = g->clone();
  EXPECT_EQ(&copy->classInfo(), &PxTypedSpriteGroup::staticClass());
  auto* c = copy->as<PxTypedSpriteGroup>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->x, 100);
  ASSERT_EQ(c->get_length(), 1);
  auto member = c->get_members()[0];
  EXPECT_NE(member, fresh);
  EXPECT_EQ(member->as<PxSprite>()->x, 100);  // a sprite's clone starts at 0 and is placed on adding
  copy->destroy();
  g->destroy();
  old->destroy();
}

TEST_F(Membership, KillReviveAndResetGoThroughTheMembersOwnOperations) {
  auto g = rt::make<PxSpriteGroup>(10, 10);
  auto a = probe(0, 0), b = probe(5, 5);
  g->add(a);
  g->add(b);
  a->existsSets = 0;
  g->kill();
  EXPECT_FALSE(g->alive);
  EXPECT_FALSE(g->exists);
  EXPECT_FALSE(a->exists);
  EXPECT_EQ(a->existsSets, 1);  // from its kill, not from the group's setter as well
  EXPECT_FALSE(g->group->exists);
  g->revive();
  EXPECT_TRUE(a->exists);
  EXPECT_TRUE(g->group->exists);
  EXPECT_EQ(a->existsSets, 2);

  g->kill();
  g->velocity->set(3, 3);
  g->reset(100, 200);
  EXPECT_TRUE(g->alive && g->exists);
  EXPECT_TRUE(a->exists && b->exists);
  EXPECT_FALSE(g->group->exists);  // the inner group stays as kill left it
  EXPECT_EQ(a->x, 100);
  EXPECT_EQ(a->y, 200);
  EXPECT_EQ(b->x, 105);
  EXPECT_EQ(g->x, 100);
  EXPECT_EQ(g->velocity->x, 0);
  g->destroy();
}

TEST_F(Membership, SortReordersTheOneSharedList) {
  auto g = rt::make<PxSpriteGroup>();
  auto a = probe(0, 30), b = probe(0, 10), c = probe(0, 20);
  for (auto& s : {a, b, c}) g->add(s);
  g->sort([](int32_t order, PxBasic* l, PxBasic* r) {
    return PxSort::byY(order, static_cast<PxObject*>(l), static_cast<PxObject*>(r));
  });
  ASSERT_EQ(g->_sprites, &g->group->members);
  EXPECT_EQ(g->get_members()[0], b);
  EXPECT_EQ(g->get_members()[2], a);
  g->set_x(1);  // member loops see the new order at once
  EXPECT_EQ(b->x, 1);
  g->destroy();
}

TEST_F(Membership, RecycledMembersAreNotPlaced) {
  auto g = rt::make<PxSpriteGroup>(100, 100, 2);
  int made = 0;
  auto factory = [&] {
    ++made;
    return rt::Ref<PxBasic>(probe(1, 1));
  };
  auto first = g->recycle(rt::Value(), factory);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 1);  // made and added by the inner group
  g->recycle(rt::Value(), factory);
  first->kill();
  auto again = g->recycle(rt::Value(), factory);
  EXPECT_EQ(again, first);  // the ring hands the first slot back, revived
  EXPECT_TRUE(again->exists);
  EXPECT_EQ(made, 2);
  g->destroy();
}

TEST_F(Membership, UpdateRunsMembersAndMovesThemWithTheGroupsMotion) {
  auto g = rt::make<PxSpriteGroup>();
  auto a = probe(0, 0), inactive = probe(0, 0);
  inactive->set_active(false);
  g->add(a);
  g->add(inactive);
  g->velocity->set(60, 0);
  g->update(0.5);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(inactive->updates, 0);
  EXPECT_DOUBLE_EQ(g->x, 30);
  EXPECT_DOUBLE_EQ(a->x, 30);
  EXPECT_DOUBLE_EQ(inactive->x, 30);  // motion goes through the setter, which moves every member
  g->destroy();
}

TEST_F(Membership, NullAndSelfAreRefused) {
  auto g = rt::make<PxSpriteGroup>();
  EXPECT_EQ(g->add(nullptr), nullptr);
  EXPECT_EQ(g->insert(0, nullptr), nullptr);
  EXPECT_EQ(g->remove(nullptr), nullptr);
  EXPECT_EQ(g->add(g), nullptr);
  EXPECT_EQ(g->get_length(), 0);
  EXPECT_TRUE(logged("Cannot add a `null` object"));
  EXPECT_TRUE(logged("Cannot add a sprite group to itself."));
  g->destroy();
}

TEST_F(Membership, DestroyEndsTheMembersAndLeavesAGroupThatChangesOnlyItself) {
  auto g = rt::make<PxSpriteGroup>();
  auto a = probe(0, 0);
  g->add(a);
  PxPoint heldScale = g->scale;
  g->destroy();
  EXPECT_EQ(a->destroys, 1);
  EXPECT_EQ(g->group, nullptr);
  EXPECT_EQ(g->_sprites, nullptr);
  EXPECT_FALSE(g->scale);
  EXPECT_FALSE(g->offset);
  g->set_x(50);  // no member, no crash
  g->set_alpha(0.5);
  EXPECT_EQ(g->x, 50);
  EXPECT_EQ(g->get_width(), 0);
  heldScale->set_x(3);  // its callback went with the group
  g = nullptr;

  // A point that outlives an undestroyed group does not call into it.
  auto h = rt::make<PxSpriteGroup>();
  PxPoint held = h->offset;
  h = nullptr;
  held->set_x(1);
}

rt::Value call(const rt::Value& target, const char* name, std::vector<rt::Value> args = {}) {
  return rt::reflect::callMethod(target, name, rt::Args(args.data(), args.size()));
}

TEST_F(Membership, ByNameInterface) {
  std::vector<rt::Value> at{rt::Value(10.0), rt::Value(20.0)};
  // The record is built on first use; from then on the name finds it.
  rt::ClassInfo& cls = PxSpriteGroup::staticClass();
  EXPECT_EQ(rt::registry::findClass("pixie.group.PxSpriteGroup"), &cls);
  auto made = rt::reflect::createInstance(cls, rt::Args(at.data(), at.size()));
  auto* g = made.asObject()->as<PxSpriteGroup>();
  ASSERT_TRUE(g);
  auto s = probe(1, 2);
  call(made, "add", {rt::Value(s)});
  EXPECT_EQ(s->x, 11);
  EXPECT_EQ(rt::reflect::getProperty(made, "length").toInt(), 1);
  rt::reflect::setProperty(made, "x", rt::Value(15.0));
  EXPECT_EQ(s->x, 16);
  rt::reflect::setProperty(made, "maxSize", rt::Value(4));
  EXPECT_EQ(g->group->maxSize, 4);
  // A transform passed by name, as a bound method of the group.
  rt::Value shift = rt::reflect::getProperty(made, "yTransform");
  ASSERT_TRUE(shift.isFunction());
  call(made, "transformChildren_Float", {shift, rt::Value(8.0)});
  EXPECT_EQ(s->y, 30);
  call(made, "multiTransformChildren_Float",
       {rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{shift})),
        rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(1.0), rt::Value(99.0)}))});
  EXPECT_EQ(s->y, 31);
  EXPECT_EQ(PxTypedGroup::resolveGroup(g), g->group.get());
  call(made, "destroy");
  EXPECT_EQ(s->destroys, 1);
}

}  // namespace

RT_REFLECT(Grabber, "tests.spritegroup.Grabber") {}
