// The widget gallery under the real pointer and keyboard: xdotool moves,
// clicks, wheels and types on a private X server over the game's window,
// and the gallery's printed callbacks and events tell what happened. The
// camera scrolls all along; the widgets sit at scroll factor 0. Waits are
// bounded by wall-clock time and end as soon as the condition holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "demos/WidgetGallery.h"
#include "keel/Clipboard.h"
#include "keel/Window.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSubState.h"
#include "pixie/input/mouse/PxMouse.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "support/Patience.h"
#include "support/PrivateDisplay.h"
#include "support/TestGame.h"
#include "support/WindowFrames.h"

using namespace pixie;
using gallery::WidgetGallery;

namespace {

class WidgetKitGallery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stage = pxtest::openPrivateWindow("pixie widget gallery", WidgetGallery::WIDTH, WidgetGallery::HEIGHT, false, wid,
                                      skipReason);
    if (!stage) return;
    game = pxtest::startTestGame(WidgetGallery::WIDTH, WidgetGallery::HEIGHT,
                                 InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<WidgetGallery>()); }),
                                 &now);
    step();
    step();
  }
  static void TearDownTestSuite() {
    PxUIInput::reset();
    pxtest::stopTestGame(game);
  }
  void SetUp() override {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    g().lines.clear();
  }
  static WidgetGallery& g() { return *PxG::get_state()->as<WidgetGallery>(); }
  static void step() {
    now += 20;
    prism::Lib::application()->runFrames(1);
  }
  // Steps until the condition holds (or the limit passes: the tests' one
  // limit, or a shorter one before input that may have been lost is sent again).
  static bool stepUntil(const std::function<bool()>& done, int seconds = int(pxtest::kPatience)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      step();
      if (done()) return true;
    }
    return false;
  }
  static void xdo(const std::string& args) { ASSERT_TRUE(pxtest::xdo(args)) << "xdotool " << args; }
  // Moves the pointer there and waits until the game has seen it.
  static void pointAt(int x, int y) {
    xdo("mousemove --window " + wid + " " + std::to_string(x) + " " + std::to_string(y));
    ASSERT_TRUE(stepUntil([&] { return PxG::mouse->screenX == x && PxG::mouse->screenY == y; }))
        << "the pointer never reached " << x << "," << y;
    step();  // one update that lists the widgets under it
  }
  static void click(int x, int y) {
    pointAt(x, y);
    xdo("click 1");
  }
  // The printed lines that start with the text.
  static std::vector<std::string> linesOf(const std::string& start) {
    std::vector<std::string> out;
    for (const std::string& l : g().lines)
      if (l.rfind(start, 0) == 0) out.push_back(l);
    return out;
  }
  static bool printed(const std::string& line) {
    for (const std::string& l : g().lines)
      if (l == line) return true;
    return false;
  }
  // Types into a field that has the focus, a character at a time, and waits
  // for each to arrive. xdotool types in the background while the frames
  // run: a character outside the keyboard map goes through a key it maps
  // for a moment, which the game must read before xdotool maps it back; a
  // character lost so is typed once more.
  static void typeInto(PxInputText& field, const std::string& text, const std::string& expected) {
    std::string want = field.get_text();
    for (size_t i = 0; i < text.size();) {
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      const std::string ch = text.substr(i, n);
      want += ch;
      bool arrived = false;
      for (int attempt = 0; attempt < 3 && !arrived; ++attempt) {
        // A long delay keeps a mapped key's mapping for a second around its press.
        const std::string delay = n > 1 ? "1000" : "40";
        ASSERT_EQ(std::system(("xdotool type --delay " + delay + " '" + ch + "' >/dev/null 2>&1 &").c_str()), 0);
        // Typed again only after far longer than a slow frame: a character typed twice is a wrong text.
        arrived = stepUntil([&] { return field.get_text() == want; }, int(pxtest::kPatience / 8));
      }
      ASSERT_TRUE(arrived) << "the field holds \"" << field.get_text() << "\", not \"" << want << "\"";
      i += n;
    }
    ASSERT_EQ(field.get_text(), expected);
  }
  static void focus(PxInputText& field) {
    click(int(field.x) + 20, int(field.y) + 5);
    ASSERT_TRUE(stepUntil([&] { return field.get_hasFocus(); })) << "the field never took the focus";
  }
  static void clear(PxInputText& field) {
    while (!field.get_text().empty()) {
      const size_t before = field.get_text().size();
      xdo("key End BackSpace");
      ASSERT_TRUE(stepUntil([&] { return field.get_text().size() < before; }));
    }
  }
  static void selectTab(int index) {
    auto& tabs = *g().tabs;
    click(int(tabs.x) + 75 + 150 * index, int(tabs.y) + 10);
    ASSERT_TRUE(stepUntil([&] { return tabs.get_selected_tab() == index; })) << "tab " << index << " never opened";
  }

  static inline rt::Ref<PxGame> game;
  static inline prism::Stage* stage = nullptr;
  static inline int32_t now = 1000;
  static inline std::string wid, skipReason;
};

