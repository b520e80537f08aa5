// Sparrow descriptions read straight from their text must give exactly the
// frames that reading the parsed document gives, and every text outside the
// plain shape must go to the XML parser (with its decoding and its errors).
// Also the name map the collections keep their frames in.
#include "GraphicsTestSupport.h"

#include "pixie/graphics/atlas/AtlasParsers.h"
#include "pixie/graphics/frames/FrameNameMap.h"
#include "runtime/xml/Xml.h"

using pixie::AtlasParsers;
using pixie::FrameNameMap;
using pixie::PxAtlasFrames;
using pixie::PxFrame;

// A Sparrow text can take two routes, a direct reader for plain text and the XML parser for the
// rest, and these tests hold both to the same result. One helper loads a text as a string and as a
// parsed document and compares the frames or the error messages. The other reports which route the
// text qualifies for. The table test applies both to one text per shape, and later tests fix
// actual numbers, names and failure behaviour. The last test covers the name map by itself and
// needs no graphics.
class SparrowText : public pxtest::GraphicsTest {};

namespace {

// One valid region that the cases build on, so what makes a case special is the text around it.
const std::string kRegion = R"(<SubTexture name="a" x="1" y="2" width="8" height="9"/>)";

// Loads `text` as a string and as an already parsed document, each on a
// graphic of its own; both must succeed or both fail.
void expectSameFrames(const std::string& text) {
  // Each route gets a new bitmap because the frames are kept with the bitmap's graphic. On a
  // shared bitmap the second load could return the first one's frames and prove nothing.
  auto fromText = [&]() -> rt::Ref<PxAtlasFrames> {
    return PxAtlasFrames::fromSparrow(pxtest::blank(512, 512), text);
  };
  auto fromDocument = [&]() -> rt::Ref<PxAtlasFrames> {
    return PxAtlasFrames::fromSparrow(pxtest::blank(512, 512), rt::Value(rt::Xml::parse(text)));
  };
  std::string textError, documentError;
  rt::Ref<PxAtlasFrames> a, b;
  try {
    a = fromText();
  } catch (const rt::Exception& e) {
    textError = e.message();
  }
  try {
    b = fromDocument();
  } catch (const rt::Exception& e) {
    documentError = e.message();
  }
  // An empty message stands for success, so this one comparison also catches a text that fails on
  // one route only.
  ASSERT_EQ(textError, documentError);
  if (!textError.empty()) return;
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->get_numFrames(), b->get_numFrames());
  // Frames are compared by position, so the routes must agree on the order as well as the content.
  for (int32_t i = 0; i < a->get_numFrames(); ++i) {
    const PxFrame& x = *a->frames[size_t(i)];
    const PxFrame& y = *b->frames[size_t(i)];
    SCOPED_TRACE(x.name.value_or("(no name)"));
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.frame->toString(), y.frame->toString());
    EXPECT_EQ(x.sourceSize->toString(), y.sourceSize->toString());
    EXPECT_EQ(x.offset->toString(), y.offset->toString());
    EXPECT_EQ(x.angle, y.angle);
    EXPECT_EQ(x.flipX, y.flipX);
    EXPECT_EQ(x.flipY, y.flipY);
    // The lookup must give the very frame in the list. This holds only if each frame in a test
    // text has a name of its own.
    EXPECT_EQ(a->getByName(*x.name), a->frames[size_t(i)]);
  }
}

// Whether the text is read without the XML parser; a region fault is raised
// only once the text is known to be plain.
bool readsPlain(const std::string& text) {
  try {
    // The regions themselves are ignored, since only the return value matters. A plain text with a
    // missing attribute throws instead of returning, which is why the handler answers true.
    return AtlasParsers::sparrowText(text, [](AtlasParsers::Region&) {});
  } catch (const rt::Exception&) {
    return true;
  }
}

}  // namespace

TEST_F(SparrowText, CorpusFilesReadPlainAndAgreeWithTheDocument) {
  for (const char* file : {"sparrow-xml/starling-demo/atlas.xml", "sparrow-xml/starling-scaffold/atlas.xml",
                           "sparrow-xml/sparrow-demo/atlas.xml", "sparrow-xml/sparrow-scaffold/atlas.xml"}) {
    SCOPED_TRACE(file);
    const std::string text = pxtest::readFile(pxtest::corpus(file));
    EXPECT_TRUE(readsPlain(text));
    expectSameFrames(text);
    // The graphics of one file are dropped before the next is loaded.
    pixie::PxGraphicCache::reset();
  }
}

