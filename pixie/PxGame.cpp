/*
 * Runs the game from stage events: once the object is on the stage, `create` builds the first
 * state, and each later frame event measures the time passed, runs the steps that time allows and
 * draws. A step handles a requested game reset and the replay requests first, then a waiting state
 * switch, then input, sound, plugins, the state and the cameras. State changes pass through
 * `_nextState`: `resetGame` only fills it, and `switchState` empties it and builds the state.
 * `PxG` holds the shared front ends, the rates and the step time that all of this reads.
 */
#include "pixie/PxGame.h"

#include "pixie/graphics/tile/PxDrawBaseItem.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/system/PxIntroSplash.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/frontEnds/VCRFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/filters/BitmapFilter.h"
#include "prism/utils/Assets.h"
#include "prism/events/Event.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxGame::PxGame(int32_t gameWidth, int32_t gameHeight, InitialState initialState, int32_t updateFramerate,
               int32_t drawFramerate, bool skipSplash, bool startFullscreen)
    : _customSoundTray(&PxSoundTray::staticClass()), getTimer([] { return prism::Lib::getTimer(); }) {
  _startFullscreen = startFullscreen;
  _inputContainer = rt::make<prism::Sprite>();
  prism::Stage* stage = prism::Lib::stage();
  // A size of 0 means the stage's own size; with no stage either, it stays 0.
  if (gameWidth == 0) gameWidth = stage ? stage->get_stageWidth() : 0;
  if (gameHeight == 0) gameHeight = stage ? stage->get_stageHeight() : 0;
  PxG::init(this, gameWidth, gameHeight);
  PxG::set_updateFramerate(updateFramerate);
  PxG::set_drawFramerate(drawFramerate);
  // One whole step is banked in advance, so the first frame need not wait for a step's worth of
  // time. It has to follow the setting of the update rate, which decides the step length.
  _accumulator = _stepMS;
  _skipSplash = skipSplash;
  if (initialState.value.isNull())
    _initialState = NextState::fromMaker([] { return rt::make<PxState>(); });
  else
    _initialState = initialState.toNextState();
  // Set-up waits for the stage, which `create` needs for its size, frame rate and listeners.
  addedListener_ = on(prism::Event::ADDED_TO_STAGE, [this](prism::Event& e) { create(&e); });
}

PxGame::~PxGame() {
  // A state switched to as an instance holds itself as its constructor.
  if (_state) _state->_constructor = nullptr;
  // Cleared only while it still points here, so a game object made later keeps its place.
  if (PxG::game == this) PxG::game = nullptr;
}

void PxGame::create(prism::Event*) {
  prism::Stage* st = stage();
  // Returning before the listener is removed lets a later add to the stage try again.
  if (!st) return;
  removeEventListener(prism::Event::ADDED_TO_STAGE, addedListener_);
  addedListener_ = nullptr;
  // Has to precede `getTicks`, which subtracts it: with a timer at 5000 here, a frame at 5016
  // reads 16 ticks.
  _startTime = getTimer();
  _total = getTicks();
  PxG::set_fullscreen(_startFullscreen);
  st->scaleMode = "noScale";
  st->align = "TL";
  st->set_frameRate(PxG::get_drawFramerate());
  addChild(_inputContainer);
  // A null class means no tray, and a class that makes something else leaves `soundTray` null, so
  // every use of it checks first.
  if (_customSoundTray) {
    rt::Ref<rt::Object> tray = _customSoundTray->createEmpty();
    soundTray = rt::Ref<PxSoundTray>(tray ? tray->as<PxSoundTray>() : nullptr);
  }
  if (soundTray) addChild(soundTray);
  st->on(prism::Event::DEACTIVATE, [this](prism::Event& e) { onFocusLost(&e); });
  st->on(prism::Event::ACTIVATE, [this](prism::Event& e) { onFocus(&e); });
  // `resetGame` queues the first state and `switchState` builds it. The switch is called directly
  // because `update` returns at once while there is no state, and would never reach it.
  resetGame();
  switchState();
  if (PxG::get_updateFramerate() < PxG::get_drawFramerate())
    PxG::warn(std::string("PxG.updateFramerate: The update framerate shouldn't be smaller") +
              " than the draw framerate, since it can slow down your game.");
  st->on(prism::Event::ENTER_FRAME, [this](prism::Event& e) { onEnterFrame(&e); });
  st->on(prism::Event::RESIZE, [this](prism::Event& e) { onResize(&e); });
  // Lays out for the current stage size by hand, as the resize listener only hears of later
  // changes.
  resizeGame(st->get_stageWidth(), st->get_stageHeight());
  // Once per process: the cache is the same for every game object.
  static bool reloadListened = false;
  if (!reloadListened) {
    reloadListened = true;
    prism::Assets::events().on(prism::Event::CHANGE, [](prism::Event&) { PxG::bitmap->onAssetsReload(); });
  }
}

