// The debugger overlay put together: its bar of window buttons with their
// tooltips, the windows kept on the stage, and what the windows show from the
// front ends (the watch's "name: value" lines, the bitmap log's pictures and
// names, the console's log entries and command line), with the front ends
// keeping nothing until a debug start makes them live.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "keel/Window.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/PxBasic.h"
#include "pixie/PxG.h"
#include "pixie/system/debug/GraphicStats.h"
#include "pixie/system/debug/PxDebugger.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"
#include "pixie/system/frontEnds/ConsoleFrontEnd.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/MouseEvent.h"
#include "prism/geom/Point.h"
#include "prism/text/TextField.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/ds/Map.h"
#include "runtime/fs/PathGate.h"
#include "runtime/Reflect.h"
#include "tests/support/WindowFrames.h"

using namespace pixie;

namespace {

struct Overlay : ::testing::Test {
  rt::Ref<PxDebugger> overlay = rt::make<PxDebugger>();
  PxDebugger::Sources sources;
  void SetUp() override {
    keel::WindowAttributes a;
    a.width = 800;
    a.height = 600;
    a.hidden = true;
    prism::Stage* stage = prism::Lib::init(a);
    if (!stage || stage->get_stageWidth() != 800) GTEST_SKIP() << "needs an 800 x 600 stage";
    ConsoleUtil::init();
    sources.log = rt::make<LogFrontEnd>();
    sources.watch = rt::make<WatchFrontEnd>();
    sources.watch->live = true;
    sources.bitmapLog = rt::make<BitmapLogFrontEnd>();
    sources.bitmapLog->live = true;
    overlay->build(800, 600, sources);
    prism::Lib::current()->addChild(overlay);
  }
  void TearDown() override {
    prism::Lib::current()->removeChild(overlay);
    while (!Tooltip::_tooltips.empty()) Tooltip::_tooltips.back()->destroy(), Tooltip::_tooltips.pop_back();
    prism::Lib::shutdown();  // the next test of this process makes its own stage
  }
  static void mouse(prism::DisplayObject& target, const char* type, double sx, double sy) {
    auto event = rt::make<prism::MouseEvent>(type, false);
    event->stageX = sx;
    event->stageY = sy;
    target.dispatchEvent(*event);
  }
  static void key(PxDebugger& o, int32_t code) {
    prism::KeyboardEvent e(prism::KeyboardEvent::KEY_DOWN, true, false, 0, code);
    o.keyDown(e);
  }
  static rt::Ref<TooltipOverlay> tooltipOf(const rt::Ref<PxSystemButton>& b) {
    for (const auto& t : Tooltip::_tooltips)
      if (t->owner == b) return t;
    return nullptr;
  }
};

}  // namespace

TEST_F(Overlay, BarButtonsShowAndHideTheirWindows) {
  // The tools' drawing surface at the bottom, the windows under the bar,
  // the tooltips over both and the tools' cursors over everything.
  ASSERT_EQ(overlay->get_numChildren(), 5);
  EXPECT_EQ(overlay->getChildAt(1), overlay->_windows);
  EXPECT_EQ(overlay->getChildAt(3), overlay->_tooltips);
  ASSERT_EQ(overlay->windows.size(), 4u);
  ASSERT_EQ(overlay->buttons.size(), 4u);
  const char* tips[] = {"Console", "Watch", "Bitmap log", "Tools"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(tips[i]);
    rt::Ref<Window> w = overlay->windows[i];
    rt::Ref<PxSystemButton> b = overlay->buttons[i];
    EXPECT_EQ(w->toggleButton, b);
    ASSERT_TRUE(tooltipOf(b));
    EXPECT_EQ(tooltipOf(b)->textField->get_text(), tips[i]);
    if (i > 0) {
      EXPECT_GT(b->x, overlay->buttons[i - 1]->x + overlay->buttons[i - 1]->get_width());
    }
    // A click hides the window and shows the button faded; another shows it again.
    const bool was = w->visible;
    b->onMouseDown();
    b->onMouseUp();
    EXPECT_EQ(w->visible, !was);
    EXPECT_EQ(b->get_toggled(), was);
    EXPECT_DOUBLE_EQ(b->alpha, was ? 0.3 : 1.0);
    b->onMouseDown();
    b->onMouseUp();
    EXPECT_EQ(w->visible, was);
  }
  // Another window joins with its own button at the bar's right end.
  auto extra = rt::make<Window>("Stats", nullptr, 120, 80);
  auto button = overlay->addWindow(extra, rt::make<GraphicStats>(0, 0), "Stats");
  ASSERT_TRUE(button);
  EXPECT_GT(button->x, overlay->buttons[3]->x);
  EXPECT_EQ(extra->parent(), overlay->_windows.get());
  EXPECT_EQ(extra->_bounds, overlay->_stageBounds);
  EXPECT_FALSE(rt::make<PxDebugger>()->addButton(nullptr, nullptr, "x"));  // no bar before build
}

