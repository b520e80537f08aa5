// Filters of key frames and cached instances rendered off-screen on the
// GPU: blur, glow, bevel and adjust-colour change the pixels as they
// should; a cached instance renders once; the zip form draws the same as
// the folder form.
#include "DrawSupport.h"

using namespace pxatest;
using pxtest::near;
using pxtest::pixelAt;

namespace {
// The grey piece at (0, 0) of a key frame carrying `filters`.
std::string filtered(const std::string& filters, const std::string& piece = "grey") {
  return animation({layer("l", {frame(0, 2, {asi(piece, 0, 0)}, ",\"F\":" + filters)})});
}
int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }
}  // namespace

TEST_F(DrawTest, BlurSpreadsPastTheEdge) {
  rt::Ref<pxanimate::PxAnimate> s = load(filtered(R"({"BLF":{"BLX":6,"BLY":6,"Q":1}})"), 100, 100);
  rt::Ref<keel::Image> img = shot([&] { s->draw(); });
  keep(img, "blur");
  const uint32_t centre = pixelAt(img, 105, 105), outside = pixelAt(img, 111, 105), far = pixelAt(img, 125, 105);
  EXPECT_GT(channel(centre, 0), 0x40);
  EXPECT_GT(channel(outside, 0), 0x08);  // past the piece's edge
  EXPECT_LT(channel(outside, 0), channel(centre, 0));
  EXPECT_TRUE(near(far, 0));
  EXPECT_GT(s->width, 10);  // the filtered picture is larger than the piece
}

