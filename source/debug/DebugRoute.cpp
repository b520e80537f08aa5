#include "source/debug/DebugRoute.h"

#include <algorithm>
#include <vector>

#include "keel/CommandLine.h"
#include "keel/Window.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/util/PxSave.h"
#include "prism/Lib.h"
#include "prism/display/DisplayObjectContainer.h"
#include "prism/display/Stage.h"
#include "prism/events/Event.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/events/MouseEvent.h"
#include "prism/events/TextEvent.h"
#include "source/debug/FPSCounter.h"

namespace game::DebugRoute {

namespace {

// The keys are fixed here: the front end's `toggleKeys` is a field any
// script may write, and a script must not pick the key that opens a shell.
constexpr int32_t kToggleKeys[] = {pixie::PxKey::F2, pixie::PxKey::GRAVEACCENT, pixie::PxKey::BACKSLASH};
// Ahead of the game's own key listeners on the stage.
constexpr int32_t kPriority = 1000;

struct Route {
  bool installed = false;
  // Shown by its keys: the one thing that decides whether it shows.
  bool shown = false;
  rt::Ref<pixie::PxDebugger> overlay;
  // Keys that went down while the game had the keys. Their release goes on
  // to the game and the tools also when the console took the focus in
  // between; held there, they would stay held for good.
  std::vector<int32_t> heldForGame;
};

// Lives to the end of the process: the stage and its listeners do too.
Route& route() {
  static Route* r = new Route();
  return *r;
}

bool textFieldFocused() {
  return pixie::PxUIInput::focus() != nullptr || (route().overlay && route().overlay->consoleFocused());
}

// SDL's text input is on while the console's line or a widget's field takes text.
void syncTextInput() {
  prism::Stage* stage = prism::Lib::stage();
  keel::Window* w = stage ? stage->window() : nullptr;
  if (w && route().overlay) w->set_textInput(textFieldFocused());
}

// The frame counter stands in the top-left corner, where the bar goes: it
// moves down below the bar while the overlay shows, and back up after.
void moveFrameCounters(prism::DisplayObjectContainer* in, double by) {
  if (!in) return;
  for (int32_t i = 0; i < in->get_numChildren(); ++i) {
    rt::Ref<prism::DisplayObject> child = in->getChildAt(i);
    if (!child) continue;
    if (child->as<FPSCounter>()) child->y += by;
    else moveFrameCounters(child->as<prism::DisplayObjectContainer>(), by);
  }
}

void registerState() {
  if (pixie::ConsoleUtil::interp) pixie::ConsoleUtil::registerObject("state", rt::Value(pixie::PxG::get_state()));
}

void onKeyDown(prism::Event& e) {
  auto* k = e.as<prism::KeyboardEvent>();
  if (!k) return;
  const bool toggleKey = std::find(std::begin(kToggleKeys), std::end(kToggleKeys), k->keyCode) != std::end(kToggleKeys);
  if (toggleKey && (k->keyCode == pixie::PxKey::F2 || !textFieldFocused())) {
    e.stopImmediatePropagation();
    toggle();
    return;
  }
  pixie::PxDebugger* o = route().overlay.get();
  if (o && o->consoleFocused()) {
    e.stopImmediatePropagation();
    o->keyDown(*k);
    return;
  }
  std::vector<int32_t>& held = route().heldForGame;
  if (std::find(held.begin(), held.end(), k->keyCode) == held.end()) held.push_back(k->keyCode);
}

void onKeyUp(prism::Event& e) {
  auto* k = e.as<prism::KeyboardEvent>();
  if (!k) return;
  std::vector<int32_t>& held = route().heldForGame;
  const auto it = std::find(held.begin(), held.end(), k->keyCode);
  const bool theGames = it != held.end();
  if (theGames) held.erase(it);
  pixie::PxDebugger* o = route().overlay.get();
  if (o && o->consoleFocused() && !theGames) e.stopImmediatePropagation();
}

void onText(prism::Event& e) {
  auto* t = e.as<prism::TextEvent>();
  pixie::PxDebugger* o = route().overlay.get();
  if (!t || !o || !o->consoleFocused()) return;
  e.stopImmediatePropagation();
  o->typed(t->text);
}

void onMouseDown(prism::Event& e) {
  auto* m = e.as<prism::MouseEvent>();
  pixie::PxDebugger* o = route().overlay.get();
  if (!m || !o || !o->visible) return;
  o->pointerDown(m->stageX, m->stageY);
  syncTextInput();
}

void onFrame(prism::Event&) {
  pixie::PxDebugger* o = route().overlay.get();
  if (!o) return;
  // A script that found the overlay through the display list cannot show it.
  if (o->visible != route().shown) o->visible = route().shown;
  if (!o->visible) return;
  // Over everything added to the root since it opened.
  prism::DisplayObjectContainer* root = prism::Lib::current().get();
  if (root && o->parent() == root && root->getChildIndex(o) != root->get_numChildren() - 1)
    root->addChild(rt::Ref<prism::DisplayObject>(o));
  o->update();
}

void onResize(prism::Event&) {
  prism::Stage* stage = prism::Lib::stage();
  if (route().overlay && stage) route().overlay->resizeStage(stage->get_stageWidth(), stage->get_stageHeight());
}

}  // namespace

bool install() {
  Route& r = route();
  if (r.installed) return true;
  prism::Stage* stage = prism::Lib::stage();
  if (!keel::CommandLine::debug() || !stage) return false;
  r.installed = true;
  pixie::ConsoleUtil::init();
  pixie::ConsoleUtil::registerObject("PxG", rt::Value(static_cast<rt::Object*>(&pixie::PxG::staticClass())));
  if (pixie::PxG::watch) pixie::PxG::watch->live = true;
  if (pixie::PxG::bitmapLog) pixie::PxG::bitmapLog->live = true;
  if (pixie::PxG::signals)
    pixie::PxG::signals->postStateSwitch.add(pixie::PxSignal::listener([] { registerState(); }));
  stage->on(prism::KeyboardEvent::KEY_DOWN, onKeyDown, kPriority);
  stage->on(prism::KeyboardEvent::KEY_UP, onKeyUp, kPriority);
  stage->on(prism::TextEvent::TEXT_INPUT, onText, kPriority);
  stage->on(prism::MouseEvent::MOUSE_DOWN, onMouseDown, kPriority);
  stage->on(prism::Event::ENTER_FRAME, onFrame);
  stage->on(prism::Event::RESIZE, onResize);
  return true;
}

bool installed() { return route().installed; }

pixie::PxDebugger* overlay() { return route().overlay.get(); }

void toggle() {
  Route& r = route();
  prism::Stage* stage = prism::Lib::stage();
  if (!r.installed || !stage || !pixie::PxG::save || !pixie::PxG::save->get_isBound()) return;
  if (!r.overlay) {
    r.overlay = rt::make<pixie::PxDebugger>();
    r.overlay->visible = false;
    pixie::PxDebugger::Sources sources;
    sources.log = pixie::PxG::log;
    sources.watch = pixie::PxG::watch;
    sources.bitmapLog = pixie::PxG::bitmapLog;
    sources.precision = pixie::PxG::debugger ? pixie::PxG::debugger->precision : 3;
    r.overlay->build(stage->get_stageWidth(), stage->get_stageHeight(), sources);
    registerState();
    prism::Lib::current()->addChild(r.overlay);
  }
  const bool show = !r.shown;
  r.shown = show;
  r.overlay->visible = show;
  moveFrameCounters(prism::Lib::current().get(), show ? pixie::PxDebugger::BAR_HEIGHT : -pixie::PxDebugger::BAR_HEIGHT);
  // Keys held as it opens would stay down for the game: its console takes the keys.
  if (show && pixie::PxG::keys) pixie::PxG::keys->reset();
  r.overlay->setConsoleFocus(show);
  syncTextInput();
  if (show) r.overlay->update();
  if (pixie::PxG::debugger) pixie::PxG::debugger->shown(show);
}

}  // namespace game::DebugRoute
