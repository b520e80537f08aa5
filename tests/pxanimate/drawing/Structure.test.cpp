// What the walk of the symbol tree shows: layer order, hidden layers,
// nested instances' frames by loop mode, combined colour effects, the
// sprite's size, culling on two cameras, and buttons following the mouse.
#include "DrawSupport.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "runtime/Reflect.h"

using namespace pxatest;
using pxtest::near;
using pxtest::pixelAt;

namespace {
// A symbol "lib/count" of 4 frames: frame k shows the red piece at x = 10 k.
std::string counting() {
  std::vector<std::string> frames;
  for (int k = 0; k < 4; ++k) frames.push_back(frame(k, 1, {asi("red", 10 * k, 0)}));
  return symbolData("lib/count", {layer("c", frames)});
}
// Where the counting symbol's red piece is, from the red pixels of a row.
int countShown(const rt::Ref<keel::Image>& img, int originX, int y) {
  for (int k = 0; k < 4; ++k)
    if (near(pixelAt(img, originX + 10 * k + 5, y), kRed & 0xFFFFFF)) return k;
  return -1;
}
}  // namespace

TEST_F(DrawTest, FirstLayerOnTopAndHiddenLayersOnlyInThePlayedSymbol) {
  const std::string doc = animation(
      {layer("top", {frame(0, 1, {asi("red", 0, 0)})}), layer("under", {frame(0, 1, {asi("green", 5, 0)})}),
       layer("nest", {frame(0, 1, {si("lib/pair", 0, 20)})})},
      {symbolData("lib/pair", {layer("a", {frame(0, 1, {asi("white", 0, 0)})}), layer("b", {frame(0, 1, {asi("grey", 10, 0)})})})});
  rt::Ref<pxanimate::PxAnimate> s = load(doc, 20, 20);
  rt::Ref<keel::Image> img = shot([&] { s->draw(); });
  EXPECT_TRUE(near(pixelAt(img, 27, 25), kRed & 0xFFFFFF));   // red over green where they meet
  EXPECT_TRUE(near(pixelAt(img, 32, 25), kGreen & 0xFFFFFF));
  s->anim->get_curSymbol()->hideLayer(rt::Value("under"));
  s->anim->symbolDictionary->get(rt::Value("lib/pair")).objectAs<pxanimate::PxSymbol>()->timeline->hide(rt::Value("b"));
  img = shot([&] { s->draw(); });
  EXPECT_TRUE(near(pixelAt(img, 32, 25), 0));
  EXPECT_TRUE(near(pixelAt(img, 35, 45), kGrey & 0xFFFFFF));  // hidden inside a nested symbol: still drawn
}

TEST_F(DrawTest, NestedInstancesFollowTheirLoopModes) {
  // The instance starts at parent frame 10 with first frame 2.
  auto doc = [&](const std::string& extra, const std::string& type) {
    return animation({layer("l", {frame(0, 10, {}), frame(10, 10, {si("lib/count", 0, 0, extra, type)})})}, {counting()});
  };
  struct Case { const char* extra; const char* type; std::vector<int> shown; } cases[] = {
      {",\"FF\":2,\"LP\":\"LP\"", "G", {2, 3, 0, 1, 2}},
      {",\"FF\":2,\"LP\":\"PO\"", "G", {2, 3, 3, 3, 3}},
      {",\"FF\":2,\"LP\":\"SF\"", "G", {2, 2, 2, 2, 2}},
      {",\"FF\":2", "MC", {0, 0, 0, 0, 0}}};
  for (const auto& c : cases) {
    // The extra keys come after the defaults, and a repeated key's last value counts.
    rt::Ref<pxanimate::PxAnimate> s = load(doc(c.extra, c.type), 10, 100);
    s->anim->swfRender = true;
    std::vector<int> shown;
    for (int f = 10; f <= 14; ++f) {
      s->anim->set_curFrame(f);
      shown.push_back(countShown(shot([&] { s->draw(); }), 10, 105));
    }
    EXPECT_EQ(shown, c.shown) << c.extra << " " << c.type;
  }
}

TEST_F(DrawTest, ColourEffectsMultiplyDownTheTree) {
  const std::string half = ",\"C\":{\"M\":\"AD\",\"RM\":0.5,\"GM\":1,\"BM\":1,\"AM\":1}";
  const std::string doc = animation({layer("l", {frame(0, 1, {si("lib/w", 0, 0, half)}, half)})},
                                    {symbolData("lib/w", {layer("w", {frame(0, 1, {asi("white", 0, 0)})})})});
  rt::Ref<pxanimate::PxAnimate> s = load(doc, 50, 50);
  rt::Ref<keel::Image> img = shot([&] { s->draw(); });
  EXPECT_TRUE(near(pixelAt(img, 55, 55), 0x40FFFF, 2));  // 0.5 × 0.5 red
  s->set_color(0x00FFFF);  // the sprite's own tint on top
  img = shot([&] { s->draw(); });
  EXPECT_TRUE(near(pixelAt(img, 55, 55), 0x00FFFF, 2));
  s->set_alpha(0);
  img = shot([&] { s->draw(); });
  EXPECT_TRUE(near(pixelAt(img, 55, 55), 0));
  EXPECT_EQ(s->width, 0);
  EXPECT_EQ(s->height, 0);
}

