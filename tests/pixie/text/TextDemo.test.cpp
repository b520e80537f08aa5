// Text in a running game: a state holds a sprite group of text sprites in
// every border style and alignment, with format ranges from markup, and the
// frame goes through the engine's cameras onto the window. The window is read
// back, saved as PNG (PX_TEXT_DEMO_PNG, else text-demo.png in the working
// folder), loaded again and checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "keel/Application.h"
#include "keel/Image.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/PxCamera.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/text/PxText.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"

using namespace pixie;

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kLeft = 20, kTop = 16, kRowHeight = 56, kFieldWidth = 600;
constexpr uint32_t kBackground = 0x182028;
constexpr uint32_t kRed = 0xFF4040, kGreen = 0x40FF40, kOutline = 0x3060FF, kFastOutline = 0xFFD000;

struct Row {
  PxTextBorderStyle style;
  uint32_t border;
  const char* align;
  const char* label;
};
const Row kRows[] = {
    {PxTextBorderStyle::NONE, 0, "left", "no border, left"},
    {PxTextBorderStyle::SHADOW, 0xFF000000, "left", "shadow, left"},
    {PxTextBorderStyle::OUTLINE, 0xFF000000 | kOutline, "left", "outline, left"},
    {PxTextBorderStyle::OUTLINE_FAST, 0xFF000000 | kFastOutline, "left", "fast outline, left"},
    {PxTextBorderStyle::OUTLINE, 0xFF000000 | kOutline, "center", "outline, center"},
    {PxTextBorderStyle::SHADOW, 0xFF000000, "right", "shadow, right"},
    {PxTextBorderStyle::NONE, 0, "justify", "justify"},
};
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

class TextState : public PxState {
 public:
  void create() override {
    set_bgColor(int32_t(0xFF000000 | kBackground));
    auto rows = rt::make<PxSpriteGroup>(kLeft, kTop);
    auto red = rt::make<PxTextFormat>(int32_t(kRed), true);
    auto green = rt::make<PxTextFormat>(int32_t(kGreen), std::nullopt, true);
    int i = 0;
    for (const Row& r : kRows) {
      // Justified text needs a second line to stretch the first.
      std::string words = std::string(r.align) == "justify"
                              ? "Gloom *tale* of #the# night, justify: the text runs across the whole field, line after line"
                              : std::string("Gloom *tale* of #the# night: ") + r.label;
      auto t = rt::make<PxText>(0, i * kRowHeight, kFieldWidth, std::string(), 22);
      t->applyMarkup(words, {rt::make<PxTextFormatMarkerPair>(red, std::string("*")),
                             rt::make<PxTextFormatMarkerPair>(green, std::string("#"))});
      t->set_alignment(r.align);
      t->setBorderStyle(r.style, int32_t(r.border), 2);
      rows->add(t);
      ++i;
    }
    add(rows);
  }
};

bool near(uint32_t a, uint32_t b, int tol) {
  for (int sh = 0; sh <= 16; sh += 8)
    if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > tol) return false;
  return true;
}

uint32_t at(const keel::Image& img, int x, int y) { return img.pixels[size_t(y) * size_t(img.width) + size_t(x)] & 0xFFFFFF; }