// Queues the first state without building it. When the splash is due, it is queued with the
// initial state handed to it, and `_gameJustStarted` is left alone; otherwise the flag is set, so
// the next switch sends the game start signals.
void PxGame::resetGame() {
  PxG::signals->preGameReset.dispatch();
  if (_skipSplash) {
    _gameJustStarted = true;
    _nextState = _initialState;
  } else {
    NextState initial = _initialState;
    _nextState = NextState::fromMaker([initial] { return rt::Ref<PxState>(rt::make<PxIntroSplash>(initial)); });
    // The splash plays once per process.
    _skipSplash = true;
  }
  PxG::reset();
  PxG::signals->postGameReset.dispatch();
}

void PxGame::onEnterFrame(prism::Event*) {
  ticks = getTicks();
  _elapsedMS = double(ticks - _total);
  // Moved on before the pause checks below, so time spent paused is not handed to the first frame
  // after it as one long jump.
  _total = ticks;
  if (soundTray && soundTray->active) soundTray->update(_elapsedMS);
  if (_lostFocus && PxG::autoPause) return;
  // While paused, a frame goes through only for a requested step, which is used up here, or for a
  // waiting state switch. Any other frame neither steps nor draws.
  if (PxG::vcr->paused) {
    if (PxG::vcr->stepRequested) {
      PxG::vcr->stepRequested = false;
    } else if (_nextState.isNull()) {
      return;
    }
  }
  if (fixedStepping()) {
    // Time short of a whole step carries over: with 20 ms steps, an empty bank and a cap above 50,
    // a 50 ms frame runs two steps and leaves 10 ms for the next.
    _accumulator = std::min(_accumulator + _elapsedMS, _maxAccumulation);
    // A step far shorter than the frame (a script's rate or step length)
    // would take the frame for ever: what is past the most steps is dropped,
    // as the cap drops a hitch.
    for (int n = 0; _accumulator >= _stepMS; ++n) {
      if (n == kMostStepsAFrame) {
        _accumulator = 0;
        break;
      }
      step();
      _accumulator -= _stepMS;
    }
  } else {
    step();
  }
  draw();
}

void PxGame::step() {
  if (_resetGame) {
    // This only queues the first state; the `update` later in this same step makes the switch.
    resetGame();
    _resetGame = false;
  }
  handleReplayRequests();
  update();
}

void PxGame::update() {
  // A state with `active` or `exists` off stops the whole update, a waiting switch included.
  if (!_state || !_state->active || !_state->exists) return;
  if (!_nextState.isNull()) switchState();
  updateElapsed();
  PxG::signals->preUpdate.dispatch();
  // Read before the state updates, so the state sees this step's input.
  updateInput();
  PxG::sound->update(PxG::elapsed);
  PxG::plugins->update(PxG::elapsed);
  // Held for the step: the state may request its own replacement meanwhile.
  rt::Ref<PxState> state = _state;
  state->tryUpdate(PxG::elapsed);
  PxG::cameras->update(PxG::elapsed);
  PxG::signals->postUpdate.dispatch();
  // Emptied only after the state and the `postUpdate` listeners have had their look.
  PxG::swipes->items.clear();
  applyFilters();
}

void PxGame::applyFilters() {
  // Compared first: re-applying the same list every step would copy it. The
  // list is a script's to change in place; an entry that is no filter is
  // passed over.
  const rt::Array* wanted = filtersEnabled && _filters ? _filters.get() : nullptr;
  const auto& current = filterList();
  // Counts the real filters matched so far. With A and B in place, a wanted list of A, a
  // non-filter and B ends at 2 and changes nothing; a list of A alone ends at 1, and the size
  // check below catches the missing B.
  size_t at = 0;
  bool same = true;
  if (wanted) {
    for (const rt::Value& v : wanted->items) {
      prism::BitmapFilter* f = v.objectAs<prism::BitmapFilter>();
      if (!f) continue;
      if (at >= current.size() || current[at].get() != f) {
        same = false;
        break;
      }
      ++at;
    }
  }
  if (same && at == current.size()) return;
  std::vector<rt::Ref<prism::BitmapFilter>> list;
  if (wanted)
    for (const rt::Value& v : wanted->items)
      if (prism::BitmapFilter* f = v.objectAs<prism::BitmapFilter>()) list.emplace_back(f);
  // The base class is named because this class's own `setFilters` only stores the list. With
  // filters off, the list is empty and clears what was set.
  prism::DisplayObject::setFilters(list);
}

