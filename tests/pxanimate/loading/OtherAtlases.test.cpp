// The other atlas descriptions: Sparrow XML, Starling and Cocos2D property
// lists, packer and Edge Animate JSON and sprite sheets in script files.
#include <gtest/gtest.h>

#include "pixie/sprite/SpriteTestSupport.h"
#include "pxanimate/ExportKit.h"
#include "pxanimate/frames/PxAnimateFrames.h"
#include "runtime/json/Json.h"

using namespace pxanimate;
using namespace pxatest;

namespace {
// Writes its images afresh before each test; the tests then add descriptions beside them, since a
// description names its image relative to its own folder. Frames are remembered by image, so a
// test that needs a fresh read must name an image it has not used yet.
class OtherAtlases : public pxtest::SpriteTest {
 protected:
  TempDir dir{"pxa-atlases"};
  void SetUp() override {
    pxtest::SpriteTest::SetUp();
    // Empties the log so that the logged() checks see messages of the current test, not of an
    // earlier one.
    clearLog();
    // One image per description: a second description of an image already read gets the first one's frames.
    for (const char* name : {"sheet", "two", "cocos", "hash", "edge"})
      dir.write(std::string("img/") + name + ".png", Sheet(64, 64).fill(0, 0, 64, 64, 0xFF808080).png());
  }
  // Looks a frame up by name and passes a failed load on as null, so ASSERT_NE(at(f, "a"),
  // nullptr) covers both a missing collection and a missing frame.
  static rt::Ref<pixie::PxFrame> at(const rt::Ref<pixie::PxAtlasFrames>& f, const char* name) {
    return f ? f->getByName(name) : nullptr;
  }
};

// Builds one frame entry with the keys that Starling lists and Cocos2D format 2 share. The
// rectangle is written as "{{x,y},{width,height}}", offset and size as "{a,b}". Cocos2D format 3
// uses other keys and is written out by hand in its test.
std::string plistFrame(const char* rect, bool rotated, const char* offset, const char* size) {
  return std::string("<dict><key>frame</key><string>") + rect + "</string><key>rotated</key>" +
         (rotated ? "<true/>" : "<false/>") + "<key>offset</key><string>" + offset +
         "</string><key>sourceSize</key><string>" + size + "</string></dict>";
}
}  // namespace

TEST_F(OtherAtlases, Sparrow) {
  const std::string path = dir.write("img/sheet.xml", R"(<TextureAtlas imagePath="sheet.png">
    <SubTexture name="zero" x="0" y="0" width="0" height="7"/>
    <SubTexture name="turned" x="0" y="0" width="10" height="20" rotated="true"/>
    <SubTexture name="turnedTrim" x="0" y="0" width="10" height="20" rotated="true" frameX="0" frameY="0" frameWidth="30" frameHeight="12"/>
    <SubTexture name="trim" x="1" y="2" width="10" height="10" frameX="-3" frameY="-5" frameWidth="16" frameHeight="18"/>
    <SubTexture name="short" x="0" y="0" w="6" h="4" flipX="TRUE" flipY="true"/>
  </TextureAtlas>)");
  rt::Ref<pixie::PxAtlasFrames> f = PxAnimateFrames::fromSparrow(rt::Value(path));
  ASSERT_NE(f, nullptr);
  // A piece without width cannot be found by name, yet it keeps its place in the list as an EMPTY
  // frame. Its size is raised to at least 1 per side: 0 × 7 becomes 1 × 7.
  EXPECT_EQ(at(f, "zero"), nullptr);
  EXPECT_EQ(f->frames[0]->type, pixie::PxFrameKind::EMPTY);
  EXPECT_EQ(f->frames[0]->sourceSize->x, 1);
  EXPECT_EQ(f->frames[0]->sourceSize->y, 7);
  // A turned piece without frame sizes takes its own sides swapped, so 10 × 20 gives a source
  // width of 20; turnedTrim states frameWidth 30 and keeps it.
  EXPECT_EQ(at(f, "turned")->sourceSize->x, 20);
  EXPECT_EQ(at(f, "turned")->angle, -90);
  EXPECT_EQ(at(f, "turnedTrim")->sourceSize->x, 30);
  // Sparrow's frameX and frameY are negated into the offset: -3 and -5 become 3 and 5.
  EXPECT_EQ(at(f, "trim")->offset->x, 3);
  EXPECT_EQ(at(f, "trim")->offset->y, 5);
  // The short keys w and h stand in for width and height. The flip flags match lower-case "true"
  // exactly, so "TRUE" leaves flipX off.
  EXPECT_EQ(at(f, "short")->frame->width, 6);
  EXPECT_FALSE(at(f, "short")->flipX);
  EXPECT_TRUE(at(f, "short")->flipY);
  EXPECT_EQ(PxAnimateFrames::fromSparrow(rt::Value(path)), f);  // one collection per image
  EXPECT_EQ(PxAnimateFrames::fromSparrow(rt::Value(dir.file("img/none.xml"))), nullptr);
}