TEST_F(Overlay, WindowsStayOnTheStageAndNeverShrinkBelowTheMinimum) {
  rt::Ref<Window> console = overlay->console;
  console->reposition(-40, 900);
  EXPECT_EQ(console->x, 0);
  EXPECT_EQ(console->y, 600 - console->_height);
  // Against the top it stops below the bar, where its header can still be taken.
  console->reposition(9000, -5);
  EXPECT_EQ(console->x, 800 - console->_width);
  EXPECT_EQ(console->y, PxDebugger::BAR_HEIGHT);
  console->resize(3, 4);
  EXPECT_EQ(console->_width, 50);
  EXPECT_EQ(console->_height, 30);
  console->resize(5000, 5000);
  EXPECT_EQ(console->_width, 800);
  // A smaller stage: the bar follows, the windows move inside it.
  overlay->resizeStage(640, 480);
  EXPECT_EQ(overlay->_barBackground->scaleX, 640);
  EXPECT_LE(overlay->watch->x + overlay->watch->_width, 640);
  EXPECT_LE(overlay->watch->y + overlay->watch->_height, 480);
  overlay->bitmapLog->reposition(0, 0);
  EXPECT_EQ(overlay->bitmapLog->y, PxDebugger::BAR_HEIGHT);
  // A stage lower than a window: the window shrinks to fit below the bar.
  overlay->resizeStage(640, 150);
  for (const rt::Ref<Window>& w : overlay->windows) {
    EXPECT_GE(w->y, PxDebugger::BAR_HEIGHT);
    EXPECT_LE(w->y + w->_height, 150);
  }
}

