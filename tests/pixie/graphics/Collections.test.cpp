// Frame collections: the base list and name map, single-image collections,
// atlas merging and borders, and tile grids.
#include "GraphicsTestSupport.h"

#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/frames/PxTileFrames.h"

using pixie::PxAtlasFrames;
using pixie::PxFrame;
using pixie::PxFramesCollection;
using pixie::PxGraphic;
using pixie::PxImageFrame;
using pixie::PxPoint;
using pixie::PxRect;
using pixie::PxTileFrames;
using pxtest::blank;

// Builds frame collections over blank graphics of known size and checks the resulting frames,
// sizes and positions against arithmetic done by hand. It starts with the shared list and name
// map, then covers single-image collections, atlases and tile grids. A recurring question is
// identity: whether asking a graphic again returns the same collection or makes another, which
// decides whether callers share it. The tests also follow what destroy() releases and how borders
// shrink or enlarge what they are applied to.
class Collections : public pxtest::GraphicsTest {};

namespace {
rt::Ref<PxGraphic> graphic(int32_t w, int32_t h) { return PxGraphic::fromBitmapData(blank(w, h)); }

// Adds an untrimmed 4 × 4 region; x tells apart regions that share a name.
rt::Ref<PxFrame> addNamed(PxFramesCollection& c, const std::string& name, double x = 0) {
  return c.addAtlasFrame(PxRect::get(x, 0, 4, 4), PxPoint::get(4, 4), PxPoint::get(0, 0), name);
}
}  // namespace

TEST_F(Collections, ClampingNamesAndLookups) {
  auto g = graphic(100, 50);
  auto c = rt::make<PxFramesCollection>(g, pixie::PxFrameCollectionType::USER("test"));
  // On the 100 × 50 graphic, a box from 90, 40 keeps 10 × 10. One starting at -5 keeps its right
  // edge at 5, so its width drops to 5. One starting at 120 is pulled back to 100 with width 0,
  // and that alone warns, although its height is still 10.
  struct Case {
    double x, y, w, h, ex, ey, ew, eh;
    bool warns;
  } cases[] = {{90, 40, 20, 20, 90, 40, 10, 10, false},
               {-5, 0, 10, 10, 0, 0, 5, 10, false},
               {120, 0, 10, 10, 100, 0, 0, 10, true}};
  for (const Case& k : cases) {
    pixie::PxG::log->clear();
    auto r = PxRect::get(k.x, k.y, k.w, k.h);
    // checkFrame() changes the rectangle it is given, so the results are read from r itself.
    c->checkFrame(r.get(), std::string("f"));
    EXPECT_EQ(r->x, k.ex);
    EXPECT_EQ(r->width, k.ew);
    EXPECT_EQ(r->height, k.eh);
    EXPECT_EQ(logged("[WARNING] The frame f has incorrect data and results in an image with the size of (0, 0)"),
              k.warns);
  }
  auto first = addNamed(*c, "a");
  EXPECT_EQ(addNamed(*c, "a", 8), first);  // a second region of the name is not added
  EXPECT_EQ(c->get_numFrames(), 1);
  auto newer = rt::make<PxFrame>(g);
  newer->name = "a";
  newer->set_frame(PxRect::get(0, 0, 2, 2));
  // With the second argument true, the name now leads to the newer frame, but the older one stays
  // in the list.
  c->pushFrame(newer, true);
  EXPECT_EQ(c->get_numFrames(), 2);
  EXPECT_EQ(c->getByName("a"), newer);
  // The list is searched from the front and still meets the older "a" first, so this index and
  // getByName() point to different frames.
  EXPECT_EQ(c->getIndexByName(std::string("a")), 0);
  auto unnamed = c->addSpriteSheetFrame(PxRect::get(0, 0, 3, 3));
  // Passing no name finds the first unnamed frame, which sits behind the two called "a".
  EXPECT_EQ(c->getIndexByName(std::nullopt), 2);
  EXPECT_EQ(c->getFrameIndex(unnamed.get()), 2);
  EXPECT_FALSE(c->getByIndex(-1));
  EXPECT_FALSE(c->getByIndex(c->get_numFrames()));
  auto empty = c->addEmptyFrame(PxRect::get(0, 0, 7, 9).get());
  EXPECT_EQ(empty->sourceSize->y, 9);
  // The list now holds four frames but the map one: unnamed frames are not entered, and both "a"
  // frames share a key. The prefix search agrees with the map, so even an empty prefix gives one
  // frame.
  EXPECT_EQ(c->framesByName.size(), 1u);
  EXPECT_EQ(c->getAllByPrefix("").size(), 1u);

  pixie::PxG::log->clear();
  c->setFrameOffset("zz", 1, 1);
  EXPECT_TRUE(logged("[WARNING] No frame called zz"));
  c->addFramesOffsetByPrefix("q", 1, 1);
  EXPECT_TRUE(logged("[WARNING] no frames found with the prefix \"q\""));
  // The base collection cannot make a bordered copy of itself; the image, atlas and tile
  // collections below can.
  EXPECT_THROW(c->addBorder(PxPoint::get(1, 1)), rt::Exception);

  // The handle is taken before destroy() so that the point can still be examined once it has gone
  // back to its pool.
  PxPoint border = c->border;
  c->destroy();
  EXPECT_TRUE(border->_inPool);
  EXPECT_TRUE(c->frames.empty());
  // The test still holds this frame, so it outlives the collection but has lost its parent.
  EXPECT_FALSE(newer->parent);
}

