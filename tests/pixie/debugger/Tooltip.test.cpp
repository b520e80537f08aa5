// Tooltips of the debugger overlay (sizes, showing next to the pointer inside
// the stage, the registry's add and remove) and the window shells.
#include <gtest/gtest.h>

#include <cmath>

#include "keel/Image.h"
#include "keel/Window.h"
#include "pixie/system/debug/GraphicConsole.h"
#include "pixie/system/debug/completion/CompletionList.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "pixie/system/debug/console/ConsoleWindow.h"
#include "pixie/system/debug/PxDebugger.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/watch/Tracker.h"
#include "pixie/system/debug/watch/TrackerProfile.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/Exception.h"
#include "tests/support/WindowFrames.h"

using namespace pixie;

namespace {

// The registry and its container are static, so they outlive a test: SetUp hands them a new
// container and TearDown empties both. The container itself is not put on the stage here; a test
// that needs it drawn has to add it.
struct Tooltips : ::testing::Test {
  rt::Ref<prism::Sprite> container = rt::make<prism::Sprite>();
  void SetUp() override {
    keel::WindowAttributes a;
    a.width = 800;
    a.height = 600;
    a.hidden = true;
    prism::Stage* stage = prism::Lib::init(a);
    // The positions expected below are worked out for 800 x 600, so another size skips instead of
    // failing. Google Test still runs TearDown after a skip, which then finds no boxes to destroy.
    if (!stage || stage->get_stageWidth() != 800) GTEST_SKIP() << "needs an 800 x 600 stage";
    Tooltip::init(container);
  }
  void TearDown() override {
    while (!Tooltip::_tooltips.empty()) Tooltip::_tooltips.back()->destroy(), Tooltip::_tooltips.pop_back();
    Tooltip::_container = nullptr;
    prism::Lib::shutdown();  // the next test of this process makes its own stage
  }
  // Dispatches straight to the element without the stage's hit test, so the element needs neither
  // a size nor a place on the stage.
  static void pointer(prism::Sprite& element, const char* type, double sx, double sy) {
    auto event = rt::make<prism::MouseEvent>(type, false);
    event->stageX = sx;
    event->stageY = sy;
    element.dispatchEvent(*event);
  }
};

}  // namespace

TEST_F(Tooltips, BoxSizeFollowsTheTextOrTheFixedSize) {
  auto box = Tooltip::add(nullptr, "Pointer");
  double tw = box->textField->get_textWidth(), th = box->textField->get_textHeight();
  ASSERT_GT(tw, 0);
  // The text size is cut to a whole number before the 8 is added: a width of 37.6 would give 45.
  EXPECT_EQ(box->_width, int32_t(tw) + 8);
  EXPECT_EQ(box->_height, int32_t(th) + 8);
  EXPECT_EQ(box->_shadow->y, box->_height);
  EXPECT_EQ(box->_background->scaleY, box->_height);
  EXPECT_EQ(box->get_width(), box->_width + 2);  // the text field sits 2 in and is as wide as the box
  EXPECT_FALSE(box->visible);

  // The sign is dropped and the 8 added, 120 + 8 = 128, while a 0 leaves that side to follow the
  // text.
  box->resize(-120, 0);
  EXPECT_EQ(box->_width, 128);
  EXPECT_EQ(box->_height, int32_t(th) + 8);
}

TEST_F(Tooltips, ShownBelowRightOfThePointerAndKeptOnTheStage) {
  auto element = rt::make<prism::Sprite>();
  auto box = Tooltip::add(element, "Mover");
  // 90 + 8 = 98 and 22 + 8 = 30 for the box, and the measured size is 2 more each way. Fixing it
  // at 100 x 32 keeps the positions below independent of the font.
  box->resize(90, 22);
  ASSERT_EQ(box->get_width(), 100);
  ASSERT_EQ(box->get_height(), 32);
  pointer(*element, prism::MouseEvent::MOUSE_OVER, 700, 590);  // placed at (710, 600) first
  EXPECT_TRUE(box->visible);
  // 710 + 100 passes 800, so x becomes 800 - 100 = 700; likewise 600 + 32 passes 600, so y becomes
  // 600 - 32 = 568. The measured size counts here, not _width.
  EXPECT_EQ(box->x, 700);
  EXPECT_EQ(box->y, 568);
  pointer(*element, prism::MouseEvent::MOUSE_OVER, 10, 10);  // no mouseOut between: it stays
  EXPECT_EQ(box->x, 700);
  pointer(*element, prism::MouseEvent::MOUSE_OUT, 10, 10);
  EXPECT_FALSE(box->visible);
  // Once hidden, the box is placed afresh at 10 right of and 10 below the pointer.
  pointer(*element, prism::MouseEvent::MOUSE_OVER, 10, 20);
  EXPECT_EQ(box->x, 20);
  EXPECT_EQ(box->y, 30);

  box->setVisible(false);
  box->x = 790;
  box->setVisible(true);  // near the right edge: moved left onto it
  EXPECT_EQ(box->x, 700);
  auto other = Tooltip::add(nullptr, "x");
  // The box is already visible, so this shows that raising it above the newer box does not depend
  // on a change from hidden to shown.
  box->setVisible(true);
  EXPECT_EQ(container->getChildIndex(box.get()), container->get_numChildren() - 1);
  EXPECT_NE(other, nullptr);
}

