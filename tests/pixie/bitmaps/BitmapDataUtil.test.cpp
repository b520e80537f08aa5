// Bitmap helpers and the bitmap pool on real bitmap data (CPU side only).
#include <gtest/gtest.h>

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/PxBitmapDataPool.h"
#include "pixie/util/PxBitmapDataUtil.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "tests/pixie/util/TestScriptAccount.h"

using pixie::PxBitmapDataPool;
using pixie::PxBitmapDataUtil;
using prism::BitmapData;

namespace {
// Exercises the bitmap helpers and the pool by painting small bitmaps in known colours and reading
// single pixels back, so each expected value can be worked out by hand. The helper tests cover
// merging, comparing, colour replacement, spacing sheets and rotation sheets. Two of them run
// under a script account, whose scope object puts time and size limits in force only while it
// lives. The pool is static state shared by the whole process, so its tests use a fixture that
// empties it and resets its limit around each one.
rt::Ref<BitmapData> bmd(int w, int h, uint32_t fill, bool transparent = true) {
  return rt::make<BitmapData>(w, h, transparent, fill);
}
}  // namespace

TEST(BitmapDataUtil, MergeWeightsEachChannel) {
  // Weights run from 0 to 256, not 255: 256 takes the source whole and 0 keeps the destination. At
  // 128 the red is 255 * 128 / 256 = 127.5, cut down to 127, or 0x7F.
  struct Case { int m; uint32_t want; } cases[] = {{256, 0xFFFF0000u}, {0, 0xFF000000u}, {128, 0xFF7F0000u}};
  for (auto& k : cases) {
    auto src = bmd(4, 4, 0xFFFF0000u), dst = bmd(4, 4, 0xFF000000u);
    prism::Rectangle r(0, 0, 4, 4);
    prism::Point p(0, 0);
    PxBitmapDataUtil::merge(src.get(), &r, dst.get(), &p, k.m, k.m, k.m, 256);
    EXPECT_EQ(dst->getPixel32(2, 2), k.want) << k.m;
  }
  EXPECT_EQ(PxBitmapDataUtil::mergeColorComponent(255, 0, 128), 127);
  // A negative difference wraps by 256: 5 - 10 = -5 becomes 251.
  EXPECT_EQ(PxBitmapDataUtil::getDiff(5, 10), 251);
}

TEST(BitmapDataUtil, MergeClipsTheCallersRectangleAndPoint) {
  auto src = bmd(20, 20, 0xFF00FF00u), dst = bmd(40, 40, 0xFF000000u);
  prism::Rectangle r(-10, 0, 20, 5);
  prism::Point p(5, 0);
  // The rectangle starts 10 columns left of the source, so clipping moves its x to 0, cuts the
  // width from 20 to 10 and shifts the point from 5 to 15. The caller's own objects are changed,
  // so they cannot be reused as if untouched. The copy covers columns 15 to 24 and rows 0 to 4,
  // whose edges the pixel checks probe.
  PxBitmapDataUtil::merge(src.get(), &r, dst.get(), &p, 256, 256, 256, 256);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.width, 10);
  EXPECT_EQ(dst->getPixel32(15, 0), 0xFF00FF00u);
  EXPECT_EQ(dst->getPixel32(24, 4), 0xFF00FF00u);
  EXPECT_EQ(dst->getPixel32(25, 0), 0xFF000000u);
  EXPECT_EQ(dst->getPixel32(14, 0), 0xFF000000u);

  prism::Rectangle r2(0, 0, 5, 5);
  // Column 40 is the first one past a bitmap 40 wide, so nothing can be drawn, and the point must
  // come back unchanged.
  prism::Point beyond(40, 0);
  PxBitmapDataUtil::merge(src.get(), &r2, dst.get(), &beyond, 256, 256, 256, 256);
  EXPECT_EQ(beyond.x, 40);
}