TEST_F(Collections, ImageFramesAreCutOnce) {
  auto g = graphic(64, 32);
  auto whole = PxImageFrame::fromGraphic(g);
  EXPECT_EQ(PxImageFrame::fromGraphic(g), whole);
  EXPECT_EQ(whole->get_frame()->frame->width, 64);
  EXPECT_EQ(g->get_imageFrame(), whole);

  // A zero side stretches to the graphic's far edge: 64 − 10 = 54 and 32 − 10 = 22.
  auto zeroSide = PxImageFrame::fromGraphic(g, PxRect::get(10, 10, 0, 0));
  EXPECT_EQ(zeroSide->get_frame()->frame->width, 54);
  EXPECT_EQ(zeroSide->get_frame()->frame->height, 22);
  // Asking again with zero sides makes another collection, so keep the first result if it is to be
  // shared.
  EXPECT_NE(PxImageFrame::fromGraphic(g, PxRect::get(10, 10, 0, 0)), zeroSide);

  auto same = PxImageFrame::fromBitmapAddSpacesAndBorders(rt::Value(g), PxPoint::get(0, 0).ptr());
  // A border of zero changes nothing and returns the collection itself.
  EXPECT_EQ(PxImageFrame::fromGraphic(g)->addBorder(PxPoint::get(0, 0)), whole);
  ASSERT_TRUE(same);

  auto b1 = whole->addBorder(PxPoint::get(1, 1));
  auto b2 = whole->addBorder(PxPoint::get(1, 1));
  // Bordered image frames are made anew for each call, unlike bordered atlases, which are found
  // again.
  EXPECT_NE(b1, b2);
  auto f1 = rt::cast<PxImageFrame>(b1)->get_frame();
  EXPECT_EQ(f1->frame->x, 1);
  // addBorder() cuts inwards on both sides: 64 − 2 × 1 = 62.
  EXPECT_EQ(f1->frame->width, 62);
  EXPECT_EQ(b1->border->x, 1);

  auto sixteen = graphic(16, 16);
  auto bordered = PxImageFrame::fromBitmapAddSpacesAndBorders(rt::Value(sixteen), PxPoint::get(1, 1).ptr());
  ASSERT_TRUE(bordered);
  // Here the border is added around the pixels in a new bitmap, 16 + 2 × 1 = 18, so the frame
  // keeps its full 16 and starts at 1. The border is part of the new key, which keeps it apart
  // from the source graphic.
  EXPECT_EQ(bordered->parent->width, 18);
  EXPECT_EQ(bordered->parent->key, *sixteen->key + "_Border:1_1");
  EXPECT_EQ(bordered->get_frame()->frame->x, 1);
  EXPECT_EQ(bordered->get_frame()->frame->width, 16);

  auto emptyA = PxImageFrame::fromEmptyFrame(g, PxRect::get(0, 0, 5, 5).get());
  EXPECT_EQ(PxImageFrame::fromEmptyFrame(g, PxRect::get(0, 0, 5, 5).get()), emptyA);
  // Empty frames are cached by their size, but an ordinary lookup does not return them.
  EXPECT_NE(PxImageFrame::findFrame(g, PxRect::get(0, 0, 0, 0).get()), emptyA);
  whole->destroy();
  EXPECT_FALSE(whole->get_frame());
  EXPECT_NE(PxImageFrame::fromGraphic(g), whole);  // a destroyed collection is never found again
}