// A step length of 0 would never drain the accumulator and an infinite one would never be reached,
// so both fall back to one variable step a frame. The frame loop and `updateElapsed` share this
// test and so agree on the mode.
bool PxGame::fixedStepping() const noexcept { return PxG::fixedTimestep && _stepMS > 0 && std::isfinite(_stepMS); }

void PxGame::updateElapsed() {
  if (fixedStepping()) {
    PxG::elapsed = PxG::timeScale * _stepSeconds;
  } else {
    PxG::elapsed = _elapsedMS / 1000.0 * PxG::timeScale;
    // The cap is scaled too, so it limits real time: at a time scale of 0.5 and a cap of 0.1 s, a
    // 300 ms frame gives 0.15 and is cut to 0.05.
    double cap = PxG::maxElapsed * PxG::timeScale;
    if (PxG::elapsed > cap) PxG::elapsed = cap;
  }
}

void PxGame::updateInput() { PxG::inputs->update(); }

void PxGame::draw() {
  if (!_state || !_state->visible || !_state->exists) return;
  PxG::signals->preDraw.dispatch();
  if (!PxG::renderBlit) PxDrawBaseItem::drawCalls = 0;
  PxG::cameras->lock();
  PxG::plugins->draw();
  // Held so that the state outlives its own draw, even if `_state` is replaced during it.
  rt::Ref<PxState> state = _state;
  state->draw();
  PxG::cameras->render();
  PxG::cameras->unlock();
  PxG::signals->postDraw.dispatch();
}

void PxGame::switchState() {
  PxG::cameras->reset();
  PxG::inputs->onStateSwitch();
  PxG::sound->destroy(false);
  PxG::signals->preStateSwitch.dispatch();
  if (rt::Ref<PxState> old = _state) old->destroy();
  // Only now: the old state's graphics are no longer counted as used.
  PxG::bitmap->clearCache();
  // Taken and cleared before the new state is made, so a request raised while it is made or
  // created stays waiting for the next update instead of being wiped.
  NextState next = _nextState;
  _nextState = nullptr;
  try {
    _state = next.createInstance();
  } catch (const rt::Exception& e) {
    PxG::error(std::string("The next state could not be made: ") + e.what());
    _state = nullptr;
  }
  if (!_state) {
    // A maker or class that made no state: keep the game running on an empty one.
    PxG::error("The next state is not a state; an empty state is used instead.");
    _state = rt::make<PxState>();
  }
  // A state switched to as an instance holds itself here until its destroy
  // (or the game's end) lets go, so a reset asks it for a fresh one.
  _state->_constructor = next;
  // The flag brackets the first real state: `preGameStart` goes out before its `create`,
  // `postGameStart` after it, and `gameStart` then clears the flag so later switches send neither.
  if (_gameJustStarted) PxG::signals->preGameStart.dispatch();
  PxG::signals->preStateCreate.dispatch(_state);
  rt::Ref<PxState> state = _state;
  state->_opened = true;
  state->create();
  if (_gameJustStarted) gameStart();
  PxG::signals->postStateSwitch.dispatch();
}

void PxGame::gameStart() {
  PxG::signals->postGameStart.dispatch();
  _gameJustStarted = false;
}

int32_t PxGame::getTicks() { return getTimer() - _startTime; }

void PxGame::onFocus(prism::Event*) {
  _lostFocus = false;
  PxG::signals->focusGained.dispatch();
  if (_state) _state->onFocus();
  if (PxG::autoPause) {
    if (prism::Stage* st = stage()) st->set_frameRate(PxG::get_drawFramerate());
    PxG::sound->onFocus();
    PxG::inputs->onFocus();
  }
}