TEST(BitmapDataUtil, CompareGivesSizeCodesOrADifferenceBitmap) {
  auto a = bmd(10, 10, 0xFF102030u);
  EXPECT_EQ(PxBitmapDataUtil::compare(a.get(), a.get()).toInt(), 0);
  EXPECT_EQ(PxBitmapDataUtil::compare(nullptr, nullptr).toInt(), 0);
  EXPECT_EQ(PxBitmapDataUtil::compare(a.get(), bmd(10, 10, 0xFF102030u).get()).toInt(), 0);
  // Equal widths with different heights give -4. The next check differs in both and gets -3, so
  // width is tested first.
  EXPECT_EQ(PxBitmapDataUtil::compare(a.get(), bmd(10, 11, 0).get()).toInt(), -4);
  EXPECT_EQ(PxBitmapDataUtil::compare(bmd(11, 10, 0).get(), bmd(10, 11, 0).get()).toInt(), -3);

  auto b = bmd(10, 10, 0xFF102030u);
  b->setPixel32(3, 4, 0xFF203010u);
  b->setPixel32(5, 6, 0x80102030u);
  // The result is either an integer code or a bitmap object, so callers must look at its kind
  // before using it.
  auto d = PxBitmapDataUtil::compare(a.get(), b.get());
  auto* diff = d.asObject() ? d.asObject()->as<BitmapData>() : nullptr;
  ASSERT_NE(diff, nullptr);
  // Channels are subtracted one by one, first bitmap minus second, wrapping by 256: 0x10 - 0x20
  // gives F0, 0x20 - 0x30 gives F0 and 0x30 - 0x10 gives 20. A colour difference is stored with
  // full alpha.
  EXPECT_EQ(diff->getPixel32(3, 4), 0xFFF0F020u);
  // Here only alpha differs, so the pixel is white with the alpha difference on top: 0xFF - 0x80 =
  // 0x7F.
  EXPECT_EQ(diff->getPixel32(5, 6), 0x7FFFFFFFu);
  EXPECT_EQ(diff->getPixel32(0, 0), 0u);
  auto c = bmd(1, 1, 0x80FFFFFFu), e = bmd(1, 1, 0xFFFFFFFFu);
  // Alpha wraps as well: 0x80 - 0xFF = -0x7F, which becomes 0x81.
  EXPECT_EQ(PxBitmapDataUtil::compare(c.get(), e.get()).asObject()->as<BitmapData>()->getPixel32(0, 0), 0x81FFFFFFu);
}

TEST(BitmapDataUtil, ReplaceColorResults) {
  auto a = bmd(4, 3, 0xFF000000u);
  // The return value carries two answers. Without the request for positions, null means nothing
  // matched and an empty list means something was replaced. With the request, a list always comes
  // back here, and its size is the number of pixels changed.
  EXPECT_FALSE(PxBitmapDataUtil::replaceColor(a.get(), int32_t(0xFFFF0000u), 0, false));
  auto none = PxBitmapDataUtil::replaceColor(a.get(), int32_t(0xFFFF0000u), 0, true);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->size(), 0u);
  a->setPixel32(1, 2, 0xFFFF0000u);
  a->setPixel32(3, 0, 0xFFFF0000u);
  a->setPixel32(2, 2, 0x00FF0000u);  // same colour, other alpha: untouched
  auto got = PxBitmapDataUtil::replaceColor(a.get(), int32_t(0xFFFF0000u), int32_t(0xFF00FF00u), true);
  ASSERT_EQ(got->size(), 2u);
  auto* p0 = got->items[0].asObject()->as<pixie::PxBasePoint>();
  EXPECT_EQ(p0->x, 3);  // row by row: (3, 0) before (1, 2)
  EXPECT_EQ(p0->y, 0);
  EXPECT_EQ(a->getPixel32(1, 2), 0xFF00FF00u);
  EXPECT_EQ(a->getPixel32(2, 2), 0x00FF0000u);
  auto changed = PxBitmapDataUtil::replaceColor(a.get(), int32_t(0xFF00FF00u), 0, false);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->size(), 0u);
}