TEST_F(DrawTest, AMissingSymbolOrPieceDrawsNothingAndSelfNestingStops) {
  const std::string doc = animation({layer("l", {frame(0, 1, {si("lib/none"), asi("nope"), asi("red", 0, 0), si("lib/self", 20, 0)})})},
                                    {symbolData("lib/self", {layer("s", {frame(0, 1, {asi("green", 0, 0), si("lib/self", 1, 0)})})})});
  rt::Ref<pxanimate::PxAnimate> s = load(doc, 0, 0);
  rt::Ref<keel::Image> img = shot([&] { s->draw(); });
  EXPECT_TRUE(near(pixelAt(img, 5, 5), kRed & 0xFFFFFF));
  EXPECT_TRUE(near(pixelAt(img, 25, 5), kGreen & 0xFFFFFF));
  EXPECT_TRUE(logged("nest too deeply"));
}

// Symbols that each hold the next one twice double the walk at every
// level: twenty of them place a million pieces, and a symbol placed twice
// inside itself more than the depth bound lets through. The walk of one
// frame stops at its bound and says so; a tree within it draws whole.
TEST_F(DrawTest, SymbolsThatHoldTheNextTwiceStopAtTheWalksBound) {
  auto chain = [](int levels) {
    std::vector<std::string> symbols;
    for (int i = 0; i < levels; ++i) {
      const std::string next = "lib/s" + std::to_string(i + 1);
      symbols.push_back(symbolData("lib/s" + std::to_string(i), {layer("l", {frame(0, 1, {si(next), si(next)})})}));
    }
    symbols.push_back(symbolData("lib/s" + std::to_string(levels), {layer("l", {frame(0, 1, {asi("red", 0, 0)})})}));
    return animation({layer("l", {frame(0, 1, {asi("green", 20, 0), si("lib/s0")})})}, symbols);
  };
  rt::Ref<pxanimate::PxAnimate> small = load(chain(10), 0, 0);
  rt::Ref<keel::Image> img = shot([&] { small->draw(); });
  EXPECT_TRUE(near(pixelAt(img, 5, 5), kRed & 0xFFFFFF));
  EXPECT_FALSE(logged("elements in one frame"));
  rt::Ref<pxanimate::PxAnimate> wide = load(chain(20), 0, 40);
  img = shot([&] { wide->draw(); });
  EXPECT_TRUE(logged("The symbols of this animation place more than 65536 elements in one frame"));
  img = shot([&] { wide->draw(); });  // the next frame walks afresh: what the bound lets through still shows
  EXPECT_TRUE(near(pixelAt(img, 25, 45), kGreen & 0xFFFFFF));
  EXPECT_TRUE(near(pixelAt(img, 5, 45), kRed & 0xFFFFFF));
}

TEST_F(DrawTest, APieceOffOneCameraStillShowsOnTheOther) {
  auto right = rt::make<pixie::PxCamera>(160, 0, 160, 240);
  stage->addChild(right->flashSprite);
  camera->setSize(160, 240);
  right->scroll->set(200, 0);
  auto both = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(camera), rt::Value(right)});
  rt::Ref<pxanimate::PxAnimate> s = load(animation({layer("l", {frame(0, 1, {asi("red", 0, 0)})})}), 250, 20);
  s->set_cameras(both);
  drawFrame({camera.get(), right.get()}, [&] { s->draw(); });
  rt::Ref<keel::Image> img = capture();
  EXPECT_TRUE(near(pixelAt(img, 160 + 55, 25), kRed & 0xFFFFFF));
  stage->removeChild(right->flashSprite);
  right->destroy();
}