// Pure white pixels in a rectangle of the frame: the inside of a field or a box.
int white(const rt::Ref<keel::Image>& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1 && y < img->height; ++y)
    for (int x = x0; x < x1 && x < img->width; ++x) n += (img->pixels[size_t(y) * size_t(img->width) + size_t(x)] & 0xFFFFFF) == 0xFFFFFF;
  return n;
}

TEST_F(WidgetKitGallery, TheSecondTabShowsOnlyItsPage) {
  pxtest::WindowFrames frames(pxtest::WindowFrames::screensDir() + "widgets-");
  selectTab(1);
  step();
  frames.capture(*stage, "tab2");
  const rt::Ref<keel::Image>& two = frames.shots.back();
  EXPECT_EQ(white(two, 100, 52, 190, 62), 0) << "the first page's input text shows";
  EXPECT_EQ(white(two, 100, 87, 190, 97), 0) << "the first page's plain input text shows";
  EXPECT_GT(white(two, 22, 52, 29, 59), 30) << "the second page's check box is missing";
  EXPECT_EQ(linesOf("event click_tab"), (std::vector<std::string>{"event click_tab Boxes from PxUITabMenu"}));
  selectTab(0);
  step();
  frames.capture(*stage, "tab1");
  EXPECT_GT(white(frames.shots.back(), 100, 52, 190, 62), 500) << "the first page did not come back";
}

TEST_F(WidgetKitGallery, TypingBackspaceAndPasteEachRaiseOneChange) {
  selectTab(0);
  auto& field = *g().field;
  focus(field);
  clear(field);
  keel::Clipboard::set_text("zz");
  g().lines.clear();
  typeInto(field, "a1", "a1");
  xdo("key BackSpace");
  ASSERT_TRUE(stepUntil([&] { return field.get_text() == "a"; }));
  xdo("key ctrl+v");
  ASSERT_TRUE(stepUntil([&] { return field.get_text() == "azz"; })) << field.get_text();
  EXPECT_EQ(linesOf("event change_input_text"),
            (std::vector<std::string>{"event change_input_text a from PxUIInputText",
                                      "event change_input_text a1 from PxUIInputText",
                                      "event change_input_text a from PxUIInputText",
                                      "event change_input_text azz from PxUIInputText"}));
  EXPECT_TRUE(printed("callback field azz paste"));
  // Text of any script reaches the field as typed.
  clear(field);
  typeInto(field, "h\xC3\xA9llo \xC3\xB1", "h\xC3\xA9llo \xC3\xB1");
  // Enter keeps the focus and types nothing.
  xdo("key Return");
  for (int i = 0; i < 5; ++i) step();
  EXPECT_TRUE(field.get_hasFocus());
  EXPECT_EQ(field.get_text(), "h\xC3\xA9llo \xC3\xB1");
}

