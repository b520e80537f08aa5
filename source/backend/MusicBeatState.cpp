/*
 * Drives a screen from creation to the change to the next one, passing frame, step, beat and
 * section events on to its hosted stages. update advances BeatTracking, then the stages, then the
 * base class; the hit methods copy the state's counters into a stage before calling it. Leaving
 * goes through switchState or resetState, which either change at once or open a fade whose
 * finishCallback makes the change. The skip flags are shared statics, used up by the next change
 * or creation.
 */
#include "source/backend/MusicBeatState.h"

#include "keel/Application.h"
#include "keel/Window.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "prism/Lib.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "source/backend/BaseStage.h"
#include "source/backend/BeatTracking.h"
#include "source/backend/Controls.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/KelvoCamera.h"
#include "source/backend/Mods.h"

namespace game {

using pixie::PxG;
using pixie::PxTransitionableState;

// One static shared by all screens; create sets it back to 0, so it counts the time of the newest
// screen.
double MusicBeatState::timePassedOnState = 0;

MusicBeatState::MusicBeatState(rt::Ref<pixie::TransitionData> transIn, rt::Ref<pixie::TransitionData> transOut)
    : PxUIState(std::move(transIn), std::move(transOut)) {}

void MusicBeatState::create() {
  // Read before the base create runs and cleared after it. Despite its name, the flag here
  // suppresses the fade that opens the new screen.
  const bool skipFadeIn = PxTransitionableState::skipNextTransOut;
  // Makes the next Mods::parseList in this screen compare the list with the folders on disk again.
  Mods::updatedOnState = false;
  // The camera is put in place before the base create; the flag keeps one that was set up earlier
  // from being replaced.
  if (!_kelvoCameraInitialized) initKelvoCamera();
  PxUIState::create();
  if (!skipFadeIn) openSubState(rt::make<CustomFadeTransition>(0.6, true));
  PxTransitionableState::skipNextTransOut = false;
  timePassedOnState = 0;
}

void MusicBeatState::update(double elapsed) {
  timePassedOnState += elapsed;
  BeatTracking::frame(*this);
  // Stored before the toggle below, so a switch of fullscreen reaches the save data on the
  // following frame.
  if (PxG::save && PxG::save->data) PxG::save->data->set("fullscreen", rt::Value(PxG::get_fullscreen()));
  if (Controls::instance && Controls::instance->get_FULLSCREEN()) PxG::set_fullscreen(!PxG::get_fullscreen());
  stagesFunc([elapsed](BaseStage& stage) { stage.update(elapsed); });
  PxUIState::update(elapsed);
}

void MusicBeatState::destroy() {
  // The list is swapped for an empty one first, so a stage looking at `stages` while being
  // destroyed finds none of the others. The loop runs over a copy of the items, which keeps it
  // valid if the old array changes meanwhile.
  rt::Ref<rt::Array> hosted = stages;
  stages = rt::make<rt::Array>();
  if (hosted)
    for (const rt::Value& v : std::vector<rt::Value>(hosted->items))
      if (BaseStage* stage = v.objectAs<BaseStage>()) stage->destroy();
  PxUIState::destroy();
}

void MusicBeatState::stepHit() {
  stagesFunc([this](BaseStage& stage) {
    // Copied before the call so that the stage's own stepHit reads the current step rather than
    // the last one it was given.
    stage.curStep = curStep;
    stage.curDecStep = curDecStep;
    stage.stepHit();
  });
  // Four steps make a beat: steps 0, 4 and 8 also call beatHit, while 5, 6 and 7 do not. The
  // stages have all had stepHit by then, and an override that leaves out this method loses its
  // beats too.
  if (curStep % 4 == 0) beatHit();
}

void MusicBeatState::beatHit() {
  stagesFunc([this](BaseStage& stage) {
    stage.curBeat = curBeat;
    stage.curDecBeat = curDecBeat;
    stage.beatHit();
  });
}

void MusicBeatState::sectionHit() {
  stagesFunc([this](BaseStage& stage) {
    stage.curSection = curSection;
    stage.sectionHit();
  });
}

double MusicBeatState::getBeatsOnSection() { return BeatTracking::beatsOnSection(*this); }
void MusicBeatState::updateCurStep() { BeatTracking::updateCurStep(*this); }
void MusicBeatState::updateBeat() { BeatTracking::updateBeat(*this); }
void MusicBeatState::updateSection() { BeatTracking::updateSection(*this); }
void MusicBeatState::rollbackSection() { BeatTracking::rollbackSection(*this); }

void MusicBeatState::stagesFunc(const std::function<void(BaseStage&)>& fn) {
  // By index: a stage made during the walk joins the list and is reached too.
  for (size_t i = 0; i < stageCount(); ++i) {
    // Holding a reference keeps the stage alive during the call, even if the call removes it from
    // the list. Entries that are not stages come back null and are passed over.
    rt::Ref<BaseStage> stage(stageAt(i));
    if (stage && stage->exists && stage->active) fn(*stage);
  }
}

BaseStage* MusicBeatState::stageAt(size_t i) const {
  return stages ? stages->get(i).objectAs<BaseStage>() : nullptr;
}

rt::Ref<KelvoCamera> MusicBeatState::initKelvoCamera() {
  auto camera = rt::make<KelvoCamera>();
  // Resets the camera list to this camera and makes it the default draw target. Setting the flag
  // afterwards stops create from doing so a second time.
  PxG::cameras->reset(camera);
  PxG::cameras->setDefaultDrawTarget(camera, true);
  _kelvoCameraInitialized = true;
  return camera;
}

rt::Ref<Controls> MusicBeatState::get_controls() { return Controls::instance; }

std::string MusicBeatState::get_windowName() {
  keel::Application* app = prism::Lib::application();
  keel::Window* w = app ? app->window() : nullptr;
  return w ? w->get_title() : std::string();
}

// Returns the title as read back from the window, prefix included, rather than `value`; without an
// application or a window it changes nothing and returns an empty text.
std::string MusicBeatState::set_windowName(const std::string& value) {
  keel::Application* app = prism::Lib::application();
  if (keel::Window* w = app ? app->window() : nullptr) w->set_title(WINDOW_TITLE_PREFIX + value);
  return get_windowName();
}

void MusicBeatState::switchState(rt::Ref<pixie::PxState> nextState) {
  // A null state means the current one, and asking for the current one is a reset, so both take
  // the same way out through resetState.
  if (!nextState) nextState = PxG::get_state();
  if (nextState == PxG::get_state()) {
    resetState();
    return;
  }
  if (PxTransitionableState::skipNextTransIn) PxG::switchState(pixie::NextState::fromState(nextState));
  else startTransition(nextState);
  // Cleared on either path, so a request to skip the fade covers one change only. resetState
  // clears it itself, which is why the early return above need not.
  PxTransitionableState::skipNextTransIn = false;
}

void MusicBeatState::resetState() {
  if (PxTransitionableState::skipNextTransIn) PxG::resetState();
  else startTransition(nullptr);
  PxTransitionableState::skipNextTransIn = false;
}

void MusicBeatState::startTransition(rt::Ref<pixie::PxState> nextState) {
  rt::Ref<pixie::PxState> current = PxG::get_state();
  // resetState passes null to get here, which makes nextState equal to current and selects the
  // reset callback below.
  if (!nextState) nextState = current;
  if (!current) {
    // Nothing to fade over: change at once.
    if (nextState) PxG::switchState(pixie::NextState::fromState(nextState));
    return;
  }
  current->openSubState(rt::make<CustomFadeTransition>(0.6, false));
  if (nextState == current) {
    CustomFadeTransition::finishCallback = [] { PxG::resetState(); };
  } else {
    // The state is captured by value, so the reference keeps it alive until the fade ends and the
    // callback runs.
    CustomFadeTransition::finishCallback = [nextState] { PxG::switchState(pixie::NextState::fromState(nextState)); };
  }
}

// Having no current state gives null, but a state of another class throws, so callers must be
// ready for both.
rt::Ref<MusicBeatState> MusicBeatState::getState() {
  rt::Ref<pixie::PxState> state = PxG::get_state();
  if (!state) return nullptr;
  auto* beat = state->as<MusicBeatState>();
  if (!beat) throw rt::Exception("Invalid cast: the current state (" + state->classInfo().name +
                                 ") is not a backend.MusicBeatState");
  return rt::Ref<MusicBeatState>(beat);
}

}  // namespace game