TEST_F(DrawTest, GlowSurroundsThePiece) {
  rt::Ref<pxanimate::PxAnimate> s =
      load(filtered(R"({"GF":{"C":"#00FF00","A":1,"BLX":6,"BLY":6,"STR":2,"Q":1,"IN":0,"KK":0}})", "red"), 100, 100);
  rt::Ref<keel::Image> img = shot([&] { s->draw(); });
  keep(img, "glow");
  EXPECT_TRUE(near(pixelAt(img, 105, 105), kRed & 0xFFFFFF, 6));  // the piece stays on top
  const uint32_t around = pixelAt(img, 112, 105);
  EXPECT_GT(channel(around, 8), 0x30);  // green beside it
  EXPECT_LT(channel(around, 16), 0x10);
}

TEST_F(DrawTest, BevelLightsOneSideAndShadesTheOther) {
  rt::Ref<pxanimate::PxAnimate> s = load(filtered(
      R"({"BF":{"DST":3,"AL":45,"HC":"#FFFFFF","HA":1,"SC":"#000000","SA":1,"BLX":2,"BLY":2,"STR":1,"Q":1,"TP":"inner","KK":0}})"),
      100, 100);
  rt::Ref<keel::Image> img = shot([&] { s->draw(); });
  keep(img, "bevel");
  const int centre = channel(pixelAt(img, 105, 105), 0);
  const int topLeft = channel(pixelAt(img, 101, 101), 0), bottomRight = channel(pixelAt(img, 108, 108), 0);
  EXPECT_NEAR(centre, 0x80, 12);
  EXPECT_NE(topLeft > centre + 20, bottomRight > centre + 20);  // one corner lit
  EXPECT_NE(topLeft < centre - 20, bottomRight < centre - 20);  // the other shaded
  EXPECT_TRUE(near(pixelAt(img, 115, 105), 0));  // an inner bevel stays inside
}

TEST_F(DrawTest, AdjustColourKeyFramesRecolour) {
  struct Case { const char* filter; uint32_t want; int tol; } cases[] = {
      {R"({"ACF":{"BRT":0,"CT":0,"SAT":-100,"H":0}})", 0x4F4F4F, 3},   // red made grey (0.3086 × 255)
      {R"({"ACF":{"BRT":60,"CT":0,"SAT":0,"H":0}})", 0xFF3C3C, 3},     // brightness adds to every channel
      {R"({"AdjustColorFilter":{"brightness":0,"contrast":0,"saturation":0,"hue":180}})", 0x006D6D, 3}};  // 0.426 × 255 in green and blue
  for (const auto& c : cases) {
    rt::Ref<pxanimate::PxAnimate> s = load(filtered(c.filter, "red"), 100, 100);
    rt::Ref<keel::Image> img = shot([&] { s->draw(); });
    EXPECT_TRUE(near(pixelAt(img, 105, 105), c.want, c.tol)) << c.filter;
  }
}

TEST_F(DrawTest, ACachedInstanceRendersOnceAndRedrawsWhenMarked) {
  // A movie clip with a (do-nothing) colour filter is cached as one picture.
  const std::string f = ",\"F\":{\"ACF\":{\"BRT\":0,\"CT\":0,\"SAT\":0,\"H\":0}}";
  const std::string doc = animation({layer("l", {frame(0, 4, {si("lib/two", 0, 0, f, "MC")})})},
                                    {symbolData("lib/two", {layer("t", {frame(0, 1, {asi("red", 0, 0)}), frame(1, 1, {asi("green", 0, 0)})})})});
  rt::Ref<pxanimate::PxAnimate> s = load(doc, 60, 60);
  EXPECT_TRUE(near(pixelAt(shot([&] { s->draw(); }), 65, 65), kRed & 0xFFFFFF, 4));
  pxanimate::PxElement* inst = s->anim->get_curSymbol()->getElement(0, 0).get();
  ASSERT_NE(inst, nullptr);
  ASSERT_NE(inst->symbol->_filterBitmap, nullptr);
  pxanimate::PxSymbol* two = s->anim->symbolOf(inst->symbol.get());
  // Movie clips show their first frame; swap that frame's piece: the picture stays as rendered.
  two->timeline->get(rt::Value(0))->_keyframes[0]->getList()[0]->set_bitmap(std::string("white"));
  EXPECT_TRUE(near(pixelAt(shot([&] { s->draw(); }), 65, 65), kRed & 0xFFFFFF, 4));
  inst->symbol->_renderDirty = true;
  EXPECT_TRUE(near(pixelAt(shot([&] { s->draw(); }), 65, 65), kWhite & 0xFFFFFF, 4));
}

TEST_F(DrawTest, TheZipFormDrawsTheSameAsTheFolder) {
  TempDir dir("pxa-zipdraw");
  const std::string doc = animation({layer("a", {frame(0, 1, {asi("red", 0, 0), asi("turned", 12, 0)})}),
                                     layer("b", {frame(0, 1, {si("lib/g", 5, 5, ",\"C\":{\"M\":\"CA\",\"AM\":0.5}")})})},
                                    {symbolData("lib/g", {layer("g", {frame(0, 1, {asi("green", 0, 0)})})})});
  const std::vector<uint8_t> png = sheet->get_image()->encodePNG();
  const std::string map = spriteMap("sheet.png", pieces());
  dir.write("folder/Animation.json", doc);
  dir.write("folder/spritemap1.json", map);
  dir.write("folder/sheet.png", png);
  const std::string zip = dir.write("packed.zip", makeZip({{"x/Animation.json", bytesOf(doc), ZipEntry::Deflated},
                                                           {"x/spritemap1.json", bytesOf(map), ZipEntry::Descriptor},
                                                           {"x/sheet.png", png, ZipEntry::Stored}}));
  auto a = rt::make<pxanimate::PxAnimate>(40, 40, dir.file("folder"));
  auto b = rt::make<pxanimate::PxAnimate>(40, 40, zip);
  made.push_back(a);
  made.push_back(b);
  rt::Ref<keel::Image> fromFolder = shot([&] { a->draw(); });
  rt::Ref<keel::Image> fromZip = shot([&] { b->draw(); });
  EXPECT_TRUE(near(pixelAt(fromFolder, 45, 45), kRed & 0xFFFFFF));
  EXPECT_EQ(differences(fromFolder, fromZip, 1), 0);
}

TEST_F(DrawTest, ACachedInstanceTakesItsColourEffectOnce) {
  const std::string extra = ",\"F\":{\"ACF\":{\"BRT\":0,\"CT\":0,\"SAT\":0,\"H\":0}},\"C\":{\"M\":\"AD\",\"RM\":0.5,\"GM\":1,\"BM\":1,\"AM\":1}";
  const std::string doc = animation({layer("l", {frame(0, 1, {si("lib/w", 0, 0, extra, "MC")})})},
                                    {symbolData("lib/w", {layer("w", {frame(0, 1, {asi("white", 0, 0)})})})});
  rt::Ref<pxanimate::PxAnimate> s = load(doc, 60, 60);
  EXPECT_TRUE(near(pixelAt(shot([&] { s->draw(); }), 65, 65), 0x80FFFF, 3));
}