TEST_F(Collections, AtlasMergingBordersAndUses) {
  auto g1 = graphic(32, 32), g2 = graphic(32, 32), g3 = graphic(32, 32);
  auto a = rt::make<PxAtlasFrames>(g1);
  addNamed(*a, "x");
  auto b = rt::make<PxAtlasFrames>(g2);
  addNamed(*b, "x", 8);
  addNamed(*b, "y", 8);
  auto joined = a->concat(b);
  ASSERT_EQ(joined->get_numFrames(), 2);
  // The joined atlas shares frame objects with its sources. Both have an "x", and the one from the
  // atlas asked to concat wins, leaving two frames.
  EXPECT_EQ(joined->frames[0], a->frames[0]);
  EXPECT_EQ(joined->getByName("y"), b->getByName("y"));

  auto both = rt::make<PxAtlasFrames>(g3);
  both->addAtlas(a);
  both->addAtlas(b);
  // Adding the same atlas again must not count its graphic twice, since destroy() gives back one
  // use for each graphic.
  both->addAtlas(b);
  EXPECT_EQ(g1->useCount, 2);  // one for `joined`, one for `both`
  EXPECT_EQ(g2->useCount, 2);
  both->destroy();
  EXPECT_EQ(g1->useCount, 1);
  EXPECT_EQ(g2->useCount, 1);

  EXPECT_EQ(PxAtlasFrames::findFrame(g1), a);
  // The border is part of the lookup, so the atlas without one does not answer for a border of 1.
  EXPECT_FALSE(PxAtlasFrames::findFrame(g1, PxPoint::weak(1, 1).ptr()));
  auto one = rt::cast<PxAtlasFrames>(a->addBorder(PxPoint::get(1, 1)));
  auto three = one->addBorder(PxPoint::get(2, 2));
  // Borders add up, 1 + 2 = 3, and the bordered atlas is found again under that total.
  EXPECT_EQ(three->border->x, 3);
  EXPECT_EQ(one->addBorder(PxPoint::get(2, 2)), three);
  // The size is not held at zero, so a border wider than the region gives a negative source size.
  EXPECT_EQ(rt::cast<PxAtlasFrames>(three)->getByName("x")->sourceSize->x, -2);  // 4 − 2 × 3
}

TEST_F(Collections, AGridPastTheMostTilesKeepsItsFirstRows) {
  // One-pixel tiles: over a whole sheet a frame a pixel, over a trimmed
  // atlas frame's source box given past any sheet a loop without end.
  auto sheet = graphic(1024, 1024);
  auto atlas = PxAtlasFrames::fromSparrow(
      graphic(64, 64), "<a><SubTexture name='t' x='0' y='0' width='8' height='8' frameX='0' frameY='0' "
                       "frameWidth='1000000' frameHeight='1000000'/></a>");
  struct Case {
    const char* what;
    rt::Ref<PxTileFrames> tiles;
    int32_t cols, rows;
  } cases[] = {
      {"sheet", PxTileFrames::fromGraphic(sheet, PxPoint::get(1, 1)), 1024, 256},
      {"frame", PxTileFrames::fromFrame(atlas->getByName("t"), PxPoint::get(1, 1)), 262144, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.tiles) << c.what;
    EXPECT_EQ(c.tiles->numCols, c.cols) << c.what;
    EXPECT_EQ(c.tiles->numRows, c.rows) << c.what;
    EXPECT_EQ(c.tiles->get_numFrames(), PxTileFrames::kMostTiles) << c.what;
  }
  // The most itself is cut whole.
  EXPECT_EQ(PxTileFrames::fromGraphic(graphic(512, 512), PxPoint::get(1, 1))->get_numFrames(), 262144);
}