TEST_F(WidgetKitGallery, TheClipboardIsSharedWithOtherPrograms) {
  if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xclip";
  selectTab(0);
  auto& field = *g().field;
  focus(field);
  clear(field);
  typeInto(field, "copied here", "copied here");
  xdo("key ctrl+c");
  ASSERT_TRUE(stepUntil([] { return printed("callback field copied here copy"); }));
  // xclip asks the game for the text: the game answers while its frames run.
  const std::string out = testing::TempDir() + "pxui-xclip.txt";
  std::filesystem::remove(out);
  ASSERT_EQ(std::system(("(timeout 10 xclip -selection clipboard -o > '" + out + ".part' && mv '" + out + ".part' '" +
                         out + "') &").c_str()),
            0);
  ASSERT_TRUE(stepUntil([&] { return std::filesystem::exists(out); })) << "xclip read nothing";
  std::ifstream in(out);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "copied here");
  // Text xclip holds pastes here (xclip keeps serving it until the game takes the clipboard back).
  ASSERT_EQ(std::system("printf 'from xclip' | timeout 20 xclip -selection clipboard -i"), 0);
  clear(field);
  xdo("key ctrl+v");
  ASSERT_TRUE(stepUntil([&] { return field.get_text() == "from xclip"; })) << field.get_text();
  keel::Clipboard::set_text("");
}

TEST_F(WidgetKitGallery, TheStepperClampsClicksAndTypedNumbers) {
  selectTab(0);
  auto& s = *g().stepper;
  ASSERT_DOUBLE_EQ(s.get_value(), 0);
  const int plusX = int(s.button_plus->x) + 6, minusX = int(s.button_minus->x) + 6, y = int(s.y) + 6;
  for (int i = 0; i < 3; ++i) {
    const size_t before = g().lines.size();
    click(plusX, y);
    ASSERT_TRUE(stepUntil([&] { return PxUIInput::mouseJustReleased(); }));
    step();
    if (i < 2) {
      EXPECT_GT(g().lines.size(), before);
    }
  }
  EXPECT_DOUBLE_EQ(s.get_value(), 10);
  EXPECT_EQ(linesOf("event change_numeric_stepper"),
            (std::vector<std::string>{"event change_numeric_stepper 5 from PxUINumericStepper",
                                      "event change_numeric_stepper 10 from PxUINumericStepper"}));
  click(minusX, y);
  ASSERT_TRUE(stepUntil([&] { return s.get_value() == 5; }));
  focus(*s.text_field);
  clear(*s.text_field);
  typeInto(*s.text_field, "1e9", "1e9");
  xdo("key Return");
  ASSERT_TRUE(stepUntil([&] { return s.get_value() == 10; }));
  EXPECT_EQ(s.text_field->get_text(), "10");
  EXPECT_TRUE(s.text_field->get_hasFocus());
  EXPECT_EQ(linesOf("event change_numeric_stepper").back(), "event change_numeric_stepper 10 from PxUINumericStepper");
}

TEST_F(WidgetKitGallery, AnEntryDeepInTheWheeledListIsChosenAndShieldsTheBoxUnderIt) {
  auto& menu = *g().menu;
  auto& box = *g().underList;
  ASSERT_FALSE(box.get_checked());
  click(int(menu.x) + 40, int(menu.y) + 8);
  ASSERT_TRUE(stepUntil([&] { return menu.get_dropped(); })) << "the list never opened";
  pointAt(int(menu.x) + 40, int(menu.y) + 100);
  while (menu.get_scroll() < 28) {
    const int32_t before = menu.get_scroll();
    xdo("click 5");
    ASSERT_TRUE(stepUntil([&] { return menu.get_scroll() > before; })) << "the wheel did not scroll the list";
  }
  // Entry 30 now lies over the check box's label.
  rt::Ref<PxText> entry = menu.entryLabel(30);
  ASSERT_TRUE(entry && entry->visible);
  const int ex = int(box.textLabel->x) + 10, ey = int(entry->y) + 4;
  ASSERT_GE(ey, int(box.y));
  ASSERT_LT(ey, int(box.y) + 11);
  click(ex, ey);
  ASSERT_TRUE(stepUntil([] { return printed("callback menu 30"); })) << "the entry was not chosen";
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(menu.get_selectedId(), "30");
  EXPECT_FALSE(menu.get_dropped());
  EXPECT_FALSE(box.get_checked()) << "the click went through the list";
  EXPECT_TRUE(linesOf("callback underList").empty());
  EXPECT_EQ(linesOf("event click_dropdown"), (std::vector<std::string>{"event click_dropdown 30 from PxUIDropDownMenu"}));
  // With the list closed the box takes the click, on its label too.
  click(ex, ey);
  ASSERT_TRUE(stepUntil([&] { return box.get_checked(); }));
  click(int(box.x) + 5, int(box.y) + 5);
  ASSERT_TRUE(stepUntil([&] { return !box.get_checked(); }));
}

