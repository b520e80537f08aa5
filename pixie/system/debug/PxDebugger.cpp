/*
 * Assembles the debugger overlay and routes stage events to it. Until build has run there are no
 * layers, so addButton and addWindow return null and resizeStage does nothing. Windows added later
 * take the same path as the built-in ones: addWindow makes the bar button through addButton, links
 * the two and hands over the shared bounds rectangle. That rectangle is changed in place on a
 * resize, and its identity tells which windows follow the stage. Keys and text reach the console
 * only while consoleFocused holds.
 */
#include "pixie/system/debug/PxDebugger.h"

#include <algorithm>

#include "pixie/system/debug/GraphicBitmapLog.h"
#include "pixie/system/debug/GraphicConsole.h"
#include "pixie/system/debug/GraphicInteractive.h"
#include "pixie/system/debug/GraphicPixie.h"
#include "pixie/system/debug/GraphicWatch.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
// Constant-initialised, so the maker installed while the files are being
// initialised is never overwritten by this one's start-up.
constinit PxDebugger::ToolsMaker toolsMaker = nullptr;
}  // namespace

// Read once, in build: a maker set afterwards adds no Tools window to an overlay already built.
void PxDebugger::setToolsMaker(ToolsMaker maker) { toolsMaker = maker; }

// The registry is cleared only if it still points at this overlay's layer, so another overlay that
// has since taken it over keeps its own.
PxDebugger::~PxDebugger() {
  // The tooltip registry draws into this overlay's layer.
  if (_tooltips && Tooltip::_container == _tooltips) Tooltip::_container = nullptr;
}

// Later calls return at once, so a new size has to go through resizeStage and new sources are
// ignored.
void PxDebugger::build(double stageWidth, double stageHeight, const Sources& sources) {
  if (built) return;
  built = true;
  rt::Borrow keep(*this);
  _windows = rt::make<prism::Sprite>();
  _bar = rt::make<prism::Sprite>();
  _tooltips = rt::make<prism::Sprite>();
  // The order of adding is the drawing order: windows lowest, then the bar, then the tooltips.
  addChild(_windows);
  addChild(_bar);
  addChild(_tooltips);
  Tooltip::init(_tooltips);

  // One pixel wide and stretched by scaleX, so on an 800 wide stage the scale is 800 and a resize
  // needs no new bitmap.
  _barBackground = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(1, BAR_HEIGHT, true, BAR_COLOR));
  _bar->addChild(_barBackground);
  _logo = rt::make<prism::Bitmap>(rt::make<GraphicPixie>(0, 0));
  _logo->x = BUTTON_GAP;
  _logo->y = (BAR_HEIGHT - _logo->get_height()) / 2;
  _bar->addChild(_logo);
  // The windows keep below the bar: a header dragged under it could not be
  // taken hold of again, the bar being over the windows.
  _stageBounds = rt::make<prism::Rectangle>(0, BAR_HEIGHT, stageWidth, std::max(0.0, stageHeight - BAR_HEIGHT));
  _barBackground->scaleX = stageWidth;

  // The console along the bottom left, the watch at the bottom right, the
  // bitmap log above the watch.
  const double gap = 5, lower = 200;
  // On an 800 wide stage the console takes 440 and the watch 800 - 440 - 15 = 345; the watch
  // starts at x 450 and ends at 795, one gap from the edge.
  const double consoleWidth = std::max(200.0, stageWidth * 0.55);
  console = rt::make<ConsoleWindow>(consoleWidth, lower, _stageBounds);
  console->log = sources.log;
  // Starts the count past the entries the log no longer holds: 120 logged with 100 kept gives 20,
  // so the kept ones still count as unshown. The comparison comes first to keep the difference
  // from going below zero.
  if (sources.log) console->logShown = sources.log->logged > sources.log->entries.size()
                                           ? sources.log->logged - sources.log->entries.size()
                                           : 0;
  console->reposition(gap, stageHeight - lower - gap);
  watch = rt::make<WatchWindow>(std::max(150.0, stageWidth - consoleWidth - 3 * gap), lower, _stageBounds);
  watch->source = sources.watch;
  watch->precision = sources.precision;
  watch->reposition(consoleWidth + 2 * gap, stageHeight - lower - gap);
  bitmapLog = rt::make<BitmapLogWindow>(320, 200, _stageBounds);
  bitmapLog->source = sources.bitmapLog;
  bitmapLog->reposition(stageWidth - 320 - gap, BAR_HEIGHT + gap);
  addWindow(console, rt::make<GraphicConsole>(0, 0), "Console");
  addWindow(watch, rt::make<GraphicWatch>(0, 0), "Watch");
  addWindow(bitmapLog, rt::make<GraphicBitmapLog>(0, 0), "Bitmap log");
  if (toolsMaker) {
    tools = toolsMaker(rt::Ref<prism::Sprite>(this));
    addWindow(tools, rt::make<GraphicInteractive>(0, 0), "Tools");
  }
}

// Finds the first free x after the logo and every button. A logo at 6 that is 16 wide gives 34; a
// button there 20 wide moves the next to 60.
double PxDebugger::nextButtonX() const {
  double x = _logo ? _logo->x + _logo->get_width() + BUTTON_GAP * 2 : BUTTON_GAP;
  for (const rt::Ref<PxSystemButton>& b : buttons) x = std::max(x, b->x + b->get_width() + BUTTON_GAP);
  return x;
}