TEST_F(DrawTest, ButtonsFollowTheMouse) {
  auto mouse = rt::make<pixie::PxMouse>(rt::Ref<prism::Sprite>());
  pixie::PxG::mouse = mouse;
  std::vector<std::string> frames3;
  for (int k = 0; k < 3; ++k) frames3.push_back(frame(k, 1, {asi(k == 0 ? "red" : k == 1 ? "green" : "white", 0, 0)}));
  const std::string doc = animation({layer("l", {frame(0, 1, {si("lib/button", 0, 0, "", "B")})})},
                                    {symbolData("lib/button", {layer("b", frames3)})});
  rt::Ref<pxanimate::PxAnimate> s = load(doc, 40, 40);
  int clicks = 0, releases = 0;
  s->setButtonPack("main", rt::record({{"OnClick", rt::Value(rt::fn([&](rt::Args) { ++clicks; return rt::Value(); }))},
                                       {"OnRelease", rt::Value(rt::fn([&](rt::Args) { ++releases; return rt::Value(); }))}}),
                   rt::Value());
  auto at = [&](int x, int y) {
    mouse->_globalScreenX = x;
    mouse->_globalScreenY = y;
  };
  auto colour = [&] { return pixelAt(shot([&] { s->draw(); }), 45, 45); };
  at(5, 5);
  EXPECT_TRUE(near(colour(), kRed & 0xFFFFFF));  // up
  at(45, 45);
  EXPECT_TRUE(near(colour(), kGreen & 0xFFFFFF));  // over
  mouse->_leftButton->press();
  EXPECT_TRUE(near(colour(), kWhite & 0xFFFFFF));  // down
  mouse->_leftButton->update();
  colour();
  EXPECT_EQ(clicks, 1);
  mouse->_leftButton->release();
  EXPECT_TRUE(near(colour(), kGreen & 0xFFFFFF));
  EXPECT_EQ(releases, 1);
  mouse->_leftButton->update();
  // Pressed over it, released away: no release; the next press fires no click.
  mouse->_leftButton->press();
  colour();
  at(5, 5);
  mouse->_leftButton->update();
  mouse->_leftButton->release();
  colour();
  mouse->_leftButton->update();
  at(45, 45);
  mouse->_leftButton->press();
  colour();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(releases, 1);
  // A release over it ends the press; the next press clicks again.
  mouse->_leftButton->update();
  mouse->_leftButton->release();
  colour();
  EXPECT_EQ(releases, 2);
  mouse->_leftButton->update();
  mouse->_leftButton->press();
  colour();
  EXPECT_EQ(clicks, 3);
  pixie::PxG::mouse = nullptr;
}

// A character's pose made of a symbol's frames and named like that symbol
// ({"anim": "idle", "name": "idle", "indices": [...]}) takes the symbol's
// place in the dictionary; it still shows the frames of the symbol it was
// made from, not itself (which showed nothing), also when made again, and
// a later pose of that symbol's frames shows the export's symbol too.
TEST_F(DrawTest, AnAnimationOfIndicesNamedLikeItsSymbolShowsThatSymbol) {
  const std::string doc = animation({layer("l", {frame(0, 1, {asi("white", 0, 0)})})}, {counting()});
  rt::Ref<pxanimate::PxAnimate> s = load(doc, 10, 100);
  struct Case { const char* name; std::vector<int32_t> indices; } cases[] = {
      {"lib/count", {2, 0, 1}}, {"lib/count", {2, 0, 1}}, {"later", {3, 1}}};
  for (const auto& c : cases) {
    s->anim->addBySymbolIndices(c.name, "lib/count", c.indices, 24, true);
    s->anim->play(c.name, true);
    std::vector<int> shown;
    for (int f = 0; f < int(c.indices.size()); ++f) {
      s->anim->set_curFrame(f);
      shown.push_back(countShown(shot([&] { s->draw(); }), 10, 105));
    }
    EXPECT_EQ(shown, std::vector<int>(c.indices.begin(), c.indices.end())) << c.name;
    EXPECT_EQ(s->anim->get_length(), int(c.indices.size()));
  }
}

// A script may take a sprite's colour transform away by name (a character
// hands its own to its atlas sprite at each draw): the pieces then draw
// untinted, as a plain sprite's frame does. The drawing read the missing
// transform and took the game down. The controller, read everywhere without
// a check, refuses a write of none.
TEST_F(DrawTest, NoColourTransformDrawsUntintedAndTheControllerStays) {
  rt::Ref<pxanimate::PxAnimate> s = load(animation({layer("l", {frame(0, 1, {asi("red", 0, 0)})})}), 0, 0);
  rt::reflect::setProperty(rt::Value(s), "colorTransform", rt::Value());
  ASSERT_EQ(s->colorTransform, nullptr);
  rt::Ref<keel::Image> img = shot([&] { s->draw(); });
  EXPECT_TRUE(near(pixelAt(img, 5, 5), kRed & 0xFFFFFF));
  rt::Ref<pxanimate::PxAnim> controller = s->anim;
  EXPECT_THROW(rt::reflect::setProperty(rt::Value(s), "anim", rt::Value()), rt::Exception);
  EXPECT_EQ(s->anim, controller);
}