TEST_F(Overlay, TheConsoleKeepsItsLinesInsideItsSizeAndShowsWhatCameLast) {
  ConsoleWindow& console = *overlay->console;
  prism::TextField& output = *console._output;
  prism::TextField& input = *console._input;
  overlay->setConsoleFocus(true);
  // Whether the field's text is no wider than it (and, for the output, no
  // higher), and the field lies inside the window.
  const auto inside = [&](prism::TextField& f) {
    return f.get_textWidth() <= f.get_width() - 4 && (&f == &input || f.get_textHeight() <= f.get_height() - 4) &&
           f.y + f.get_height() <= console._height && f.x + f.get_width() <= console._width;
  };
  // Resized by its handle: the next frame lays the output and the command line out for the new size.
  for (const auto& [w, h] : {std::pair{300, 100}, std::pair{700, 400}, std::pair{50, 30}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    console.resize(w, h);
    overlay->update();
    EXPECT_EQ(input.y, h - 18);
    EXPECT_EQ(input.get_width(), w - 4);
    EXPECT_LE(input.y + input.get_height(), h);
    EXPECT_LE(output.get_height(), std::max(0.0, input.y - output.y));
  }
  console.resize(400, 200);
  overlay->update();
  // A result of many lines, then another command: the newest lines show, the last at the foot.
  std::string many;
  for (int i = 0; i < 40; ++i) many += (many.empty() ? "line" : "\nline") + std::to_string(i);
  console.addLine(many);
  console.addLine("> 2");
  EXPECT_TRUE(inside(output)) << output.get_text();
  EXPECT_TRUE(output.get_text().ends_with("line39\n> 2")) << output.get_text();
  // Of a text longer than the console keeps, its last lines are kept.
  std::string longer;
  for (int i = 0; i < 3 * console.maxLines; ++i) longer += (longer.empty() ? "n" : "\nn") + std::to_string(i);
  console.addLine(longer);
  ASSERT_EQ(console.lines.size(), size_t(console.maxLines));
  EXPECT_EQ(console.lines.front(), "n" + std::to_string(2 * console.maxLines));
  EXPECT_EQ(console.lines.back(), "n" + std::to_string(3 * console.maxLines - 1));
  // A command line wider than the window shows its end, where the typing goes.
  console.setCommand("");
  overlay->typed("state.members.length + " + std::string(300, '7'));
  EXPECT_TRUE(inside(input)) << input.get_text();
  EXPECT_TRUE(input.get_text().ends_with("7777|")) << input.get_text();
  console.resize(100, 200);  // narrower still
  overlay->update();
  EXPECT_TRUE(inside(input)) << input.get_text();
  console.setCommand("short");
  EXPECT_EQ(input.get_text(), "short|");
  // Short and at the top of the stage, the console opens its completion list
  // below the command line, where it is on the stage; dragged down again, above.
  console.setCommand("");
  ConsoleUtil::registerObject("stage", rt::Value("a name to complete"));
  console.resize(300, 30);
  console.reposition(0, 0);
  overlay->update();
  overlay->typed("sta");
  ASSERT_TRUE(console.completionList->visible);
  EXPECT_GE(console.y + console.completionList->y, 0);
  EXPECT_GE(console.completionList->y, input.y + input.get_height());
  console.reposition(0, 400);
  overlay->update();
  EXPECT_EQ(console.completionList->y + console.completionList->actualHeight, input.y);
  // A line longer than any window is cut at a whole character, so later lines are not slowed by it.
  console.addLine(std::string(1 << 20, 'y'));
  EXPECT_EQ(console.lines.back(), std::string(ConsoleWindow::kMaxLineBytes, 'y') + "...");
  std::string wide;
  while (wide.size() < 3 * ConsoleWindow::kMaxLineBytes) wide += "\xC3\xA9";
  console.addLine("x" + wide);  // the cut falls inside a two-byte character
  EXPECT_EQ(console.lines.back(), "x" + wide.substr(0, ConsoleWindow::kMaxLineBytes - 2) + "...");
}

TEST_F(Overlay, ABarButtonsTooltipShowsBelowRightOfThePointerInsideTheStage) {
  rt::Ref<PxSystemButton> last = overlay->buttons.back();
  rt::Ref<TooltipOverlay> tip = tooltipOf(last);
  ASSERT_TRUE(tip);
  mouse(*last, prism::MouseEvent::MOUSE_OVER, 100, 8);
  EXPECT_TRUE(tip->visible);
  EXPECT_EQ(tip->x, 100 + TooltipOverlay::MARGIN_X);
  EXPECT_EQ(tip->y, 8 + TooltipOverlay::MARGIN_Y);
  EXPECT_EQ(overlay->_tooltips->getChildAt(overlay->_tooltips->get_numChildren() - 1), tip.get());
  mouse(*last, prism::MouseEvent::MOUSE_OUT, 100, 8);
  EXPECT_FALSE(tip->visible);
  mouse(*last, prism::MouseEvent::MOUSE_OVER, 798, 8);  // at the right edge: moved left onto it
  EXPECT_DOUBLE_EQ(tip->x + tip->get_width(), 800);
}

TEST_F(Overlay, TheWatchListsItsEntriesEveryFrame) {
  WatchFrontEnd& w = *sources.watch;
  auto point = rt::make<prism::Point>(3, 4.56789);
  w.add(rt::Value(point), "y", "point y");
  w.addQuick("lives", rt::Value(3));
  w.addFunction("answer", rt::Value(rt::fn([](rt::Args) { return rt::Value(42); })));
  w.addExpression("1 + 2", "sum");
  w.addMouse();
  overlay->update();
  EXPECT_EQ(overlay->watch->_list->get_text(), "point y: 4.568\nlives: 3\nanswer: 42\nsum: 3\nmouse: " +
                                                   std::to_string(int(prism::Lib::stage()->get_mouseX())) + ", " +
                                                   std::to_string(int(prism::Lib::stage()->get_mouseY())));
  // A new value, a changed field and a second quick value with the same name: the next frame shows them.
  point->y = -1;
  w.addQuick("lives", rt::Value("two"));
  w.removeMouse();
  w.removeFunction("answer");
  overlay->update();
  EXPECT_EQ(overlay->watch->_list->get_text(), "point y: -1\nlives: two\nsum: 3");
  // An expression that never ends is stopped within the watch's own small
  // bound each frame; a command typed in the console keeps the larger one.
  w.addExpression("{ spins = 0; while (true) spins++; }", "spin");
  overlay->update();
  EXPECT_TRUE(overlay->watch->_list->get_text().ends_with("spin: Step limit")) << overlay->watch->_list->get_text();
  EXPECT_LT(ConsoleUtil::runCommand("spins").toInt(), ConsoleUtil::kMaxWatchSteps);
  EXPECT_EQ(ConsoleUtil::runCommand("{ var k = 0; while (k < 1000000) k++; k; }").toInt(), 1000000);
  w.removeExpression("spin");
  w.remove(rt::Value(point), "y");
  w.removeQuick("lives");
  w.removeExpression("sum");
  overlay->update();
  EXPECT_EQ(overlay->watch->_list->get_text(), "");
}

TEST(WatchFrontEndEntries, KeptOnlyWhenLiveAndBounded) {
  ConsoleUtil::init();
  auto held = rt::make<WatchFrontEnd>();
  WatchFrontEnd& w = *held;
  w.addQuick("a", rt::Value(1));
  w.addMouse();
  EXPECT_TRUE(w.entries.empty());  // a normal start: inert
  w.live = true;
  // An expression from a script would run in the console's evaluator: refused.
  {
    rt::PathGate::Script script(rt::PathGate::originOf("mods/m/data/s/script.lua"));
    w.addExpression("1", "one");
  }
  EXPECT_TRUE(w.entries.empty());
  w.addExpression("1 +", "broken");  // does not parse: not kept
  w.addExpression("missing.field", "fails");
  w.add(rt::Value(), "x", "nothing");  // no object: not kept
  ASSERT_EQ(w.lines(3).size(), 1u);
  EXPECT_NE(w.lines(3)[0].find("fails: "), std::string::npos);  // the reason, not a crash
  struct Case {
    rt::Value value;
    int32_t precision;
    const char* shown;
  } cases[] = {{rt::Value(1.0 / 3), 3, "0.333"}, {rt::Value(2.5), 0, "3"}, {rt::Value(-0.0004), 3, "0"},
               {rt::Value(), 3, "null"},          {rt::Value(true), 3, "true"}, {rt::Value("text"), 3, "text"}};
  for (const Case& c : cases) EXPECT_EQ(WatchFrontEnd::valueText(c.value, c.precision), c.shown) << c.shown;
  for (int i = 0; i < int(WatchFrontEnd::kMaxEntries) + 10; ++i) w.addQuick("q" + std::to_string(i), rt::Value(i));
  EXPECT_EQ(w.entries.size(), WatchFrontEnd::kMaxEntries);
  EXPECT_EQ(w.entries.back().name, "q" + std::to_string(WatchFrontEnd::kMaxEntries + 9));
  // By name, with any arguments, as a script calls it.
  const rt::Value five[] = {rt::Value(5)};
  EXPECT_NO_THROW(rt::reflect::callMethod(rt::Value(held), "addQuick", {}));
  EXPECT_NO_THROW(rt::reflect::callMethod(rt::Value(held), "add", five));
}

TEST_F(Overlay, TheBitmapLogShowsItsBitmapsWithTheirNames) {
  BitmapLogFrontEnd& log = *sources.bitmapLog;
  log.add(rt::Value(rt::make<prism::BitmapData>(400, 100, true, 0xFFFF0000)), "wide");
  log.add(rt::Value(rt::make<prism::BitmapData>(10, 10, true, 0xFF00FF00)), "small");
  log.add(rt::Value("not a bitmap"), "ignored");
  overlay->update();
  prism::Sprite& cells = *overlay->bitmapLog->_cells;
  ASSERT_EQ(cells.get_numChildren(), 2);
  auto cell = [&](int i) { return cells.getChildAt(i)->as<prism::Sprite>(); };
  auto nameOf = [&](int i) { return cell(i)->getChildAt(1)->as<prism::TextField>()->get_text(); };
  EXPECT_EQ(nameOf(0), "wide");
  EXPECT_EQ(nameOf(1), "small");
  EXPECT_DOUBLE_EQ(cell(0)->getChildAt(0)->scaleX, double(BitmapLogWindow::CELL_WIDTH) / 400);  // shrunk to fit
  EXPECT_DOUBLE_EQ(cell(1)->getChildAt(0)->scaleX, 1.0);                                        // never enlarged
  EXPECT_GT(cell(1)->x, cell(0)->x);
  // Resized below one cell, the pictures and names keep inside the window.
  for (const auto& [w, h] : {std::pair{50, 30}, std::pair{120, 60}, std::pair{320, 200}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    overlay->bitmapLog->resize(w, h);
    overlay->update();
    const rt::Ref<prism::Rectangle> shown = cells.getBounds(overlay->bitmapLog.get());
    EXPECT_LE(shown->get_right(), w);
    EXPECT_LE(shown->get_bottom(), h);
  }
  log.clearAt(0);
  log.clearAt(7);
  overlay->update();
  ASSERT_EQ(cells.get_numChildren(), 1);
  EXPECT_EQ(nameOf(0), "small");
  for (size_t i = 0; i < BitmapLogFrontEnd::kMaxEntries + 3; ++i)
    log.add(rt::Value(rt::make<prism::BitmapData>(2, 2)), std::to_string(i));
  EXPECT_EQ(log.entries.size(), BitmapLogFrontEnd::kMaxEntries);
  log.clear();
  overlay->update();
  EXPECT_EQ(cells.get_numChildren(), 0);

  auto inert = rt::make<BitmapLogFrontEnd>();
  inert->add(rt::Value(rt::make<prism::BitmapData>(2, 2)), "x");
  EXPECT_TRUE(inert->entries.empty());
}

TEST_F(Overlay, TheConsoleShowsTheEngineLogAndTakesTypedCommands) {
  ConsoleWindow& console = *overlay->console;
  sources.log->warn(rt::Value("low on notes"));
  overlay->update();
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines.back(), "[WARNING] low on notes");
  overlay->update();  // shown once
  EXPECT_EQ(console.lines.size(), 1u);

  auto group = rt::make<PxTypedGroup>();
  group->add(rt::make<PxBasic>());
  group->add(rt::make<PxBasic>());
  ConsoleUtil::registerObject("state", rt::Value(group));
  overlay->setConsoleFocus(true);
  ASSERT_TRUE(overlay->consoleFocused());
  overlay->typed("state.mem");
  ASSERT_TRUE(console.completionList->visible);
  EXPECT_EQ(console.completionList->items->get(0).asString(), "members");
  key(*overlay, 13);  // Enter completes
  EXPECT_EQ(console.command, "state.members");
  EXPECT_FALSE(console.completionList->visible);
  overlay->typed(".length");
  key(*overlay, 13);  // the word is complete already: Enter runs the command
  EXPECT_EQ(console.lines.back(), "> 2");
  EXPECT_EQ(console.command, "");
  // Backspace takes one character, a multi-byte one whole; control characters are not typed.
  overlay->typed("n\xC3\xA9\n\t");
  EXPECT_EQ(console.command, "n\xC3\xA9");
  key(*overlay, 8);
  EXPECT_EQ(console.command, "n");
  for (const char* c : {"var n = 5", "n + 1"}) {
    console.setCommand("");
    overlay->typed(c);
    key(*overlay, 27);  // Escape closes any list
    key(*overlay, 13);
  }
  EXPECT_EQ(console.lines.back(), "> 6");
  overlay->typed("while (true) {}");
  key(*overlay, 13);
  EXPECT_NE(console.lines.back().find("Step limit"), std::string::npos) << console.lines.back();  // ended, not hung
  // A script that reached the window cannot run a command through it.
  {
    rt::PathGate::Script script(rt::PathGate::originOf("mods/m/data/s/script.tide"));
    console.setCommand("1 + 1");
    console.submit();
  }
  EXPECT_NE(console.lines.back().find("runs no command for a script"), std::string::npos) << console.lines.back();
  // A press outside the console takes the focus away: typed text goes nowhere.
  overlay->pointerDown(console.x + console._width + 5, console.y + 5);
  EXPECT_FALSE(overlay->consoleFocused());
  overlay->typed("x");
  EXPECT_EQ(console.command, "");
  overlay->pointerDown(console.x + 10, console.y + 10);
  EXPECT_TRUE(overlay->consoleFocused());
  overlay->visible = false;  // a hidden overlay takes no keys
  EXPECT_FALSE(overlay->consoleFocused());
  overlay->visible = true;
}

TEST(ConsoleFrontEndCalls, ReachTheAliasTableOnlyOnceTheConsoleIsSetUp) {
  ConsoleUtil::parser = nullptr;
  ConsoleUtil::interp = nullptr;
  auto held = rt::make<ConsoleFrontEnd>();
  ConsoleFrontEnd& front = *held;
  EXPECT_NO_THROW(front.registerObject("early", rt::Value("x")));  // a normal start: inert, no error
  EXPECT_NO_THROW(front.removeByAlias("early"));
  ConsoleUtil::init();
  rt::StringMap& table = *ConsoleUtil::interp->variables;
  const auto has = [&](const char* alias) { return table.exists(rt::Value(alias)); };
  auto thing = rt::make<prism::Point>(1, 2);
  front.registerObject("thing", rt::Value(thing));
  front.registerObject("again", rt::Value(thing));
  front.registerClass(rt::Value(static_cast<rt::Object*>(&prism::Point::staticClass())));
  front.registerFunction("twice", rt::Value(rt::fn([](rt::Args a) { return rt::Value(a[0].toInt() * 2); })));
  EXPECT_EQ(ConsoleUtil::runCommand("thing.y + again.x").toFloat(), 3);
  EXPECT_TRUE(has("Point"));
  EXPECT_EQ(ConsoleUtil::runCommand("twice(4)").toInt(), 8);
  front.removeObject(rt::Value(thing));  // every alias naming it
  EXPECT_FALSE(has("thing"));
  EXPECT_FALSE(has("again"));
  front.removeClass(rt::Value(static_cast<rt::Object*>(&prism::Point::staticClass())));
  EXPECT_FALSE(has("Point"));
  front.removeByAlias("twice");
  EXPECT_FALSE(has("twice"));
  // Past the bound no new alias is taken; one already there may still change.
  for (size_t i = 0; table.size() < ConsoleFrontEnd::kMaxAliases; ++i) front.registerObject("a" + std::to_string(i), rt::Value("v"));
  front.registerObject("oneTooMany", rt::Value("v"));
  EXPECT_FALSE(has("oneTooMany"));
  front.registerObject("a0", rt::Value("changed"));
  EXPECT_EQ(ConsoleUtil::runCommand("a0").asString(), "changed");
  ConsoleUtil::init();
}

TEST(DebuggerFrontEndShown, VisibleFollowsTheOverlayAndTheSignalFires) {
  auto held = rt::make<DebuggerFrontEnd>();
  DebuggerFrontEnd& front = *held;
  int told = 0;
  front.visibilityChanged.add(PxSignal::listener([&told] { ++told; }));
  front.shown(true);
  EXPECT_TRUE(front.visible);
  front.shown(false);
  EXPECT_FALSE(front.visible);
  EXPECT_EQ(told, 2);
  // A write by name only stores the value: the overlay is not told.
  rt::reflect::setProperty(rt::Value(held), "visible", rt::Value(true));
  EXPECT_EQ(told, 2);
  // A listener that fails does not stop the overlay.
  front.visibilityChanged.add(PxSignal::listener([] { throw rt::Exception("Null Object Reference"); }));
  EXPECT_NO_THROW(front.shown(true));
  EXPECT_TRUE(front.visible);
  EXPECT_EQ(told, 3);
}

// The overlay over a plain background, read back from the stage.
TEST_F(Overlay, InARealFrame) {
  if (!prism::Lib::hasDisplay()) GTEST_SKIP() << "needs a display";
  sources.watch->addQuick("score", rt::Value(1234));
  sources.watch->addQuick("health", rt::Value(0.75));
  sources.bitmapLog->add(rt::Value(rt::make<prism::BitmapData>(60, 40, true, 0xFF3080FF)), "notes");
  sources.log->add(rt::Value("Loaded the week"));
  ConsoleUtil::registerObject("PxG", rt::Value(static_cast<rt::Object*>(&PxG::staticClass())));
  overlay->setConsoleFocus(true);
  overlay->typed("1 + 2");
  key(*overlay, 13);
  overlay->typed("PxG.wid");
  ASSERT_TRUE(overlay->console->completionList->visible);
  overlay->update();
  mouse(*overlay->buttons[1], prism::MouseEvent::MOUSE_OVER, 60, 10);
  prism::Stage* stage = prism::Lib::stage();
  stage->render();
  rt::Ref<keel::Image> shot = stage->capture();
  ASSERT_TRUE(shot);
  shot->savePNG(pxtest::WindowFrames::screensDir() + "debugger-overlay.png");
  auto grey = [&](int x, int y) { return int((shot->pixels[size_t(y) * size_t(shot->width) + size_t(x)] >> 8) & 0xFF); };
  EXPECT_LT(grey(400, 10) + 100, grey(400, 30));  // the dark bar across the top
  const int cy = int(overlay->console->y) + 60;
  EXPECT_GT(grey(int(overlay->console->x) + overlay->console->_width - 20, cy), 40);  // the console's grey body
}