TEST_F(WidgetKitGallery, ADragWritesTheFieldAndACodeChangeMovesTheHandleSilently) {
  auto& s = *g().slider;
  g().level = 0.25;
  step();
  const double span = s.get_width() - s.handle->get_width();
  const int y = int(s.body->y) + 2;
  pointAt(int(s.handle->x) + 2, y);
  xdo("mousedown 1");
  ASSERT_TRUE(stepUntil([&] { return s.get_dragging(); }));
  xdo("mousemove --window " + wid + " " + std::to_string(int(s.x + 0.75 * span + 2)) + " " + std::to_string(y));
  ASSERT_TRUE(stepUntil([&] { return std::abs(g().level - 0.75) < 0.02; })) << "level " << g().level;
  xdo("mouseup 1");
  ASSERT_TRUE(stepUntil([&] { return !s.get_dragging(); }));
  EXPECT_FALSE(linesOf("event change_slider").empty());
  g().lines.clear();
  g().level = 0.1;
  step();
  EXPECT_NEAR(s.handle->x, s.x + 0.1 * span, 0.5);
  EXPECT_TRUE(g().lines.empty());
}

TEST_F(WidgetKitGallery, TheEnterThatEndsTypingIsJustPressedInThatUpdate) {
  selectTab(0);
  auto& plain = *g().plain;
  focus(plain);
  EXPECT_TRUE(stage->window()->get_textInput());
  typeInto(plain, "x", plain.get_text().empty() ? "x" : plain.get_text() + "x");
  // Held until an update has seen it: a press and release between two updates is never "just pressed".
  xdo("keydown Return");
  ASSERT_TRUE(stepUntil([] { return g().enterAfterTyping; })) << "no update saw Enter just pressed after typing";
  xdo("keyup Return");
  EXPECT_FALSE(plain.get_hasFocus());
  EXPECT_FALSE(stage->window()->get_textInput()) << "text input stays on without a focused field";
  EXPECT_FALSE(linesOf("callback plain").empty());
  EXPECT_EQ(linesOf("callback plain").back().substr(linesOf("callback plain").back().size() - 5), "enter");
}

TEST_F(WidgetKitGallery, WidgetsAreInertUnderASubstate) {
  selectTab(0);
  auto& field = *g().field;
  auto& box = *g().underList;
  focus(field);
  g().openSubState(rt::make<PxSubState>());
  ASSERT_TRUE(stepUntil([&] { return !field.get_hasFocus(); })) << "the field kept the focus under the substate";
  click(int(box.x) + 5, int(box.y) + 5);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_FALSE(box.get_checked());
  xdo("type z");
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(field.get_text().find('z'), std::string::npos);
  g().closeSubState();
  step();
  click(int(box.x) + 5, int(box.y) + 5);
  ASSERT_TRUE(stepUntil([&] { return box.get_checked(); })) << "the box stayed inert after the substate closed";
  click(int(box.x) + 5, int(box.y) + 5);
  ASSERT_TRUE(stepUntil([&] { return !box.get_checked(); }));
}

}  // namespace
