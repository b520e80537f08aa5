// The atlas readers on small hand-written descriptions: the trims, turns,
// names and faults that the corpus files do not show.
#include "GraphicsTestSupport.h"

#include "pixie/graphics/atlas/AseAtlasColor.h"
#include "pixie/graphics/atlas/AseAtlasTagDirection.h"
#include "pixie/graphics/atlas/AseAtlasTagRepeat.h"
#include "pixie/graphics/atlas/AtlasParsers.h"
#include "pixie/graphics/atlas/HashOrArray.h"
#include "runtime/json/Json.h"
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "keel/Resources.h"
#include "runtime/xml/Xml.h"

using pixie::PxAtlasFrames;
using pixie::PxFrame;
using pxtest::blank;
using pxtest::fixture;
using pxtest::readFile;

// Feeds short hand-written atlas descriptions to the PxAtlasFrames readers and checks the frames
// that come out, looked up by name or by list position. An atlas stays with the image it was read
// for, so a test takes a new blank bitmap when it wants a description parsed. Where a bitmap is
// passed a second time, the point is to see what the first read left behind, even after one that
// threw. Some faults surface as exceptions and others as log lines, which logged() looks for.
class AtlasReaders : public pxtest::GraphicsTest {};

namespace {
std::string sparrow(const std::string& body) { return "<TextureAtlas>" + body + "</TextureAtlas>"; }
}  // namespace

TEST_F(AtlasReaders, SparrowRegionShapes) {
  auto atlas = PxAtlasFrames::fromSparrow(
      blank(256, 256),
      sparrow(R"(<SubTexture name="turned" x="0" y="0" width="30" height="50" rotated="true"/>)"
              R"(<SubTexture name="trim" x="40" y="0" width="20" height="20" frameX="-4" frameY="-6" frameWidth="40" frameHeight="60" rotated="true"/>)"
              R"(<SubTexture name="upper" x="0" y="60" width="5" height="5" rotated="TRUE" flipX="1" flipY="true"/>)"
              R"(<SubTexture name="badWidth" x="0" y="70" width="5" height="5" frameX="0" frameY="0" frameWidth="abc" frameHeight="5"/>)"
              R"(<SubTexture name="turned" x="100" y="100" width="1" height="1"/>)"
              R"(<Other name="ignored" x="0" y="0" width="1" height="1"/>)"
              R"(<group><SubTexture name="nested" x="0" y="0" width="1" height="1"/></group>)"));
  ASSERT_TRUE(atlas);
  // Seven elements are written and four count: the second "turned", the element of another tag and
  // the one inside a group add nothing.
  ASSERT_EQ(atlas->get_numFrames(), 4);  // the repeated name keeps its first region
  rt::Ref<PxFrame> turned = atlas->getByName("turned");
  EXPECT_EQ(turned->angle, -90);
  // 30 × 50 is the first "turned" region; had the later one replaced it, this would be 1.
  EXPECT_EQ(turned->frame->width, 30);
  EXPECT_EQ(turned->frame->height, 50);
  EXPECT_EQ(turned->sourceSize->x, 50);  // untrimmed and turned: the stored size turned back
  EXPECT_EQ(turned->sourceSize->y, 30);
  rt::Ref<PxFrame> trim = atlas->getByName("trim");
  // The description stores the trim negated, so frameX -4 becomes an offset of 4.
  EXPECT_EQ(trim->offset->x, 4);
  EXPECT_EQ(trim->offset->y, 6);
  EXPECT_EQ(trim->sourceSize->x, 40);  // trimmed: never swapped
  EXPECT_EQ(trim->sourceSize->y, 60);
  rt::Ref<PxFrame> upper = atlas->getByName("upper");
  EXPECT_EQ(upper->angle, 0);  // only "true" counts
  EXPECT_FALSE(upper->flipX);
  EXPECT_TRUE(upper->flipY);
  // A size that is present but not a number reads as 0 without an error, whereas a missing
  // frameWidth throws once the other frame attributes are there.
  EXPECT_EQ(atlas->getByName("badWidth")->sourceSize->x, 0);
  EXPECT_FALSE(atlas->exists("ignored"));
  // Regions are taken from the root's direct children, so one inside a group is not found.
  EXPECT_FALSE(atlas->exists("nested"));
}