TEST_F(SparrowText, EveryShapeAgreesWithTheDocument) {
  struct Case {
    const char* what;
    std::string text;
    // Tells which route the text must take. Agreement with the document is required for both
    // values, so a text marked false still has to load or fail exactly as the XML parser decides.
    bool plain;
  } cases[] = {
      {"declaration, comments, both quotes, spaced =, tabs, CRLF",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- made by hand -->\r\n<TextureAtlas imagePath='s.png'>\r\n"
       "\t<SubTexture\tname = 'q\"uote' x=\"0\" y='0' width=\"4\" height=\"4\" />\r\n<!-- between -->"
       "<SubTexture name=\"b\" x=\"4\" y=\"0\" width=\"4\" height=\"4\" rotated=\"true\" flipX=\"true\"/>\r\n"
       "</TextureAtlas >\r\n<!-- after -->\r\n",
       true},
      {"root without children", "<TextureAtlas/>", true},
      {"repeated attribute", R"(<A><SubTexture name="first" name="second" x="0" y="0" width="1" height="1"/></A>)",
       true},
      {"the least int as a trim offset",
       R"(<A><SubTexture name="n" x="0" y="0" width="1" height="1" frameX="-2147483648" frameY="-2147483648" frameWidth="1" frameHeight="1"/></A>)",
       true},
      {"numbers of every form",
       R"(<A><SubTexture name="n" x="1.5" y="-0" width="1e1" height=" 7" frameX="007" frameY="0x10" frameWidth="+4" frameHeight="1234567890"/>)"
       R"(<SubTexture name="m" x="abc" y="" width="99999999999999999" height="3" frameX="-12" frameY="-0" frameWidth="12abc" frameHeight="-"/></A>)",
       true},
      {"other elements are skipped", "<A><Other name=\"o\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>" + kRegion + "</A>",
       true},
      {"missing attribute after a good region",
       "<A>" + kRegion + R"(<SubTexture name="b" x="0" y="0" width="8"/></A>)", true},
      {"entity in a name", R"(<A><SubTexture name="a &amp; b" x="0" y="0" width="1" height="1"/></A>)", false},
      {"line break in a value", "<A><SubTexture name=\"two\nlines\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></A>",
       false},
      {"text between regions", "<A>" + kRegion + "text</A>", false},
      {"CDATA", "<A><![CDATA[x]]>" + kRegion + "</A>", false},
      {"nested element", "<A><g>" + kRegion + "</g>" + kRegion + "</A>", false},
      {"region with an end tag", R"(<A><SubTexture name="e" x="0" y="0" width="1" height="1"></SubTexture></A>)",
       false},
      {"doctype", "<!DOCTYPE A><A>" + kRegion + "</A>", false},
      {"byte order mark", "\xEF\xBB\xBF<A>" + kRegion + "</A>", false},
      {"space before the declaration", " <?xml version=\"1.0\"?><A>" + kRegion + "</A>", false},
      {"second top-level element", "<A>" + kRegion + "</A><B/>", false},
      {"attributes without space between", R"(<A><SubTexture name="a"x="0" y="0" width="1" height="1"/></A>)", false},
      {"mismatched end tag", "<A>" + kRegion + "</B>", false},
      {"truncated", "<A>" + kRegion + "<SubTexture name=\"b", false},
      {"unclosed comment", "<A>" + kRegion + "<!-- x</A>", false},
      {"NUL inside a comment", std::string("<A>") + kRegion + std::string("<!-- a\0b -->", 13) + "</A>", false},
      {"\"?>\" inside a declaration value", "<?xml version=\"1?>\"?><A>" + kRegion + "</A>", false},
      {"NUL inside a comment before the root", std::string("<!--\0-->", 8) + "<A>" + kRegion + "</A>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the name "a &amp; b" the direct reader declines, and the parser then decodes the entity.
    // For the mismatched end tag it declines too, and both loads must fail with the parser's
    // message.
    EXPECT_EQ(readsPlain(c.text), c.plain);
    // A failed ASSERT inside the helper leaves only the helper, so the reset still runs and the
    // remaining cases are still tried.
    expectSameFrames(c.text);
    pixie::PxGraphicCache::reset();
  }
}

TEST_F(SparrowText, NumbersAndDecodedNames) {
  // The entity in the second name sends the whole text to the XML parser, so the numbers of the
  // first region are read on that route too.
  auto atlas = PxAtlasFrames::fromSparrow(
      pxtest::blank(64, 64),
      R"(<A><SubTexture name="n" x="1.5" y="2" width="10" height="10" frameX="007" frameY="0x10" frameWidth="+4" frameHeight=" 3"/>)"
      R"(<SubTexture name="a &amp; b" x="0" y="0" width="1" height="1"/></A>)");
  ASSERT_TRUE(atlas);
  rt::Ref<PxFrame> n = atlas->getByName("n");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->frame->x, 1.5);
  // Trim values are negated into offsets: "007" reads as 7 and gives -7, and "0x10" reads as
  // hexadecimal 16 and gives -16.
  EXPECT_EQ(n->offset->x, -7);
  EXPECT_EQ(n->offset->y, -16);
  // A leading plus sign and a leading space are both accepted, so "+4" gives 4 and " 3" gives 3.
  EXPECT_EQ(n->sourceSize->x, 4);
  EXPECT_EQ(n->sourceSize->y, 3);
  EXPECT_TRUE(atlas->exists("a & b"));
}