// Whether any pixel of row i comes close to the colour.
bool rowHas(const keel::Image& img, int i, uint32_t rgb, int tol = 40) {
  for (int y = kTop + i * kRowHeight; y < kTop + (i + 1) * kRowHeight && y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (near(at(img, x, y), rgb, tol)) return true;
  return false;
}

// The first and last columns of row i that are not background.
std::pair<int, int> inkSpan(const keel::Image& img, int i) {
  int first = -1, last = -1;
  for (int x = 0; x < img.width; ++x)
    for (int y = kTop + i * kRowHeight; y < kTop + (i + 1) * kRowHeight - 24 && y < img.height; ++y)
      if (!near(at(img, x, y), kBackground, 8)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

TEST(TextDemo, EveryBorderStyleAndAlignmentThroughTheCameras) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  keel::WindowAttributes attrs;
  attrs.title = "text demo";
  attrs.width = kWidth;
  attrs.height = kHeight;
  attrs.resizable = false;
  prism::Stage* stage = prism::Lib::init(attrs);
  if (!stage || !prism::Lib::hasDisplay()) GTEST_SKIP() << "no display";
  stage->color = 0xFF000000;
  auto game = rt::make<PxGame>(kWidth, kHeight,
                               InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<TextState>()); }), 60,
                               60, true);
  int32_t clock = 0;
  game->getTimer = [&clock] { return clock; };
  prism::Lib::current()->addChild(game);
  // Other windows on the test display can take the focus, and a game that pauses on focus loss draws
  // nothing. Set after start-up, which resets it.
  PxG::autoPause = false;
  keel::Application* app = prism::Lib::application();
  for (int i = 0; i < 4 && app->step(); ++i) clock += 17;
  // No cursor over the picture (the window's focus events show it again at first).
  if (PxG::mouse) PxG::mouse->set_visible(false);
  for (int i = 0; i < 2 && app->step(); ++i) clock += 17;
  ASSERT_TRUE(PxG::get_state());
  ASSERT_EQ(PxG::get_state()->length, 1);

  rt::Ref<keel::Image> shot = stage->capture();
  ASSERT_TRUE(shot);
  const char* env = std::getenv("PX_TEXT_DEMO_PNG");
  const std::string path = env ? env : "text-demo.png";
  ASSERT_TRUE(shot->savePNG(path));
  rt::Ref<keel::Image> img = keel::Image::fromFile(path);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width, kWidth);
  ASSERT_EQ(img->height, kHeight);

  EXPECT_TRUE(near(at(*img, 2, 2), kBackground, 4));  // the state's background through the camera
  for (int i = 0; i < kRowCount; ++i) {
    EXPECT_TRUE(rowHas(*img, i, 0xFFFFFF, 24)) << "row " << i << ": the default colour";
    EXPECT_TRUE(rowHas(*img, i, kRed)) << "row " << i << ": the *tale* range";
    EXPECT_TRUE(rowHas(*img, i, kGreen)) << "row " << i << ": the #the# range";
  }
  EXPECT_TRUE(rowHas(*img, 2, kOutline, 24));
  EXPECT_TRUE(rowHas(*img, 3, kFastOutline, 24));
  EXPECT_FALSE(rowHas(*img, 0, kOutline, 24));
  EXPECT_FALSE(rowHas(*img, 1, kFastOutline, 24));
  EXPECT_TRUE(rowHas(*img, 1, 0x000000, 8));  // the shadow

  // The group placed its rows: ink starts at its x for left-aligned rows,
  // sits in the middle for the centred one and ends at the field's right edge
  // for the right-aligned one; justified text starts at the left edge.
  auto [left, leftEnd] = inkSpan(*img, 0);
  auto [center, centerEnd] = inkSpan(*img, 4);
  auto [right, rightEnd] = inkSpan(*img, 5);
  auto [justified, justifiedEnd] = inkSpan(*img, 6);
  EXPECT_GE(left, kLeft);
  EXPECT_LT(left, kLeft + 8);
  EXPECT_NEAR((center + centerEnd) / 2.0, kLeft + kFieldWidth / 2.0, 16);
  EXPECT_GT(rightEnd, kLeft + kFieldWidth - 16);
  EXPECT_GT(right, center);
  EXPECT_GE(justified, kLeft);
  EXPECT_LT(justified, kLeft + 8);
  EXPECT_LT(leftEnd, justifiedEnd);

  // The cameras' draw stacks link their batches both ways; emptied, they
  // hold nothing when the program ends.
  for (const auto& c : PxG::cameras->list) c->clearDrawStack();
}