TEST(BitmapDataUtil, ReplaceColorOverAScriptsRectangleStopsWhenItsTimeIsSpent) {
  // A rectangle reaching far past the bitmap is scanned position by position
  // (outside ones read as 0): a script's (0, 0, 1e9, 1e9) held the game for
  // ever, beyond its own time check's reach.
  static int asks;
  // The counter is static, so it is reset here for runs that repeat the test in one process.
  asks = 0;
  pxtest::TestScriptAccount account;
  // The first two questions are answered no and the third yes, which makes the stopping point
  // exact and independent of the clock.
  account.outOfTime = [] { return ++asks > 2; };
  auto a = bmd(4, 4, 0xFFFF0000u);
  auto tall = rt::make<pixie::PxRect>(0, 0, 4, 200000);
  {
    // The account applies only inside this block; the later scan of the same tall rectangle must
    // run after it has closed.
    rt::ScriptAccount::Scope running(&account);
    try {
      PxBitmapDataUtil::replaceColor(a.get(), int32_t(0xFFFF0000u), int32_t(0xFF00FF00u), false, tall.get());
      ADD_FAILURE() << "the scan ran on";
    } catch (const rt::Exception& e) {
      // Rows 0 to 49151 of 4 columns make 196608 positions, or 3 * 65536, which fits one question
      // per 65536 positions and a stop at the third.
      EXPECT_EQ(std::string(e.what()),
                "PxBitmapDataUtil.replaceColor: the scan was stopped at row 49151 of 200000: the script ran out of time");
    }
  }
  // Work done before the stop is kept; the exception does not roll the bitmap back.
  EXPECT_EQ(a->getPixel32(3, 3), 0xFF00FF00u);  // the bitmap's own rows came first
  // The program's own scan has no script's time to spend.
  auto b = bmd(4, 4, 0xFFFF0000u);
  EXPECT_TRUE(PxBitmapDataUtil::replaceColor(b.get(), int32_t(0xFFFF0000u), 0, false, tall.get()));
  EXPECT_EQ(b->getPixel32(0, 0), 0u);
}

TEST(BitmapDataUtil, SpacesAndBordersDuplicateEdgePixels) {
  auto sheet = bmd(32, 16, 0xFF0000FFu);
  prism::Rectangle right(16, 0, 16, 16);
  sheet->fillRect(&right, 0xFFFF0000u);
  sheet->setPixel32(0, 0, 0xFF00FF00u);  // corner pixel of frame 0
  auto size = pixie::PxPoint::get(16, 16), gap = pixie::PxPoint::get(2, 2), border = pixie::PxPoint::get(1, 1);
  auto out = PxBitmapDataUtil::addSpacesAndBorders(sheet.get(), size, gap, border);
  // Two frames of 16, one gap of 2 and a 1-pixel border on both sides of each frame: 32 + 2 + 4 =
  // 38. The height is 16 + 2 = 18, with no gap for a single row. Frame 0 therefore fills columns 1
  // to 16 and frame 1 columns 21 to 36.
  EXPECT_EQ(out->get_width(), 38);
  EXPECT_EQ(out->get_height(), 18);
  EXPECT_EQ(out->getPixel32(1, 1), 0xFF00FF00u);
  EXPECT_EQ(out->getPixel32(2, 1), 0xFF0000FFu);
  EXPECT_EQ(out->getPixel32(21, 1), 0xFFFF0000u);
  EXPECT_EQ(out->getPixel32(0, 0), 0xFF00FF00u);   // corner border takes the corner pixel
  EXPECT_EQ(out->getPixel32(17, 5), 0xFF0000FFu);  // right border of frame 0
  EXPECT_EQ(out->getPixel32(18, 5), 0u);           // spacing stays clear
  EXPECT_EQ(out->getPixel32(20, 5), 0xFFFF0000u);  // left border of frame 1
  EXPECT_EQ(out->getPixel32(25, 17), 0xFFFF0000u); // bottom border
}

