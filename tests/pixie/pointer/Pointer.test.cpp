// The pointer base: positions through zoomed, scrolled and offset cameras,
// truncation toward zero, the window scale, and overlap with groups.
#include <cmath>

#include "PointerRig.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxPointer.h"
#include "pixie/input/PxSwipe.h"

using namespace pointer_test;

namespace {
// One row of the table: the camera setup and the global x fed in, then the three x positions
// expected from it. Only x is varied, since the table sets no y.
struct Case {
  const char* what;
  double camX, zoom, scrollX, marginX;
  int32_t gx;
  double screen, world, view;
};
}  // namespace

TEST_F(Rig, PositionsThroughTheCamera) {
  // The main camera is 1280 wide, so zoom 2 shifts by half the width. With the camera at 50,
  // global 100 gives (100 - 50 + 640) / 2 = 345 on screen. The view position leaves that shift out
  // and adds the margin instead: (100 - 50) / 2 + 320 = 345.
  const Case cases[] = {
      {"plain camera: all equal", 0, 1, 0, 0, 300, 300, 300, 300},
      {"zoom 2: the centre stays the centre", 0, 2, 0, 0, 640, 640, 640, 320},
      {"zoom 2: the left edge moves in", 0, 2, 0, 0, 0, 320, 320, 0},
      {"zoom 2 with an offset camera and a view margin", 50, 2, 0, 320, 100, 345, 345, 345},
      {"scroll adds to the world only", 0, 1, 25.5, 0, 10, 10, 35.5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rig's camera is shared by all rows, so each round sets every field that the table
    // varies.
    PxCamera& cam = *PxG::camera;
    cam.x = c.camX;
    cam.zoom = c.zoom;
    cam.scroll->x = c.scrollX;
    cam.viewMarginX = c.marginX;
    PxPointer p;
    p._globalScreenX = c.gx;
    EXPECT_DOUBLE_EQ(p.getScreenPosition()->x, c.screen);
    EXPECT_DOUBLE_EQ(p.getWorldPosition()->x, c.world);
    EXPECT_DOUBLE_EQ(p.getPositionInCameraView()->x, c.view);
    // The getters above work straight from the global position. This call stores the results as
    // whole numbers, so the scrolled row's world 35.5 is kept as 35.
    p.updatePositions();
    EXPECT_EQ(p.screenX, int32_t(c.screen));
    EXPECT_EQ(p.x, int32_t(c.world));
  }
}

TEST_F(Rig, OtherCamerasAreAskedOnDemand) {
  PxPointer p;
  // Also refreshes the stored positions, which is why p.x can be read below without
  // updatePositions().
  p.setGlobalScreenPositionUnsafe(100, 40);
  auto other = rt::make<PxCamera>(0, 0, 200, 100, 2);
  other->scroll->set(10, 20);
  // A point handed in is filled and returned itself, so the caller can reuse one.
  PxPoint given = PxBasePoint::get(7, 7);
  PxPoint got = p.getWorldPosition(other.get(), given.ptr());
  EXPECT_EQ(got.ptr(), given.ptr());
  EXPECT_DOUBLE_EQ(got->x, 10 + 100 / 2.0);  // made at zoom 2: no centring shift
  EXPECT_DOUBLE_EQ(got->y, 20 + 40 / 2.0);
  other->zoom = 4;  // zoomed from its initial 2: about the centre
  // The shift grows with the distance from the initial zoom: (100 + 0.5 * 200 * (4 - 2)) / 4 = 75.
  EXPECT_DOUBLE_EQ(p.getScreenPosition(other.get())->x, (100 + 0.5 * 200 * 2) / 4);
  EXPECT_EQ(p.x, 100);  // the stored positions stay those of the main camera
  // With no point given, two results held at once must be distinct objects, or the second call
  // would overwrite the first.
  PxPoint a = p.getScreenPosition(), b = p.getScreenPosition();
  EXPECT_NE(a.ptr(), b.ptr());
}

TEST_F(Rig, TruncationTowardZeroAndTheWindowScale) {
  PxPointer p;
  // The pointer stays at global 0, so the scroll alone is the world position. Rounding down would
  // give -1 and -2 for the negative rows.
  for (auto [scroll, stored] : {std::pair{-0.5, 0}, {-1.5, -1}, {1.5, 1}}) {
    PxG::camera->scroll->x = scroll;
    p.updatePositions();
    EXPECT_EQ(p.x, stored) << scroll;
  }
  PxG::camera->scroll->x = 0;
  PxG::scaleMode->scale->set(1.5, 1.5);  // the scale point counts, not the cameras' copies
  // 301 / 1.5 is 200.67, stored as 200.
  p.setGlobalScreenPositionUnsafe(301, 0);
  EXPECT_EQ(p._globalScreenX, 200);
  EXPECT_EQ(p.x, 200);
  // Written directly, to show that toString() and getPosition() read the stored pair and do not
  // compute it again from the camera.
  p.x = 12;
  p.y = 34;
  EXPECT_EQ(p.toString(), "(x: 12 | y: 34)");
  PxPoint pos = p.getPosition();
  EXPECT_EQ(pos->x, 12);
  EXPECT_EQ(pos->y, 34);
}

TEST_F(Rig, OverlapsObjectsAndEveryExistingGroupMember) {
  PxPointer p;
  // Inside the first box, which spans 10 to 20 on both axes, and far from the second.
  p.setGlobalScreenPositionUnsafe(15, 15);
  auto under = rt::make<PxObject>(10, 10, 10, 10);
  auto elsewhere = rt::make<PxObject>(100, 100, 10, 10);
  EXPECT_TRUE(p.overlaps(under.get()));
  EXPECT_FALSE(p.overlaps(elsewhere.get()));
  EXPECT_FALSE(p.overlaps(nullptr));

  auto group = rt::make<PxTypedGroup>();
  group->add(under);
  group->add(elsewhere);
  under->exists = false;  // a dead member under the pointer does not count
  EXPECT_FALSE(p.overlaps(group.get()));
  under->exists = true;
  auto outer = rt::make<PxTypedGroup>();
  // A member that misses, so the hit below can come only through the nested group.
  outer->add(rt::make<PxObject>(200, 200, 1, 1));
  outer->add(group);  // members of nested groups are tested too
  EXPECT_TRUE(p.overlaps(outer.get()));
  // The object is compared on screen: scrolling moves it away, unless it is fixed on screen.
  PxG::camera->scroll->set(50, 50);
  // Scrolled by 50, the box lies at -40 on screen while the pointer is still at 15.
  EXPECT_FALSE(p.overlaps(under.get()));
  under->scrollFactor->set(0, 0);
  EXPECT_TRUE(p.overlaps(under.get()));
}

TEST(PxSwipe, DirectionDistanceDuration) {
  struct Dir {
    double ex, ey, degrees, distance;
  };
  // The y axis points down, so a swipe down is +90 degrees. A swipe of no length reports 0 for
  // both angle and distance.
  for (Dir d : {Dir{0, 0, 0, 0}, Dir{0, 10, 90, 10}, Dir{0, -10, -90, 10}, Dir{-10, 0, 180, 10}, Dir{3, 4, 53.13, 5}}) {
    PxSwipe s(-1, PxBasePoint::get(0, 0), PxBasePoint::get(d.ex, d.ey), 0);
    EXPECT_NEAR(s.get_degrees(), d.degrees, 0.01) << d.ex << "," << d.ey;
    EXPECT_NEAR(s.get_angle(), d.degrees, 0.01);
    EXPECT_NEAR(s.get_radians(), d.degrees * M_PI / 180, 0.001);
    EXPECT_DOUBLE_EQ(s.get_distance(), d.distance);
  }
  PxSwipe same(3, PxBasePoint::get(1, 1), PxBasePoint::get(4, 5), 250);
  // Start and end times are both given here, so the duration does not hang on a running game:
  // (1750 - 250) / 1000 is 1.5 seconds.
  same._endTimeInTicks = 250;
  EXPECT_EQ(same.get_duration(), 0);
  same._endTimeInTicks = 1750;
  EXPECT_EQ(same.get_duration(), 1.5);
  EXPECT_EQ(same.toString(), "(ID: 3 | start: (x: 1 | y: 1) | end: (x: 4 | y: 5) | distance: 5 | degrees: 53.13 | duration: 1.5)");
}
