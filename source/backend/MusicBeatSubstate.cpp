/*
 * Keeps the substate's step, beat and section counters in step with the song by handing the object
 * itself to BeatTracking, which does the work on the fields declared here. The tracking runs at
 * the start of each update, before the base class's own; stepHit then derives the beat hook from
 * curStep. The reflection block at the end offers the counters, hooks and helpers by name.
 */
#include "source/backend/MusicBeatSubstate.h"

#include "runtime/ClassBuilder.h"
#include "source/backend/BeatTracking.h"
#include "source/backend/Controls.h"
#include "source/backend/MusicBeatState.h"

namespace game {

MusicBeatSubstate::MusicBeatSubstate() : PxSubState(0) {}

void MusicBeatSubstate::update(double elapsed) {
  // The flag tested is the substate's own. While it is set, nothing is added here to the static
  // timer shared with MusicBeatState.
  if (!persistentUpdate) MusicBeatState::timePassedOnState += elapsed;
  // Tracking goes first, so whatever the base update runs sees this frame's counters.
  BeatTracking::frame(*this);
  PxSubState::update(elapsed);
}

void MusicBeatSubstate::stepHit() {
  // Steps 0, 4 and 8 raise a beat, step 9 does not. An override that skips this base version loses
  // beatHit.
  if (curStep % 4 == 0) beatHit();
}

double MusicBeatSubstate::getBeatsOnSection() { return BeatTracking::beatsOnSection(*this); }
void MusicBeatSubstate::updateCurStep() { BeatTracking::updateCurStep(*this); }
void MusicBeatSubstate::updateBeat() { BeatTracking::updateBeat(*this); }
void MusicBeatSubstate::updateSection() { BeatTracking::updateSection(*this); }
void MusicBeatSubstate::rollbackSection() { BeatTracking::rollbackSection(*this); }
rt::Ref<Controls> MusicBeatSubstate::get_controls() { return Controls::instance; }

}  // namespace game

using game::MusicBeatSubstate;

RT_REFLECT(MusicBeatSubstate, "backend.MusicBeatSubstate") {
  c.field("curSection", &MusicBeatSubstate::curSection)
      .field("stepsToDo", &MusicBeatSubstate::stepsToDo)
      .field("lastBeat", &MusicBeatSubstate::lastBeat)
      .field("lastStep", &MusicBeatSubstate::lastStep)
      .field("curStep", &MusicBeatSubstate::curStep)
      .field("curBeat", &MusicBeatSubstate::curBeat)
      .field("curDecStep", &MusicBeatSubstate::curDecStep)
      .field("curDecBeat", &MusicBeatSubstate::curDecBeat)
      .readonly("controls", &MusicBeatSubstate::get_controls)
      .method("update", &MusicBeatSubstate::update)
      .method("stepHit", &MusicBeatSubstate::stepHit)
      .method("beatHit", &MusicBeatSubstate::beatHit)
      .method("sectionHit", &MusicBeatSubstate::sectionHit)
      .method("updateBeat", &MusicBeatSubstate::updateBeat)
      .method("updateCurStep", &MusicBeatSubstate::updateCurStep)
      .method("updateSection", &MusicBeatSubstate::updateSection)
      .method("rollbackSection", &MusicBeatSubstate::rollbackSection)
      .method("getBeatsOnSection", &MusicBeatSubstate::getBeatsOnSection)
      .constructor<>();
}