TEST_F(AtlasReaders, ParsedOnceperGraphic) {
  auto bmp = blank(64, 64);
  auto first = PxAtlasFrames::fromSparrow(bmp, sparrow(R"(<SubTexture name="a" x="0" y="0" width="8" height="8"/>)"));
  auto second = PxAtlasFrames::fromSparrow(bmp, sparrow(R"(<SubTexture name="b" x="0" y="0" width="8" height="8"/>)"));
  // The second call returns the atlas already held for this bitmap and leaves its own description
  // unread, which is why "b" never appears.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(second->exists("a"));
  EXPECT_FALSE(second->exists("b"));
  // An already read image needs no description; a new one does.
  EXPECT_EQ(PxAtlasFrames::fromSparrow(bmp, rt::Value()), first);
  // With no atlas to fall back on, a null description gives a null result, not an empty atlas.
  EXPECT_FALSE(PxAtlasFrames::fromSparrow(blank(8, 8), rt::Value()));
  // A source the cache cannot resolve gives nothing.
  EXPECT_FALSE(PxAtlasFrames::fromSparrow("no/such/image.png", sparrow("")));
  EXPECT_TRUE(logged("[ERROR] Could not find a BitmapData asset with ID 'no/such/image.png'."));
}

TEST_F(AtlasReaders, SparrowFaultsReachTheCallerAndKeepEarlierRegions) {
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {R"(<SubTexture x="0" y="0" width="8" height="8"/>)", "SubTexture is missing attribute name"},
      {R"(<SubTexture name="a" x="0" y="0" width="8"/>)", "SubTexture is missing attribute height"},
      {R"(<SubTexture name="a" x="0" y="0" width="8" height="8" frameX="0" frameY="0" frameHeight="8"/>)",
       "SubTexture is missing attribute frameWidth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The reset and the new bitmap keep the cases apart, so the atlas found after the catch can
    // only come from this case's read.
    pixie::PxGraphicCache::reset();
    auto bmp = blank(32, 32);
    // The good region stands before the faulty one, so it has been added by the time the reader
    // throws.
    std::string xml = sparrow(std::string(R"(<SubTexture name="ok" x="0" y="0" width="4" height="4"/>)") + c.body);
    try {
      PxAtlasFrames::fromSparrow(bmp, xml);
      ADD_FAILURE() << "no error";
    } catch (const rt::Exception& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    // A null description yields an atlas only if the bitmap already has one. A result here
    // therefore shows that the failed read left its atlas attached, holding the regions before the
    // fault.
    auto kept = PxAtlasFrames::fromSparrow(bmp, rt::Value());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->get_numFrames(), 1);
    EXPECT_TRUE(kept->exists("ok"));
  }
  // Not XML at all: the parser's error; a document without an element: empty, with a warning.
  EXPECT_THROW(PxAtlasFrames::fromSparrow(blank(4, 4), "<TextureAtlas><SubTexture"), rt::Exception);
  // The caller gets a real atlas with no frames here, so testing the result for null does not
  // detect an empty description.
  auto empty = PxAtlasFrames::fromSparrow(blank(4, 4), "<!-- nothing -->");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_numFrames(), 0);
  EXPECT_TRUE(logged("[WARNING] Sparrow atlas description holds no XML element"));
}

