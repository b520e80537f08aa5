// A character made of nested symbols drawn by the atlas sprite, standing and
// mirrored, against the same picture put together from plain sprites:
// placement, nesting, layer order, the turned piece, flip and tint.
#include "DrawSupport.h"

using namespace pxatest;

namespace {
// "char": arm in front (a nested graphic whose key frames move the piece),
// a tinted head symbol, the body, and two feet at the back.
std::string character() {
  const std::string tint = ",\"C\":{\"M\":\"T\",\"TC\":\"#FF0000\",\"TM\":0.5}";
  return animation(
      {layer("arm", {frame(0, 4, {si("char/arm", 40, 14)})}),
       layer("head", {frame(0, 4, {si("char/head", 8, 0, tint)})}),
       layer("body", {frame(0, 4, {asi("green", 10, 10), asi("green", 10, 20)})}),
       layer("feet", {frame(0, 4, {asi("grey", 4, 28), asi("grey", 16, 28)})})},
      {symbolData("char/arm", {layer("a", {frame(0, 2, {asi("turned", 0, 0)}), frame(2, 2, {asi("turned", 6, 0)})})}),
       symbolData("char/head", {layer("h", {frame(0, 1, {asi("white", 0, 0)})})})});
}
}  // namespace

TEST_F(DrawTest, CharacterStandingAndMirroredMatchesItsPieces) {
  rt::Ref<pxanimate::PxAnimate> c = load(character(), 100, 60);
  rt::Ref<keel::Image> standing = shot([&] { c->draw(); });
  keep(standing, "character-standing");
  EXPECT_EQ(c->width, 56);  // from the feet at x 4 to the arm's right edge at 60
  EXPECT_EQ(c->height, 38);

  auto tinted = [&](rt::Ref<pixie::PxSprite> s) {
    s->setColorTransform(1 - 128.0 / 255, 1 - 128.0 / 255, 1 - 128.0 / 255, 1, 128, 0, 0);
    return s;
  };
  auto reference = [&](bool mirrored, double w) {
    // Back to front, each at its place inside the character (mirrored: w − x − width).
    struct Part { rt::Ref<pixie::PxSprite> s; double x, y, width; };
    std::vector<Part> parts = {{plain(0, 0, 30, 0, 10, 10), 4, 28, 10}, {plain(0, 0, 30, 0, 10, 10), 16, 28, 10},
                               {plain(0, 0, 10, 0, 10, 10), 10, 10, 10}, {plain(0, 0, 10, 0, 10, 10), 10, 20, 10},
                               {tinted(plain(0, 0, 20, 0, 10, 10)), 8, 0, 10}, {plainTurned(0, 0), 40, 14, 20}};
    for (auto& p : parts) {
      p.s->x = 100 + (mirrored ? w - p.x - p.width : p.x);
      p.s->y = 60 + p.y;
      p.s->set_flipX(mirrored);
    }
    return shot([&] {
      for (auto& p : parts) p.s->draw();
    });
  };
  EXPECT_LE(differences(standing, reference(false, 0)), 0);

  c->set_flipX(true);
  rt::Ref<keel::Image> mirrored = shot([&] { c->draw(); });
  keep(mirrored, "character-mirrored");
  EXPECT_LE(differences(mirrored, reference(true, 56)), 0);
  // The arm symbol runs with the character's frames: frame 2 moves the piece.
  c->set_flipX(false);
  c->anim->swfRender = true;
  c->anim->set_curFrame(2);
  rt::Ref<keel::Image> later = shot([&] { c->draw(); });
  EXPECT_TRUE(pxtest::near(pxtest::pixelAt(later, 100 + 40 + 2, 60 + 18), 0));
  EXPECT_TRUE(pxtest::near(pxtest::pixelAt(later, 100 + 40 + 8, 60 + 18), kBlue & 0xFFFFFF));
}