// The signal and the state hear of the loss either way; only with `autoPause` are the frame rate,
// sound and inputs changed. Frames still arrive at the lower rate, but `onEnterFrame` returns
// before stepping.
void PxGame::onFocusLost(prism::Event*) {
  _lostFocus = true;
  PxG::signals->focusLost.dispatch();
  if (_state) _state->onFocusLost();
  if (PxG::autoPause) {
    if (prism::Stage* st = stage()) st->set_frameRate(focusLostFramerate);
    PxG::sound->onFocusLost();
    PxG::inputs->onFocusLost();
  }
}

void PxGame::onResize(prism::Event*) {
  prism::Stage* st = stage();
  if (!st) return;
  int32_t w = st->get_stageWidth(), h = st->get_stageHeight();
  if (PxG::renderTile) PxG::bitmap->onContext();
  resizeGame(w, h);
}

void PxGame::resizeGame(int32_t w, int32_t h) {
  // The scale mode measures first, so the state, cameras and listeners that follow run with the
  // new measurements in place.
  PxG::scaleMode->onMeasure(w, h);
  if (_state) _state->onResize(w, h);
  PxG::cameras->resize();
  PxG::signals->gameResized.dispatch(w, h);
  if (soundTray) soundTray->screenCenter();
}

// Takes effect when `applyFilters` runs at the end of the next update, not at once.
void PxGame::setFilters(std::vector<rt::Ref<prism::BitmapFilter>> filters) {
  _filters = rt::make<rt::Array>();
  for (auto& f : filters) _filters->push(rt::Value(f));
}

}  // namespace pixie

using pixie::PxGame;

RT_REFLECT(PxGame, "pixie.PxGame") {
  // Scripts reach these members by the names given here, so renaming a string breaks them. The
  // event handlers default their event to null, which works because none of them reads it.
  c.field("focusLostFramerate", &PxGame::focusLostFramerate)
      .field("soundTray", &PxGame::soundTray)
      .field("ticks", &PxGame::ticks)
      .field("filtersEnabled", &PxGame::filtersEnabled)
      .field("_gameJustStarted", &PxGame::_gameJustStarted)
      .field("_initialState", &PxGame::_initialState)
      .field("_state", &PxGame::_state)
      .field("_total", &PxGame::_total)
      .field("_startTime", &PxGame::_startTime)
      .field("_accumulator", &PxGame::_accumulator)
      .field("_elapsedMS", &PxGame::_elapsedMS)
      .field("_stepMS", &PxGame::_stepMS)
      .field("_stepSeconds", &PxGame::_stepSeconds)
      .field("_maxAccumulation", &PxGame::_maxAccumulation)
      .field("_lostFocus", &PxGame::_lostFocus)
      .field("_filters", &PxGame::_filters)
      .field("_inputContainer", &PxGame::_inputContainer)
      .field("_customSoundTray", &PxGame::_customSoundTray)
      .field("_skipSplash", &PxGame::_skipSplash)
      .field("_startFullscreen", &PxGame::_startFullscreen)
      .field("_nextState", &PxGame::_nextState)
      .field("_resetGame", &PxGame::_resetGame)
      .field("getTimer", &PxGame::getTimer)
      .method("create", [](PxGame& g) { g.create(nullptr); })
      .method("onEnterFrame", [](PxGame& g, rt::Ref<prism::Event> e) { g.onEnterFrame(e.get()); }, {rt::Value()})
      .method("step", &PxGame::step)
      .method("update", &PxGame::update)
      .method("updateElapsed", &PxGame::updateElapsed)
      .method("updateInput", &PxGame::updateInput)
      .method("draw", &PxGame::draw)
      .method("switchState", &PxGame::switchState)
      .method("resetGame", &PxGame::resetGame)
      .method("gameStart", &PxGame::gameStart)
      .method("getTicks", &PxGame::getTicks)
      .method("handleReplayRequests", &PxGame::handleReplayRequests)
      .method("onFocus", [](PxGame& g, rt::Ref<prism::Event> e) { g.onFocus(e.get()); }, {rt::Value()})
      .method("onFocusLost", [](PxGame& g, rt::Ref<prism::Event> e) { g.onFocusLost(e.get()); }, {rt::Value()})
      .method("onResize", [](PxGame& g, rt::Ref<prism::Event> e) { g.onResize(e.get()); }, {rt::Value()})
      .method("resizeGame", &PxGame::resizeGame)
      .method("setFilters", &PxGame::setFilters)
      .constructor<int32_t, int32_t, InitialState, int32_t, int32_t, bool, bool>(
          {rt::Value(0), rt::Value(0), rt::Value(), rt::Value(60), rt::Value(60), rt::Value(false), rt::Value(false)});
}