TEST_F(AtlasReaders, TexturePackerJsonArrayRotatedTrimmedDurations) {
  std::string json = readFile(fixture("array-rotated-trimmed.json"));
  auto atlas = PxAtlasFrames::fromTexturePackerJson(blank(128, 128), json);
  ASSERT_EQ(atlas->get_numFrames(), 2);
  rt::Ref<PxFrame> turned = atlas->getByName("turned");
  EXPECT_EQ(turned->frame->x, 10);
  // The JSON gives w 30 and h 50 for this turned region, and the frame holds them exchanged as 50
  // × 30. The Sparrow reader keeps the same numbers as written.
  EXPECT_EQ(turned->frame->width, 50);
  EXPECT_EQ(turned->frame->height, 30);
  EXPECT_EQ(turned->angle, -90);
  EXPECT_EQ(turned->offset->x, 4);
  EXPECT_EQ(turned->sourceSize->y, 60);
  EXPECT_EQ(turned->duration, 0);  // durations only when asked for
  EXPECT_TRUE(atlas->exists("7"));  // a numeric file name becomes its text

  // This needs a bitmap of its own: with the one above, the atlas already read without durations
  // would come back.
  auto timed = PxAtlasFrames::fromAseprite(blank(128, 128), json);
  EXPECT_DOUBLE_EQ(timed->getByName("turned")->duration, 0.1);
  EXPECT_DOUBLE_EQ(timed->getByName("7")->duration, 0.25);

  // The same regions as a hash give the same frames in the same order.
  std::string hash = R"({"frames": {"turned": {"frame": {"x": 10, "y": 20, "w": 30, "h": 50}, "rotated": true,
      "spriteSourceSize": {"x": 4, "y": 6}, "sourceSize": {"w": 40, "h": 60}},
      "7": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "spriteSourceSize": {"x": 0, "y": 0}, "sourceSize": {"w": 8, "h": 8}}}})";
  auto fromHash = PxAtlasFrames::fromTexturePackerJson(blank(128, 128), hash);
  ASSERT_EQ(fromHash->get_numFrames(), 2);
  // Comparing by index checks the order too: the key "7" must stay second, where it was written,
  // and not move ahead because it looks like a number.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(fromHash->frames[i]->name, atlas->frames[i]->name);
    EXPECT_TRUE(fromHash->frames[i]->frame->equals(atlas->frames[i]->frame.get()));
    EXPECT_EQ(fromHash->frames[i]->angle, atlas->frames[i]->angle);
  }
}

TEST_F(AtlasReaders, TexturePackerJsonFaults) {
  // No "frames": empty; entries without their objects: a clear error after the good ones.
  EXPECT_EQ(PxAtlasFrames::fromTexturePackerJson(blank(8, 8), R"({"meta": {}})")->get_numFrames(), 0);
  // This is the JSON text null, which parses to a value without "frames"; it is not the same as
  // passing no description.
  EXPECT_EQ(PxAtlasFrames::fromTexturePackerJson(blank(8, 8), "null")->get_numFrames(), 0);
  auto bmp = blank(8, 8);
  // "a" passes with empty size objects, since they need only be present. "b" has its "frame" but
  // no "sourceSize", and the message names both the frame and the missing object.
  std::string json = R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "spriteSourceSize": {},
                         "sourceSize": {}}, "b": {"frame": {}}}})";
  try {
    PxAtlasFrames::fromTexturePackerJson(bmp, json);
    ADD_FAILURE() << "no error";
  } catch (const rt::Exception& e) {
    EXPECT_EQ(e.message(), "The atlas frame \"b\" has no \"sourceSize\" object");
  }
  // Adding the same bitmap again leads to the graphic the failed read used, and its atlas still
  // holds "a".
  EXPECT_EQ(PxAtlasFrames::findFrame(pixie::PxGraphicCache::add(bmp))->get_numFrames(), 1);
  // Text that breaks off is an error, unlike valid JSON that merely lacks "frames".
  EXPECT_THROW(PxAtlasFrames::fromTexturePackerJson(blank(8, 8), R"({"frames": [)"), rt::Exception);
}