TEST_F(OtherAtlases, PropertyListsOfStarlingAndCocos2D) {
  const std::string starling = dir.write("img/star.plist",
      "<plist><dict><key>frames</key><dict><key>a</key>" + plistFrame("{{2,4},{10,20}}", true, "{3,-1}", "{12,22}") +
      "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
  rt::Ref<pixie::PxAtlasFrames> f = PxAnimateFrames::fromStarling(rt::Value(starling));
  ASSERT_NE(at(f, "a"), nullptr);
  // The rectangle of a turned piece has its sides swapped, 10 × 20 to 20 × 10, while the source
  // size stays as written: 12 remains the width. The offset {3,-1} is negated to (-3, 1).
  EXPECT_EQ(at(f, "a")->frame->width, 20);
  EXPECT_EQ(at(f, "a")->frame->height, 10);
  EXPECT_EQ(at(f, "a")->angle, -90);
  EXPECT_EQ(at(f, "a")->offset->x, -3);
  EXPECT_EQ(at(f, "a")->offset->y, 1);
  EXPECT_EQ(at(f, "a")->sourceSize->x, 12);

  // Uses two.png because sheet.png already has frames from the list above, and reading it again
  // would return those without "b".
  const std::string format2 = dir.write("img/cocos2.plist",
      "<plist><dict><key>frames</key><dict><key>b</key>" + plistFrame("{{0,0},{5,6}}", false, "{0,0}", "{5,6}") +
      "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>two.png</string></dict></dict></plist>");
  rt::Ref<pixie::PxAtlasFrames> viaCocos = PxAnimateFrames::fromCocos2D(format2);
  EXPECT_NE(at(viaCocos, "b"), nullptr);
  // Format 2 gives the very same collection through either loader, as both reads name the same
  // image.
  EXPECT_EQ(viaCocos, PxAnimateFrames::fromStarling(rt::Value(format2)));
  // Format 3 renames the frame keys to textureRect, textureRotated, spriteOffset and
  // spriteSourceSize, and holds the image name in target/name instead of textureFileName.
  const std::string cocos = dir.write("img/cocos.plist",
      "<plist><dict><key>frames</key><dict><key>c</key><dict><key>textureRect</key><string>{{1,1},{7,8}}</string>"
      "<key>textureRotated</key><false/><key>spriteOffset</key><string>{0,0}</string><key>spriteSourceSize</key>"
      "<string>{7,8}</string></dict></dict><key>metadata</key><dict><key>format</key><integer>3</integer>"
      "<key>target</key><dict><key>name</key><string>cocos.png</string></dict></dict></dict></plist>");
  rt::Ref<pixie::PxAtlasFrames> c = PxAnimateFrames::fromCocos2D(cocos);
  ASSERT_NE(at(c, "c"), nullptr);
  EXPECT_EQ(at(c, "c")->frame->height, 8);
  // The list breaks off before its closing tags: the loader logs the failure and returns null
  // instead of throwing.
  EXPECT_EQ(PxAnimateFrames::fromStarling(rt::Value(dir.write("img/bad.plist", "<plist><dict>"))), nullptr);
  EXPECT_TRUE(logged("Could not read the property list"));
}

TEST_F(OtherAtlases, PackerAndEdgeAnimateJson) {
  // Here "frames" is an object keyed by frame name; the list form further down is an array whose
  // entries carry a "filename".
  const std::string hash = dir.write("img/hash.json", R"({"frames":{"h":{"frame":{"x":1,"y":2,"w":3,"h":4},
      "rotated":true,"sourceSize":{"w":9,"h":9},"spriteSourceSize":{"x":2,"y":1}}},"meta":{"image":"hash.png"}})");
  rt::Ref<pixie::PxAtlasFrames> f = PxAnimateFrames::fromJson(rt::Value(hash));
  ASSERT_NE(at(f, "h"), nullptr);
  // The sides of the turned rectangle are swapped, so w 3 and h 4 give a width of 4.
  EXPECT_EQ(at(f, "h")->frame->width, 4);
  EXPECT_EQ(at(f, "h")->angle, -90);
  EXPECT_EQ(at(f, "h")->offset->x, 2);  // not negated
  const std::string text = R"({"frames":[{"filename":"l","frame":{"x":0,"y":0,"w":5,"h":5},"rotated":false,
      "sourceSize":{"w":5,"h":5},"spriteSourceSize":{"x":0,"y":0}}],"meta":{"image":"sheet.png"}})";
  // JSON text has no folder from which to find its image, so the image is passed separately.
  // Without it the load returns null, even though the text's meta names sheet.png.
  rt::Ref<pixie::PxAtlasFrames> list = PxAnimateFrames::fromEdgeAnimate(text, rt::Value(dir.file("img/edge.png")));
  EXPECT_NE(at(list, "l"), nullptr);
  EXPECT_EQ(PxAnimateFrames::fromEdgeAnimate(text), nullptr);
  EXPECT_TRUE(logged("The Path isn't a String but a Json, you need to set an image if you use Jsons!"));
}