TEST_F(SparrowText, PlainTextFaultsKeepEarlierRegionsAndMalformedTextAddsNone) {
  auto bmp = pxtest::blank(32, 32);
  // The text is well formed, so region "a" is added before "b" fails for its missing attributes.
  EXPECT_THROW(PxAtlasFrames::fromSparrow(bmp, "<A>" + kRegion + R"(<SubTexture name="b"/></A>)"), rt::Exception);
  // With a null description the call returns the frames the bitmap already has, which shows that
  // "a" survived the exception.
  EXPECT_EQ(PxAtlasFrames::fromSparrow(bmp, rt::Value())->get_numFrames(), 1);
  // A fault in the XML itself is found before any region is added, even one
  // after many good regions.
  auto other = pxtest::blank(32, 32);
  std::string text = "<A>";
  for (int i = 0; i < 50; ++i) text += R"(<SubTexture name="r)" + std::to_string(i) + R"(" x="0" y="0" width="1" height="1"/>)";
  // The wrong end tag comes after 50 good regions. The count of 0 below shows that none of them
  // was added before the fault was found.
  EXPECT_THROW(PxAtlasFrames::fromSparrow(other, text + "</B>"), rt::Exception);
  EXPECT_EQ(PxAtlasFrames::fromSparrow(other, rt::Value())->get_numFrames(), 0);
}

TEST(FrameNameMap, OrderLookupOverwriteAndOwnKeys) {
  FrameNameMap map;
  std::vector<rt::Ref<PxFrame>> made;
  for (int i = 0; i < 5000; ++i) {
    // The frames have no graphic, since only their identity is compared here.
    made.push_back(rt::make<PxFrame>(nullptr));
    // A new entry starts without a frame, and the returned iterator is used to fill it in.
    auto [it, added] = map.try_emplace("frame" + std::to_string(i));
    ASSERT_TRUE(added);
    it->second = made.back();
  }
  ASSERT_EQ(map.size(), 5000u);
  // Every seventh name is looked up after all 5000 were added, so early entries must still be
  // found once the map has grown.
  for (int i = 0; i < 5000; i += 7) ASSERT_EQ(map.find("frame" + std::to_string(i))->second, made[size_t(i)]);
  // The names end at "frame4999", so this is the first one that was not added.
  EXPECT_EQ(map.find("frame5000"), map.end());
  EXPECT_EQ(map.count(""), 0u);
  // Iteration gives the names in the order they were first added.
  int expect = 0;
  for (const auto& [name, frame] : map) ASSERT_EQ(name, "frame" + std::to_string(expect++));
  // A second add of a name finds the first; operator[] replaces the frame.
  EXPECT_FALSE(map.try_emplace("frame3").second);
  // Replacing the frame must not add a second entry, so the size stays at 5000.
  map["frame3"] = made[0];
  EXPECT_EQ(map.find("frame3")->second, made[0]);
  EXPECT_EQ(map.size(), 5000u);
  // Keys are the map's own: changing the source string or copying the map
  // leaves them intact.
  std::string key = "temporary";
  map[key] = made[1];
  // The new text has the same nine characters in length, so the string can reuse its buffer. A map
  // that only pointed at the caller's string would now hold "changed!!" as its key.
  key.assign("changed!!");
  EXPECT_EQ(map.find("temporary")->second, made[1]);
  FrameNameMap copy;
  {
    FrameNameMap source;
    source["x"] = made[2];
    source[""] = made[3];
    // The source is destroyed at the end of this block, so a copy that shared its key storage
    // would be left with dangling names.
    copy = source;
  }
  EXPECT_EQ(copy.find("x")->second, made[2]);
  // The empty string is an ordinary key once it has been added, unlike in the first map, where it
  // was absent.
  EXPECT_EQ(copy.find("")->second, made[3]);
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find("frame1"), map.end());
  // After clear the map must still take new names and count them from zero.
  map["again"] = made[4];
  EXPECT_EQ(map.size(), 1u);
}