TEST_F(AtlasReaders, TexturePackerGenericXml) {
  auto atlas = PxAtlasFrames::fromTexturePackerXml(blank(128, 128), readFile(fixture("texturepacker-generic.xml")));
  ASSERT_EQ(atlas->get_numFrames(), 6);
  auto trimmed = atlas->getByName("trimmed");
  EXPECT_EQ(trimmed->offset->x, 3);
  EXPECT_EQ(trimmed->offset->y, 4);
  EXPECT_EQ(trimmed->sourceSize->x, 26);
  auto turned = atlas->getByName("turned");
  EXPECT_EQ(turned->angle, -90);
  EXPECT_EQ(turned->frame->width, 10);  // as stored, not exchanged
  EXPECT_EQ(turned->sourceSize->x, 10);
  EXPECT_EQ(atlas->getByName("notTurned")->angle, 0);
  auto onlyOX = atlas->getByName("onlyOX");
  EXPECT_EQ(onlyOX->offset->x, 2);
  // An offset can be set while the source width is 0, so code using these frames must not take a
  // trim as proof of a known source size.
  EXPECT_EQ(onlyOX->sourceSize->x, 0);
  EXPECT_TRUE(atlas->exists("anyName"));
}

TEST_F(AtlasReaders, SpriteSheetPackerText) {
  // Clearing the log first ties the warning checked below to this read.
  pixie::PxG::log->clear();
  auto atlas = PxAtlasFrames::fromSpriteSheetPacker(blank(128, 128), readFile(fixture("packer.txt")));
  ASSERT_EQ(atlas->get_numFrames(), 4);
  EXPECT_EQ(atlas->frames[0]->name, "idle_0");
  EXPECT_EQ(atlas->getByName("idle_1")->frame->x, 32);
  EXPECT_EQ(atlas->getByName("idle_1")->frame->height, 48);
  // A region without height is still added and counted among the four; the fault shows only in the
  // log.
  EXPECT_EQ(atlas->getByName("three")->frame->height, 0);
  EXPECT_TRUE(logged("[WARNING] The frame three has incorrect data and results in an image with the size of (0, 0)"));
  // Two spaces make an empty number 0 and move the rest on.
  auto d = atlas->getByName("double");
  // For example, "5  6 7 8" would read as x 5, y 0, width 6, height 7, and the 8 would be lost.
  EXPECT_EQ(d->frame->y, 0);
  EXPECT_EQ(d->frame->width, 48);
  EXPECT_EQ(d->frame->height, 16);
}

TEST_F(AtlasReaders, LibGdxOlderLayoutByPosition) {
  auto atlas = PxAtlasFrames::fromLibGdx(blank(128, 128), readFile(fixture("crlf-older.atlas")));
  ASSERT_EQ(atlas->get_numFrames(), 3);
  auto walk = atlas->getByName("walk_3");
  ASSERT_TRUE(walk);
  // A turned region gets +90 from this format, where the Sparrow and TexturePacker readers give
  // -90.
  EXPECT_EQ(walk->angle, 90);
  EXPECT_EQ(walk->frame->width, 20);  // (x, y, size) whether turned or not
  EXPECT_EQ(walk->sourceSize->y, 40);
  EXPECT_EQ(walk->offset->x, 2);
  // The file measures the offset from the bottom edge and the frame from the top. With an original
  // height of 40, a file offset and size height that add up to 15 leave 25.
  EXPECT_EQ(walk->offset->y, 25);  // orig height − offset y − size height
  EXPECT_TRUE(atlas->exists("idle"));
  EXPECT_TRUE(atlas->exists("odd_null"));

  // Header of four lines (repeat on the fourth) or five; too short: empty.
  std::string region = "\na\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1";
  // The region's name follows directly on the fourth line. A reader that skipped a fixed five
  // lines would swallow "a" and misread the rest by position. The index -1 adds no suffix to the
  // name, while 3 gives "walk_3".
  auto four = PxAtlasFrames::fromLibGdx(blank(8, 8), "p.png\nformat: x\nfilter: x\nrepeat: none" + region);
  EXPECT_TRUE(four->exists("a"));
  auto five = PxAtlasFrames::fromLibGdx(blank(8, 8), "p.png\nsize: 8,8\nformat: x\nfilter: x\nrepeat: none" + region);
  EXPECT_TRUE(five->exists("a"));
  // Two header lines are not enough to find a region, and the reader answers with an empty atlas
  // instead of throwing.
  EXPECT_EQ(PxAtlasFrames::fromLibGdx(blank(8, 8), "p.png\nformat: x")->get_numFrames(), 0);

  // The result is keyed x and y, and the blanks around the label and after the comma do not
  // disturb the numbers.
  auto dims = PxAtlasFrames::getDimensions("  xy: 12, 34");
  EXPECT_EQ(dims->get("x").toInt(), 12);
  EXPECT_EQ(dims->get("y").toInt(), 34);
}