TEST_F(Tooltips, RemoveTakesTheFirstBoxOfTheElement) {
  auto element = rt::make<prism::Sprite>();
  auto first = Tooltip::add(element, "one");
  auto second = Tooltip::add(element, "two");
  // One call removes one box, the oldest of that element. The local reference keeps the removed
  // box alive so that its cleared fields can be read.
  EXPECT_TRUE(Tooltip::remove(element));
  EXPECT_EQ(Tooltip::_tooltips.size(), 1u);
  EXPECT_EQ(Tooltip::_tooltips[0], second);
  EXPECT_EQ(first->textField, nullptr);
  EXPECT_EQ(first->get_owner(), nullptr);
  // Both boxes were added for this element, so one event shows the first is detached and the
  // second still attached.
  pointer(*element, prism::MouseEvent::MOUSE_OVER, 5, 5);  // the destroyed box no longer listens
  EXPECT_FALSE(first->visible);
  EXPECT_TRUE(second->visible);
  EXPECT_TRUE(Tooltip::remove(element));
  EXPECT_FALSE(Tooltip::remove(element));
  EXPECT_FALSE(Tooltip::remove(rt::make<prism::Sprite>()));
}

// Uses no fixture, so no stage is made. The container is cleared by hand because it is static, and
// the refused add must not leave a box in the registry.
TEST(TooltipRegistry, AddBeforeInitIsRefused) {
  Tooltip::_container = nullptr;
  EXPECT_THROW(Tooltip::add(nullptr, "x"), rt::Exception);
  EXPECT_TRUE(Tooltip::_tooltips.empty());
}

TEST(DebuggerShells, WindowsProfileAndDebugger) {
  // Built with the same arguments as the plain window, so equal sizes and child counts show that
  // the tracker adds nothing visible of its own.
  auto tracker = rt::make<Tracker>("Tracker", nullptr, 120, 90, true, nullptr, true);
  auto window = rt::make<Window>("Tracker", nullptr, 120, 90, true, nullptr, true);
  EXPECT_TRUE(Tracker::staticClass().isSubclassOf(Watch::staticClass()));
  EXPECT_TRUE(Watch::staticClass().isSubclassOf(Window::staticClass()));
  EXPECT_EQ(tracker->_width, window->_width);
  EXPECT_EQ(tracker->_height, window->_height);
  EXPECT_EQ(tracker->get_numChildren(), window->get_numChildren());
  EXPECT_EQ(tracker->_title->get_text(), "Tracker");

  auto variables = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("x"), rt::Value("y")});
  TrackerProfile profile(rt::Value(), variables, rt::make<rt::Array>());
  // The arrays' own toString supplies the inner text, so only the wording around it is fixed here.
  EXPECT_EQ(profile.toString(), "(variables: " + variables->toString() + " | extensions: " +
                                    rt::make<rt::Array>()->toString() + ")");
  EXPECT_EQ(profile.variables, variables);  // kept, not copied

  EXPECT_EQ(rt::make<PxDebugger>()->get_numChildren(), 0);
}

// The pieces drawn on the stage and read back: the header darker than the
// body, the tooltip's box and the list's rows where they were put.
TEST_F(Tooltips, OverlayPiecesInARealFrame) {
  if (!prism::Lib::hasDisplay()) GTEST_SKIP() << "needs a display";
  auto overlay = rt::make<PxDebugger>();
  prism::Lib::current()->addChild(overlay);
  auto window = rt::make<Window>("Console", rt::make<GraphicConsole>(0, 0), 200, 120, true, nullptr, true);
  window->reposition(20, 20);
  overlay->addChild(window);
  // Without this the tooltip would be missing from the frame, since its container has no parent
  // yet.
  overlay->addChild(container);
  auto box = Tooltip::add(nullptr, "Show the console");
  box->reposition(300, 40);
  box->setVisible(true);
  auto list = rt::make<CompletionList>(3);
  overlay->addChild(list);
  list->show(300, [] {
    auto a = rt::make<rt::Array>();
    for (const char* n : {"members", "memberAt", "_memo"}) a->push(rt::Value(n));
    return a;
  }());
  // The rows are read back at y 150 and 170, so this value is not the list's top: the rows lie
  // above it.
  list->setY(200);
  ConsoleUtil::init();
  auto console = rt::make<ConsoleWindow>(360, 150);
  console->reposition(20, 240);
  overlay->addChild(console);
  for (const char* command : {"var n = 5", "n + 1", "1 +"}) {
    console->setCommand(command);
    console->submit();
  }
  // Typed but not submitted, so it adds nothing to the six lines counted at the end, which come
  // from the three commands, the incomplete one included.
  console->setCommand("n.");

  prism::Stage* stage = prism::Lib::stage();
  stage->render();
  rt::Ref<keel::Image> shot = stage->capture();
  // Comes after the capture, which needs the overlay on the stage, and before the assertion, which
  // would return early and leave it there.
  prism::Lib::current()->removeChild(overlay);
  ASSERT_TRUE(shot);
  shot->savePNG(pxtest::WindowFrames::screensDir() + "debugger-pieces.png");
  // Reads the green byte alone, enough for grey pieces whose channels are equal: 0xFF3A3A3A gives
  // 0x3A.
  auto grey = [&](int x, int y) { return int((shot->pixels[size_t(y) * size_t(shot->width) + size_t(x)] >> 8) & 0xFF); };
  // The window's top is at 20, so y 27 is 7 pixels into the header and y 90 well down the body.
  EXPECT_LT(grey(150, 27), grey(150, 90));   // header over body
  EXPECT_NEAR(grey(300, 42), 0x3A, 12);      // the tooltip's opaque box
  EXPECT_LT(box->get_height(), 30);          // one line: the text is not wrapped
  EXPECT_NEAR(grey(400, 150), 0x6D, 12);     // the selected top row of the list
  EXPECT_NEAR(grey(400, 170), 0x5F, 12);     // the next row
  EXPECT_EQ(console->lines.size(), 6u);
}
