// The debugger overlay's window, system button and text helpers: sizes and
// bounds, pointer tracking, the saved visibility of fixed windows, the close
// button, and the button's click and hover rules.
#include <algorithm>
#include <gtest/gtest.h>

#include <string>

#include "pixie/PxG.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/Window.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "pixie/util/PxSave.h"
#include "prism/display/Sprite.h"
#include "prism/text/TextFormat.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "tests/pixie/util/SaveFixture.h"

using namespace pixie;

namespace {

rt::Ref<Window> closable(double w, double h, rt::Ref<prism::Rectangle> bounds = nullptr) {
  return rt::make<Window>("w", nullptr, w, h, true, bounds, true);
}

// A bound engine save in the test's own folder, erased at the end, when the
// engine's save it stood in for is put back.
struct BoundSave {
  rt::Ref<PxSave> before = PxG::save;
  explicit BoundSave(const std::string& name) {
    savetest::dataHome();
    PxG::save = rt::make<PxSave>();
    EXPECT_TRUE(PxG::save->bind(name));
    PxG::save->erase();
    PxG::save->bind(name);
  }
  ~BoundSave() {
    PxG::save->erase();
    PxG::save = before;
  }
  rt::Value settings() const { return PxG::save->data->get("windowSettings"); }
};

}  // namespace

TEST(DebuggerWindow, SizesAreWholeAbsoluteAndAtLeastTheMinimum) {
  auto w = closable(-120.7, 80);
  EXPECT_EQ(w->_width, 120);
  EXPECT_EQ(w->_height, 80);
  EXPECT_EQ(w->_header->scaleX, 120);
  EXPECT_EQ(w->_background->scaleY, 80 - Window::HEADER_HEIGHT);
  EXPECT_EQ(w->_shadow->y, 80);

  auto empty = closable(0, 0);  // no layout at construction
  EXPECT_EQ(empty->_header->scaleX, 1);
  empty->resize(0, 0);
  EXPECT_EQ(empty->_width, 50);
  EXPECT_EQ(empty->_height, 30);
  EXPECT_EQ(empty->_handle->x, 50 - empty->_handle->get_width());
  EXPECT_EQ(empty->_closeButton->x, 50 - empty->_closeButton->get_width() - 3);
}

TEST(DebuggerWindow, BoundsLimitSizeAndPosition) {
  auto wide = closable(150, 40);
  wide->updateBounds(rt::make<prism::Rectangle>(10, 0, 100, 300));
  EXPECT_EQ(wide->_width, 150);
  wide->reposition(0, 0);
  EXPECT_EQ(wide->x, 110 - 150);  // the right edge on the bounds' right, the left outside

  auto w = closable(60, 40, rt::make<prism::Rectangle>(0, 0, 200, 100));
  w->reposition(500, -20);
  EXPECT_EQ(w->x, 140);
  EXPECT_EQ(w->y, 0);
  w->resize(500, 500);
  EXPECT_EQ(w->_width, 200);
  EXPECT_EQ(w->_height, 100);
  w->updateBounds(rt::make<prism::Rectangle>(0, 0, 80, 60));
  EXPECT_EQ(w->_width, 200);  // new bounds alone move and size nothing
  EXPECT_EQ(w->x, 140);
  EXPECT_EQ(w->maxSize->x, 80);
  w->updateBounds(nullptr);
  EXPECT_EQ(w->maxSize->x, 1.79e308);
}