TEST_F(AtlasReaders, DescriptionsFromTheAssetStore) {
  // Static storage keeps the bytes alive after the test ends, so the registered resource stays
  // valid whether or not the store copies them.
  static const char kText[] = "a = 0 0 4 4";
  // The length leaves out the terminating zero, which would otherwise become part of the
  // description.
  keel::Resources::add("test/atlas/packer.txt", reinterpret_cast<const uint8_t*>(kText), sizeof kText - 1);
  // The string is an asset ID here, while other tests pass the description itself through the same
  // parameter.
  auto atlas = PxAtlasFrames::fromSpriteSheetPacker(blank(8, 8), "test/atlas/packer.txt");
  EXPECT_TRUE(atlas->exists("a"));
  // A parsed document is used as it is.
  auto doc = rt::Xml::parse(sparrow(R"(<SubTexture name="d" x="0" y="0" width="2" height="2"/>)"));
  EXPECT_TRUE(PxAtlasFrames::fromSparrow(blank(8, 8), rt::Value(doc))->exists("d"));
}

TEST_F(AtlasReaders, AsepriteValueTypesAndHashOrArray) {
  using pixie::AseAtlasColor;
  using pixie::AseAtlasTagDirection;
  using pixie::AseAtlasTagRepeat;
  EXPECT_EQ(AseAtlasColor::toPxColor(std::string("#ff8000")), 0xff8000);
  // Eight digits carry alpha in the top byte. With 0x80 there the value is negative as a signed
  // number, hence the cast; six digits leave that byte 0.
  EXPECT_EQ(AseAtlasColor::toPxColor(std::string("#80ff8000")), int32_t(0x80ff8000u));
  EXPECT_FALSE(AseAtlasColor::toPxColor(std::nullopt));
  EXPECT_FALSE(AseAtlasColor::toPxColor(std::string("#zz")));
  EXPECT_TRUE(AseAtlasTagDirection::isForward(std::string("pingpong")));
  // An unknown or missing direction counts as reverse, so isReverse() does not mean the
  // description said so.
  EXPECT_TRUE(AseAtlasTagDirection::isReverse(std::string("sideways")));
  EXPECT_TRUE(AseAtlasTagDirection::isReverse(std::nullopt));
  EXPECT_TRUE(AseAtlasTagDirection::isPingPong(std::string("pingpong_reverse")));
  // No repeat value means looping without end, and so does a count above one such as "3". Playing
  // once does not loop, nor does text that is not a number.
  EXPECT_TRUE(AseAtlasTagRepeat::get_loops(std::nullopt));
  EXPECT_FALSE(AseAtlasTagRepeat::get_loops(std::string("1")));
  EXPECT_TRUE(AseAtlasTagRepeat::get_loops(std::string("3")));
  EXPECT_FALSE(AseAtlasTagRepeat::get_loops(std::string("x")));

  rt::Value hash = rt::Json::parse(R"({"b": 1, "a": 2})");
  EXPECT_TRUE(pixie::HashOrArray::isHash(hash));
  // A plain number passes as a hash as well, so isHash() does not prove that the value has fields.
  EXPECT_TRUE(pixie::HashOrArray::isHash(rt::Value(3)));
  EXPECT_TRUE(pixie::HashOrArray::isArray(rt::Json::parse("[1]")));
  auto values = pixie::HashOrArray::iterator(hash);
  ASSERT_EQ(values.size(), 2u);
  // Values come in written order: "b" is first with 1, where sorted keys would have put 2 in
  // front.
  EXPECT_EQ(values[0].toInt(), 1);
}