rt::Ref<PxSystemButton> PxDebugger::addButton(rt::Ref<prism::BitmapData> icon, rt::Ref<rt::Function> upHandler,
                                              const std::string& tooltip, bool toggleMode) {
  if (!_bar) return nullptr;
  auto button = rt::make<PxSystemButton>(std::move(icon), std::move(upHandler), toggleMode);
  // Placed before it joins the list, or nextButtonX would count the button itself.
  button->x = nextButtonX();
  button->y = (BAR_HEIGHT - button->get_height()) / 2;
  _bar->addChild(button);
  buttons.push_back(button);
  if (!tooltip.empty()) Tooltip::add(button, tooltip);
  return button;
}

rt::Ref<PxSystemButton> PxDebugger::addWindow(rt::Ref<Window> window, rt::Ref<prism::BitmapData> icon,
                                              const std::string& tooltip) {
  if (!window || !_windows) return nullptr;
  Window* raw = window.get();
  // The window and its button live as long as the overlay: the button's
  // handler may hold the window by plain pointer.
  auto button = addButton(std::move(icon), rt::make<rt::NativeFunction>([raw](rt::Args) {
                            raw->toggleVisible();
                            return rt::Value();
                          }),
                          tooltip, true);
  window->toggleButton = button;
  // Toggled is the opposite of visible: a window that starts hidden has its button toggled.
  if (button) button->set_toggled(!window->visible);
  // A window that brings its own bounds keeps them, and resizeStage then passes it over.
  if (_stageBounds && !window->_bounds) window->updateBounds(_stageBounds);
  _windows->addChild(window);
  windows.push_back(window);
  return button;
}

void PxDebugger::resizeStage(double stageWidth, double stageHeight) {
  if (!built) return;
  _stageBounds->width = stageWidth;
  // A stage lower than the bar gives a height of 0, not a negative one.
  _stageBounds->height = std::max(0.0, stageHeight - BAR_HEIGHT);
  _barBackground->scaleX = stageWidth;
  for (const rt::Ref<Window>& w : windows) {
    // Compares the handles, not the sizes: only windows sharing this very rectangle follow the
    // stage.
    if (w->_bounds != _stageBounds) continue;
    w->updateBounds(_stageBounds);
    // A window taller or wider than the smaller stage is made to fit, so that
    // its header does not end up under the bar.
    if (w->_width > _stageBounds->width || w->_height > _stageBounds->height) w->resize(w->_width, w->_height);
    w->reposition(w->x, w->y);
  }
}

void PxDebugger::update() {
  // A window's update may add or close windows: walk a copy.
  std::vector<rt::Ref<Window>> now = windows;
  // The copied handles also keep a closed window alive for this pass. A window added meanwhile
  // waits for the next update, and visibility is tested as each one's turn comes.
  for (const rt::Ref<Window>& w : now)
    if (w->visible) w->update();
}

// The console's own flag isn't enough: with the overlay or the console hidden, keys must not go to
// it.
bool PxDebugger::consoleFocused() const { return console && console->focused && visible && console->visible; }

void PxDebugger::setConsoleFocus(bool value) {
  // Asking for focus while either is hidden releases it instead.
  if (console) console->setFocus(value && visible && console->visible);
}

void PxDebugger::pointerDown(double stageX, double stageY) {
  if (!console) return;
  // Stage to console coordinates: with the console at 5, 395 a press at 105, 405 becomes 100, 10,
  // which is inside. Only the console's position is subtracted, so the overlay and its window
  // layer must sit unscaled at the stage origin. Edges count as inside, and a press elsewhere
  // takes the focus away.
  const double lx = stageX - console->x, ly = stageY - console->y;
  setConsoleFocus(lx >= 0 && ly >= 0 && lx <= console->_width && ly <= console->_height);
}

void PxDebugger::keyDown(const prism::KeyboardEvent& event) {
  if (consoleFocused()) console->keyDown(event);
}

void PxDebugger::typed(const std::string& text) {
  if (consoleFocused()) console->typed(text);
}

}  // namespace pixie

using pixie::PxDebugger;
using C = pixie::PxDebugger;

RT_REFLECT(PxDebugger, "pixie.system.debug.PxDebugger") {
  // Through reflection the tooltip may be left out and defaults to empty, while C++ callers must
  // pass it. The built flag is read-only here, being what keeps build from running twice.
  c.staticProperty("BAR_HEIGHT", [] { return C::BAR_HEIGHT; }, nullptr)
      .field("_windows", &C::_windows)
      .field("_bar", &C::_bar)
      .field("_tooltips", &C::_tooltips)
      .field("buttons", &C::buttons)
      .field("windows", &C::windows)
      .field("console", &C::console)
      .field("watch", &C::watch)
      .field("bitmapLog", &C::bitmapLog)
      .field("tools", &C::tools)
      .readonlyField("built", &C::built)
      .method("addButton", &C::addButton, {rt::Value(""), rt::Value(false)})
      .method("addWindow", &C::addWindow, {rt::Value("")})
      .method("resizeStage", &C::resizeStage)
      .method("update", &C::update)
      .method("setConsoleFocus", &C::setConsoleFocus)
      .constructor<>();
}