TEST(BitmapDataUtil, RotationSheetSizes) {
  auto brush = bmd(10, 20, 0xFFFFFFFFu);
  // A cell is a square of the brush's longer side, 20, and grows to 30 with the buffer. Sixteen
  // rotations fill 4 x 4 cells, so 80 or 120 a side; five fill 3 columns by 2 rows, so 60 x 40.
  struct Case { int n; bool buffer; int w, h; } cases[] = {{16, false, 80, 80}, {16, true, 120, 120}, {5, false, 60, 40}};
  for (auto& k : cases) {
    auto sheet = PxBitmapDataUtil::generateRotations(brush.get(), k.n, false, k.buffer);
    EXPECT_EQ(sheet->get_width(), k.w) << k.n;
    EXPECT_EQ(sheet->get_height(), k.h) << k.n;
  }
  // A count of zero still yields a sheet one cell wide.
  EXPECT_EQ(PxBitmapDataUtil::generateRotations(brush.get(), 0)->get_width(), 20);
  auto sheet = PxBitmapDataUtil::generateRotations(brush.get(), 4);  // 2 × 2 cells of 20
  EXPECT_EQ(sheet->getPixel32(10, 10), 0xFFFFFFFFu);  // unrotated: 10 wide, 20 high
  EXPECT_EQ(sheet->getPixel32(2, 10), 0u);
  EXPECT_EQ(sheet->getPixel32(30, 2), 0u);             // 90°: 20 wide, 10 high
  EXPECT_EQ(sheet->getPixel32(22, 10), 0xFFFFFFFFu);
  // Four bytes a pixel: 100 * 50 * 4 = 20000.
  EXPECT_EQ(PxBitmapDataUtil::getMemorySize(bmd(100, 50, 0).get()), 20000);
}

TEST(BitmapDataUtil, ARotationCountPastAnyBitmapMakesASheetAScriptMayHave) {
  // The most rotations an int holds: a grid of 46340 by 46342 cells, whose
  // sides overflowed an int and whose two thousand million draws held the
  // game for ever. The sheet is held to a script's cap, and told.
  pxtest::TestScriptAccount account;
  auto brush = bmd(10, 20, 0xFFFFFFFFu);
  rt::Ref<BitmapData> sheet;
  {
    rt::ScriptAccount::Scope running(&account);
    sheet = PxBitmapDataUtil::generateRotations(brush.get(), INT32_MAX);
  }
  ASSERT_TRUE(sheet);
  EXPECT_LE(sheet->get_width(), rt::ScriptAccount::kMaxBitmapSide);
  // The product is widened first, because two sides that each fit an int can overflow one when
  // multiplied.
  EXPECT_LE(int64_t(sheet->get_width()) * sheet->get_height(), rt::ScriptAccount::kMaxBitmapPixels);
  // The reported size is the one asked for, not the one granted: 46342 * 20 = 926840 wide and
  // 46340 * 20 = 926800 high.
  EXPECT_NE(account.told.find("generateRotations: a bitmap of 926840 x 926800 pixels"), std::string::npos)
      << account.told;
  EXPECT_EQ(sheet->getPixel32(10, 10), 0xFFFFFFFFu);  // the first cell, unturned
}

class BitmapPool : public ::testing::Test {
 protected:
  // Resets before as well as after, so a test does not depend on what earlier code in the process
  // left in the pool.
  void SetUp() override { PxBitmapDataPool::clear(); PxBitmapDataPool::set_maxLength(8); }
  void TearDown() override { PxBitmapDataPool::clear(); PxBitmapDataPool::set_maxLength(8); }
};

TEST_F(BitmapPool, FirstFitMostRecentFirst) {
  auto fresh = PxBitmapDataPool::get(10, 10);
  EXPECT_EQ(fresh->get_width(), 10);
  // With no fill colour given, a new bitmap comes out opaque white.
  EXPECT_EQ(fresh->getPixel32(3, 3), 0xFFFFFFFFu);

  auto big = bmd(20, 20, 0xFF112233u);
  auto opaque = bmd(30, 30, 0xFF000000u, false);
  PxBitmapDataPool::put(big);
  PxBitmapDataPool::put(opaque);
  EXPECT_EQ(PxBitmapDataPool::length, 2);
  // Neither pooled bitmap measures exactly 10 x 10, so a new one is made and the pool keeps both.
  EXPECT_NE(PxBitmapDataPool::get(10, 10, true, std::nullopt, true), big);  // exact size wanted
  EXPECT_EQ(PxBitmapDataPool::length, 2);
  auto got = PxBitmapDataPool::get(10, 10, true, int32_t(0));
  // The opaque bitmap was put in last and is large enough, yet it is passed over because a
  // transparent one was asked for.
  EXPECT_EQ(got, big);
  EXPECT_EQ(PxBitmapDataPool::length, 1);
  EXPECT_EQ(got->getPixel32(9, 9), 0u);             // filled inside 10 × 10
  EXPECT_EQ(got->getPixel32(15, 15), 0xFF112233u);  // the rest keeps its pixels
  EXPECT_EQ(PxBitmapDataPool::get(5, 5, false), opaque);
  EXPECT_EQ(PxBitmapDataPool::length, 0);
}