TEST(DebuggerWindow, DragAndResizeFollowThePointer) {
  auto parent = rt::make<prism::Sprite>();
  auto w = closable(100, 80);
  parent->addChild(w);
  w->onMouseMove(-5, 5, 0, 0);  // left of the header counts as on it
  EXPECT_TRUE(w->_overHeader);
  w->onMouseDown(20, 5);
  w->onMouseMove(25, 5, 45, 5);
  EXPECT_TRUE(w->_dragging);
  EXPECT_EQ(w->x, 25);
  w->onMouseUp();  // a release anywhere ends it
  EXPECT_FALSE(w->_dragging);

  w->x = w->y = 0;
  w->onMouseMove(97, 77, 97, 77);
  EXPECT_TRUE(w->_overHandle);
  EXPECT_FALSE(w->_overHeader);
  w->onMouseDown(97, 77);
  w->onMouseMove(107, 77, 107, 77);
  EXPECT_EQ(w->_width, 110);
  EXPECT_EQ(w->_height, 80);
  w->onMouseMove(0, 0, 0, 0);
  EXPECT_EQ(w->_width, 50);  // never below the minimum
  EXPECT_EQ(w->_height, 30);
  w->onMouseUp();

  parent->visible = false;
  w->onMouseMove(5, 5, 5, 5);
  EXPECT_FALSE(w->_overHeader);
}

TEST(DebuggerWindow, ShowingAnAlwaysOnTopWindowRaisesIt) {
  auto parent = rt::make<prism::Sprite>();
  auto a = closable(60, 40), b = closable(60, 40);
  parent->addChild(a);
  parent->addChild(b);
  a->setVisible(false);
  EXPECT_EQ(parent->getChildIndex(a.get()), 0);
  a->setVisible(true);
  EXPECT_EQ(parent->getChildIndex(a.get()), 1);
  auto button = rt::make<PxSystemButton>();
  b->toggleButton = button;
  b->toggleVisible();
  EXPECT_TRUE(button->get_toggled());  // a hidden window's button shows toggled
}

TEST(DebuggerWindow, CloseButtonDestroysTheWindow) {
  int before = Window::windowAmount;
  auto w = closable(100, 60);
  EXPECT_EQ(Window::windowAmount, before);
  ASSERT_NE(w->_closeButton, nullptr);
  EXPECT_EQ(w->_closeButton->alpha, Window::HEADER_ALPHA);
  rt::Ref<PxSystemButton> button = w->_closeButton;
  button->onMouseDown();
  button->onMouseUp();
  EXPECT_EQ(w->minSize, nullptr);
  EXPECT_EQ(w->_closeButton, nullptr);
  EXPECT_EQ(w->_header, nullptr);
  EXPECT_EQ(w->get_numChildren(), 1);  // only the destroyed button is left for the owner to remove
}

TEST(DebuggerWindow, FixedWindowsRememberTheirVisibility) {
  BoundSave save("debuggerWindows");
  // Ids count from the program's first window: start this one as the first,
  // whatever windows earlier tests of this process made.
  const int before = Window::windowAmount;
  Window::windowAmount = 0;
  const int first = 0;
  auto w = rt::make<Window>("fixed");
  EXPECT_EQ(w->_id, first);
  ASSERT_TRUE(save.settings().isArray());
  EXPECT_EQ(save.settings().asArray()->size(), 10u);
  w->setVisible(false);
  EXPECT_FALSE(save.settings().asArray()->get(size_t(first)).toBool());
  Window::windowAmount = first;  // the same window again, as after a relaunch
  auto again = rt::make<Window>("fixed");
  EXPECT_FALSE(again->visible);

  Window::windowAmount = 10;  // the 11th window finds no entry
  auto eleventh = rt::make<Window>("eleventh");
  EXPECT_FALSE(eleventh->visible);
  eleventh->setVisible(true);
  EXPECT_EQ(save.settings().asArray()->size(), 11u);

  // A stored value that is not a list of booleans is replaced by a fresh list.
  for (rt::Value bad : {rt::Value(7), rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("x")}).get())}) {
    PxG::save->data->set("windowSettings", bad);
    Window::windowAmount = 2;
    auto w2 = rt::make<Window>("fixed");
    EXPECT_TRUE(w2->visible);
    ASSERT_TRUE(save.settings().isArray());
    EXPECT_EQ(save.settings().asArray()->size(), 10u);
  }
  Window::windowAmount = std::max(before, first + 1);
}