TEST_F(Collections, TileGrids) {
  auto g = graphic(64, 32);
  auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(16, 16));
  EXPECT_EQ(tiles->get_numFrames(), 8);
  EXPECT_EQ(tiles->numCols, 4);
  EXPECT_EQ(tiles->numRows, 2);
  // Tiles are stored row by row: row 1 × 4 columns + column 1 = 5.
  EXPECT_EQ(tiles->getByTilePosition(1, 1), tiles->frames[5]);
  // The column is not checked against the row length, so column 4 of row 0 runs on to the first
  // tile of row 1. Only an index past the last tile gives null.
  EXPECT_EQ(tiles->getByTilePosition(4, 0), tiles->frames[4]);
  EXPECT_FALSE(tiles->getByTilePosition(0, 2));
  EXPECT_EQ(PxTileFrames::fromGraphic(g, PxPoint::get(16, 16)), tiles);
  // Spacing is part of what identifies a grid, so the same tile size with other spacing is a
  // separate collection.
  EXPECT_NE(PxTileFrames::fromGraphic(g, PxPoint::get(16, 16), nullptr, PxPoint::get(1, 1)), tiles);

  auto spaced = PxTileFrames::fromGraphic(graphic(100, 40), PxPoint::get(32, 16), nullptr, PxPoint::get(2, 2));
  // The last tile needs no gap after it: 3 × 32 + 2 × 2 = 100 just fits. The step is 34 across and
  // 18 down, which puts the third tile at x 68 and the second row at y 18.
  EXPECT_EQ(spaced->numCols, 3);
  EXPECT_EQ(spaced->numRows, 2);
  EXPECT_EQ(spaced->frames[2]->frame->x, 68);
  EXPECT_EQ(spaced->frames[3]->frame->y, 18);

  // A tile wider than the graphic gives a grid without frames, not null.
  EXPECT_EQ(PxTileFrames::fromGraphic(graphic(256, 16), PxPoint::get(300, 16))->get_numFrames(), 0);
  auto rounded = PxTileFrames::fromGraphic(graphic(128, 64), PxPoint::get(10, 10), PxRect::get(10.7, 0.2, 50.9, 20.5));
  // Fractions of the region are dropped, not rounded: 10.7 becomes 10 and 50.9 becomes 50, enough
  // for five tiles of 10.
  EXPECT_EQ(rounded->region->x, 10);
  EXPECT_EQ(rounded->region->width, 50);
  EXPECT_EQ(rounded->numCols, 5);

  // Tiles of a trimmed atlas frame cover its source box; uncovered tiles are empty.
  auto sheet = graphic(128, 128);
  auto atlas = PxAtlasFrames::fromSparrow(
      sheet, "<a><SubTexture name='t' x='0' y='0' width='20' height='20' frameX='0' frameY='0' frameWidth='40' "
             "frameHeight='40'/><SubTexture name='w3.png' x='0' y='40' width='4' height='4'/><SubTexture "
             "name='w1.png' x='8' y='40' width='4' height='4'/><SubTexture name='w2.png' x='16' y='40' width='4' "
             "height='4'/></a>");
  // The 20 × 20 of stored pixels fill the first quarter of the 40 × 40 source box. The other
  // quarters still get frames, so a tile's index keeps matching its position.
  auto quarters = PxTileFrames::fromFrame(atlas->getByName("t"), PxPoint::get(20, 20));
  ASSERT_EQ(quarters->get_numFrames(), 4);
  EXPECT_EQ(quarters->frames[0]->type, pixie::PxFrameKind::REGULAR);
  EXPECT_EQ(quarters->frames[3]->type, pixie::PxFrameKind::EMPTY);

  auto walk = PxTileFrames::fromAtlasByPrefix(atlas, "w");
  ASSERT_TRUE(walk);
  // The regions were written in the order 3, 1, 2, and the number in the name puts them right.
  EXPECT_EQ(walk->frames[0]->name, "w1.png");
  EXPECT_EQ(walk->frames[2]->name, "w3.png");
  EXPECT_FALSE(PxTileFrames::fromAtlasByPrefix(atlas, "zz"));
  auto odd = rt::make<PxFrame>(sheet);
  odd->sourceSize->set(16, 17);
  auto even = rt::make<PxFrame>(sheet);
  even->sourceSize->set(16, 16);
  // Frames in a grid must agree in source size; 17 against 16 in height is enough to give null.
  EXPECT_FALSE(PxTileFrames::fromFrames({even, odd}));

  auto big = PxTileFrames::fromGraphic(graphic(36, 18), PxPoint::get(18, 18));
  auto inner = rt::cast<PxTileFrames>(big->addBorder(PxPoint::get(1, 1)));
  // Each tile loses the border on both sides, 18 − 2 × 1 = 16, while the grid keeps its columns.
  EXPECT_EQ(inner->tileSize->x, 16);
  EXPECT_EQ(inner->border->x, 1);
  EXPECT_EQ(inner->numCols, big->numCols);

  auto four = PxTileFrames::fromGraphic(graphic(64, 16), PxPoint::get(16, 16));
  auto combined = PxTileFrames::combineTileFrames({four});
  // The strip of four tiles is laid out anew as 2 × 2 on a 32 × 32 bitmap, so the fourth tile
  // moves to 16, 16.
  EXPECT_EQ(combined->parent->width, 32);
  EXPECT_EQ(combined->parent->height, 32);
  EXPECT_EQ(combined->numCols, 2);
  EXPECT_EQ(combined->frames[3]->frame->x, 16);
  EXPECT_EQ(combined->frames[3]->frame->y, 16);

  auto bordered = PxTileFrames::fromBitmapAddSpacesAndBorders(rt::Value(graphic(32, 16)), PxPoint::get(16, 16),
                                                              nullptr, PxPoint::get(1, 1));
  ASSERT_TRUE(bordered);
  // Each tile grows to 18 with its border, so two take 36. The second starts after the first 18
  // plus its own border, at 19.
  EXPECT_EQ(bordered->parent->width, 36);
  EXPECT_EQ(bordered->frames[1]->frame->x, 19);
  EXPECT_EQ(bordered->frames[1]->frame->width, 16);
}