TEST_F(OtherAtlases, ScriptSpriteSheets) {
  // The first statement is no sheet and must be passed over. The last one repeats the name
  // my_sheet, to show what happens to a frame name already taken.
  const std::string path = dir.write("img/sheets.js",
      "var x = 1;\n"
      "my_sheet.ss = new createjs.SpriteSheet({images: [\"sheet.png\"], frames: [[0,0,8,8,0,1,2],[8,0,8,8,0,0,0]]});\n"
      "other.ss = new createjs.SpriteSheet({images: [\"sheet.png\"], frames: [[16,0,4,4,0,0,0]]});\n"
      "my_sheet.ss = new createjs.SpriteSheet({images: [\"sheet.png\"], frames: [[32,0,4,4,0,0,0]]});\n");
  rt::Ref<pixie::PxAtlasFrames> f = PxAnimateFrames::fromEaselJS(path);
  // The name is the part before ".ss" with the underscore turned into a space, then the frame's
  // index within its sheet.
  ASSERT_NE(at(f, "my sheet0"), nullptr);
  EXPECT_EQ(at(f, "my sheet0")->frame->width, 8);  // the first sheet's frame of a name stays
  // The sixth number of a frame entry, 1 here, is negated into the offset.
  EXPECT_EQ(at(f, "my sheet0")->offset->x, -1);
  EXPECT_NE(at(f, "my sheet1"), nullptr);
  EXPECT_NE(at(f, "other0"), nullptr);
  // Four entries are described but three are kept: two of the first my_sheet and one of other. The
  // second "my sheet0" is dropped, not stored beside the first.
  EXPECT_EQ(f->frames.size(), 3u);
}