TEST(DebuggerWindow, UnboundSaveAndClosableWindowsTouchNoSettings) {
  const rt::Ref<PxSave> engineSave = PxG::save;
  PxG::save = nullptr;
  auto fixed = rt::make<Window>("fixed");
  EXPECT_TRUE(fixed->visible);
  fixed->setVisible(false);  // nothing to save into; no fault
  PxG::save = engineSave;

  BoundSave save("debuggerClosable");
  auto w = closable(60, 40);
  w->setVisible(false);
  EXPECT_FALSE(PxG::save->data->has("windowSettings"));
}

TEST(DebuggerSystemButton, ClicksAndHovering) {
  struct Case {
    const char* name;
    bool toggleMode, enabled, enableBeforeRelease;
    int clicks;
    double alphaAfterClick, alphaWhileOver;
  };
  const Case cases[] = {
      {"toggle mode", true, true, false, 1, 0.3, 0.8},
      {"plain button: clicks flip toggled, alpha follows hovering only", false, true, false, 1, 1.0, 0.8},
      {"disabled: no hover, no click", false, false, false, 0, 1.0, 1.0},
      {"disabled press, enabled release: a click", false, false, true, 1, 1.0, 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int clicks = 0;
    auto handler = rt::make<rt::NativeFunction>([&clicks](rt::Args) {
      ++clicks;
      return rt::Value();
    });
    auto b = rt::make<PxSystemButton>(nullptr, handler, k.toggleMode);
    b->enabled = k.enabled;
    b->onMouseDown();
    EXPECT_TRUE(b->_mouseDown);
    if (k.enableBeforeRelease) b->enabled = true;
    b->onMouseUp();
    EXPECT_EQ(clicks, k.clicks);
    EXPECT_EQ(b->get_toggled(), k.clicks == 1);
    EXPECT_DOUBLE_EQ(b->alpha, k.alphaAfterClick);
    b->set_toggled(false);
    b->alpha = 1;
    b->enabled = k.enabled;
    b->onMouseOver();
    EXPECT_DOUBLE_EQ(b->alpha, k.alphaWhileOver);
    b->onMouseOut();
    EXPECT_DOUBLE_EQ(b->alpha, 1.0);
  }

  // A press, a release elsewhere (not seen by the button), then a release over it.
  int clicks = 0;
  auto b = rt::make<PxSystemButton>(nullptr, rt::make<rt::NativeFunction>([&clicks](rt::Args) {
    ++clicks;
    return rt::Value();
  }));
  b->onMouseDown();
  b->onMouseUp();
  b->onMouseUp();  // no new press: no second click
  EXPECT_EQ(clicks, 1);
  b->destroy();
  EXPECT_EQ(b->upHandler, nullptr);
}

TEST(DebuggerUtil, TextFieldsInTheDebuggerFont) {
  struct Case {
    uint32_t color;
    uint32_t rgb;
    double alpha;
  };
  for (Case k : {Case{0xFFFFFFFF, 0xFFFFFF, 1.0}, Case{0x80FF0000, 0xFF0000, 128 / 255.0}}) {
    auto f = k.color == 0xFFFFFFFF ? DebuggerUtil::createTextField() : DebuggerUtil::createTextField(3, 4, k.color);
    rt::Ref<prism::TextFormat> format = f->get_defaultTextFormat();
    EXPECT_EQ(format->font.value_or(""), PxAssets::FONT_DEBUGGER);
    EXPECT_EQ(format->size.value_or(0), 12);
    EXPECT_EQ(format->color.value_or(0), k.rgb);
    EXPECT_DOUBLE_EQ(f->alpha, k.alpha);
    EXPECT_FALSE(f->selectable);
    EXPECT_TRUE(f->embedFonts);
    EXPECT_EQ(f->get_autoSize(), "left");
  }
  auto image = rt::make<prism::BitmapData>(3, 3);
  EXPECT_EQ(DebuggerUtil::fixSize(image), image);
}