TEST_F(BitmapPool, LimitEvictsTheOldest) {
  PxBitmapDataPool::set_maxLength(2);
  auto a = bmd(1, 1, 0), b = bmd(2, 2, 0), c = bmd(3, 3, 0);
  PxBitmapDataPool::put(a);
  PxBitmapDataPool::put(b);
  PxBitmapDataPool::put(c);
  EXPECT_EQ(PxBitmapDataPool::length, 2);
  EXPECT_TRUE(a->disposed());
  EXPECT_FALSE(b->disposed());

  PxBitmapDataPool::set_maxLength(8);
  // Keeps its own references, so the bitmaps can still be asked whether they were disposed after
  // the pool has dropped them.
  std::vector<rt::Ref<BitmapData>> all;
  PxBitmapDataPool::clear();
  for (int i = 0; i < 5; ++i) { all.push_back(bmd(i + 1, 1, 0)); PxBitmapDataPool::put(all.back()); }
  EXPECT_EQ(PxBitmapDataPool::set_maxLength(2), 2);
  EXPECT_EQ(PxBitmapDataPool::length, 2);
  // Lowering the limit trims at once, from the oldest end: of five bitmaps the first three go, and
  // the last two come back newest first.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(all[i]->disposed()) << i;
  EXPECT_FALSE(all[3]->disposed());
  EXPECT_EQ(PxBitmapDataPool::get(1, 1), all[4]);
  EXPECT_EQ(PxBitmapDataPool::get(1, 1), all[3]);
  EXPECT_EQ(PxBitmapDataPool::length, 0);

  PxBitmapDataPool::set_maxLength(0);
  auto d = bmd(1, 1, 0);
  PxBitmapDataPool::put(d);  // a pool without room keeps nothing
  EXPECT_EQ(PxBitmapDataPool::length, 0);
  EXPECT_TRUE(d->disposed());
}

TEST_F(BitmapPool, ReachableByName) {
  rt::Value pool(&PxBitmapDataPool::staticClass()), util(&PxBitmapDataUtil::staticClass());
  EXPECT_EQ(rt::reflect::getProperty(pool, "maxLength").toInt(), 8);
  rt::reflect::setProperty(pool, "maxLength", rt::Value(3));
  EXPECT_EQ(PxBitmapDataPool::maxLength, 3);
  const rt::Value args[] = {rt::Value(5), rt::Value(10)};
  EXPECT_EQ(rt::reflect::callMethod(util, "getDiff", args).toInt(), 251);
  auto b = bmd(2, 2, 0);
  const rt::Value one[] = {rt::Value(b)};
  rt::reflect::callMethod(pool, "put", one);
  EXPECT_EQ(rt::reflect::getProperty(pool, "length").toInt(), 1);
  // The list's links are the pool's to keep; a node whose bitmap a script
  // took away is passed over.
  rt::Value head = rt::reflect::getProperty(pool, "_head");
  // With one bitmap pooled, its node is both head and tail.
  EXPECT_EQ(head, rt::reflect::getProperty(pool, "_tail"));
  // Linking a node to itself would make a walk along the list endless, so the write must throw.
  EXPECT_THROW(rt::reflect::setProperty(head, "next", head), rt::Exception);
  rt::reflect::setProperty(head, "bmd", rt::Value());
  // The only node no longer has a bitmap, so the request has to be met with a new one and not with
  // null.
  EXPECT_NE(PxBitmapDataPool::get(1, 1), nullptr);
}