using game::MusicBeatState;

RT_REFLECT(MusicBeatState, "backend.MusicBeatState") {
  const rt::Value n;
  c.field("curSection", &MusicBeatState::curSection)
      .field("stepsToDo", &MusicBeatState::stepsToDo)
      .field("curStep", &MusicBeatState::curStep)
      .field("curBeat", &MusicBeatState::curBeat)
      .field("curDecStep", &MusicBeatState::curDecStep)
      .field("curDecBeat", &MusicBeatState::curDecBeat)
      .field("_kelvoCameraInitialized", &MusicBeatState::_kelvoCameraInitialized)
      .field("stages", &MusicBeatState::stages)
      .readonly("controls", &MusicBeatState::get_controls)
      .staticField("timePassedOnState", &MusicBeatState::timePassedOnState)
      .method("create", &MusicBeatState::create)
      .method("update", &MusicBeatState::update)
      .method("stepHit", &MusicBeatState::stepHit)
      .method("beatHit", &MusicBeatState::beatHit)
      .method("sectionHit", &MusicBeatState::sectionHit)
      .method("updateBeat", &MusicBeatState::updateBeat)
      .method("updateCurStep", &MusicBeatState::updateCurStep)
      .method("updateSection", &MusicBeatState::updateSection)
      .method("rollbackSection", &MusicBeatState::rollbackSection)
      .method("getBeatsOnSection", &MusicBeatState::getBeatsOnSection)
      .method("stagesFunc",
              [](MusicBeatState& s, rt::Ref<rt::Function> fn) {
                // Adapts a runtime function to the native callback: a null function does nothing,
                // and otherwise each active stage is wrapped as the single argument of one call.
                if (!fn) return;
                s.stagesFunc([&fn](BaseStage& stage) {
                  rt::Value arg{rt::Ref<BaseStage>(&stage)};
                  fn->call(rt::Args(&arg, 1));
                });
              })
      .method("initKelvoCamera", &MusicBeatState::initKelvoCamera)
      .method("get_windowName", &MusicBeatState::get_windowName)
      .method("set_windowName", &MusicBeatState::set_windowName)
      .staticMethod("switchState", &MusicBeatState::switchState, {n})
      .staticMethod("resetState", &MusicBeatState::resetState)
      .staticMethod("startTransition", &MusicBeatState::startTransition, {n})
      .staticMethod("getState", &MusicBeatState::getState)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({n, n});
}
