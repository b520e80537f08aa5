/*
 * Builds receptor rows, retires notes, places splashes and keeps voice tracks in step with the
 * song. It holds no state of its own: groups, sounds and the splash reserve come from the caller.
 * reserveSplashes is meant to run before play, sizing the reserve with densestPlayerRun;
 * splashOnNote then finds a lane's receptor and passes its position to splashAt, which draws on
 * that reserve.
 */
#include "source/states/NoteField.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/sound/PxSound.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/StrumNote.h"
#include "source/states/SongFlow.h"

namespace game {

void NoteField::makeStrums(int32_t player, pixie::PxTypedGroup& all, pixie::PxTypedGroup& own,
                           const std::function<void(StrumNote&, double alpha)>& show) {
  const SaveVariables& prefs = *ClientPrefs::data;
  const double rowX = prefs.middleScroll ? PlayStateLink::STRUM_X_MIDDLESCROLL : PlayStateLink::STRUM_X;
  const double rowY = prefs.downScroll ? pixie::PxG::height - 150 : 50;
  for (int32_t i = 0; i < 4; ++i) {
    double alpha = 1;
    if (player < 1) {
      // A hidden receptor is still created and added, so the row keeps four members and lane
      // numbers keep matching member indexes.
      if (!prefs.opponentStrums) alpha = 0;
      else if (prefs.middleScroll) alpha = 0.35;
    }
    auto strum = rt::make<StrumNote>(rowX, rowY, i, player);
    strum->downScroll = prefs.downScroll;
    show(*strum, alpha);
    if (player != 1 && prefs.middleScroll) {
      strum->x += 310;
      if (i > 1) strum->x += pixie::PxG::width * 0.5 + 25;
    }
    // Lanes go in from 0 to 3, so in a group that starts empty member i is lane i, the index
    // splashOnNote looks up.
    own.add(strum);
    all.add(strum);
    strum->postAddedToGroup();
  }
}

void NoteField::removeNote(pixie::PxTypedGroup* notes, Note* note) {
  if (!note) return;
  // Holds the note through destroy, since removing it from the group may drop the last other
  // reference.
  rt::Ref<Note> keep(note);
  note->kill();
  if (notes) notes->remove(keep, true);
  note->destroy();
}

NoteSplash* NoteField::splashOnNote(pixie::PxTypedGroup* splashes, pixie::PxTypedGroup* strums, Note* note,
                                    SplashReserve* reserve) {
  StrumNote* strum = note ? memberAt<StrumNote>(strums, note->noteData) : nullptr;
  return strum ? splashAt(splashes, strum->x, strum->y, note->noteData, note, reserve) : nullptr;
}

NoteSplash* NoteField::splashAt(pixie::PxTypedGroup* splashes, double x, double y, int32_t lane, Note* note,
                                SplashReserve* reserve) {
  if (!splashes) return nullptr;
  // The factory runs when the group has no member to reuse. It moves a splash out of the reserve's
  // back, so the reserve shrinks and the same splash is not handed out twice; an empty or null
  // reserve means a new one.
  rt::Ref<pixie::PxBasic> made = splashes->recycle(rt::Value(), [reserve]() -> rt::Ref<pixie::PxBasic> {
    if (!reserve || reserve->empty()) return rt::make<NoteSplash>();
    rt::Ref<NoteSplash> kept = std::move(reserve->back());
    reserve->pop_back();
    return kept;
  });
  auto* splash = made ? made->as<NoteSplash>() : nullptr;
  if (!splash) return nullptr;
  splash->setupNoteSplash(x, y, lane, note);
  splashes->add(made);
  return splash;
}

void NoteField::reserveSplashes(SplashReserve& reserve, const pixie::PxTypedGroup& splashes, const rt::Array& notes) {
  constexpr double kWindow = 500;  // ms
  constexpr size_t kMost = 32;
  const size_t peak = std::min(densestPlayerRun(notes, kWindow), kMost);
  NoteSplash::staticClass();  // a hit asks a recycled member for its class: made now, once
  // A negative length would turn into a huge size_t and stop the loop from making any, so it is
  // raised to 0 first. With a peak of 5, 2 members and an empty reserve, 3 splashes are made;
  // calling again with nothing changed adds none.
  const size_t held = size_t(std::max(splashes.length, int32_t(0)));
  while (held + reserve.size() < peak) {
    auto splash = rt::make<NoteSplash>();
    splash->preload();
    pixie::PxDrawBaseItem::prepareShader(splash->shader.get());
    reserve.push_back(std::move(splash));
  }
}

// Sorts the times, then slides a window over them: last advances one note at a time and first
// catches up until the two lie less than window apart. For times 0, 100, 500 and 550 with a window
// of 500, the note at 500 pushes out the one at 0 because the gap must be strictly smaller, and
// 100, 500 and 550 give a peak of 3. An empty list gives 0.
size_t NoteField::densestPlayerRun(const rt::Array& notes, double window) {
  std::vector<double> times;
  for (const rt::Value& v : notes.items) {
    const Note* n = v.objectAs<Note>();
    // A time that is no number (a script's) would break the sort's order.
    if (n && n->mustPress && !n->isSustainNote && std::isfinite(n->strumTime)) times.push_back(n->strumTime);
  }
  std::sort(times.begin(), times.end());
  size_t peak = 0;
  for (size_t first = 0, last = 0; last < times.size(); ++last) {
    while (first < last && !(times[last] - times[first] < window)) ++first;
    peak = std::max(peak, last - first + 1);
  }
  return peak;
}

void NoteField::resumeVoices(double time, double rate, pixie::PxSound* a, pixie::PxSound* b) {
  // Both tracks are positioned before either plays, so seeking the second does not delay it behind
  // a first that is already running.
  for (pixie::PxSound* v : {a, b})
    if (v && v->get_length() >= time) {
      v->set_time(time);
      v->set_pitch(rate);
    }
  // A track that ended before `time` (voices shorter than the music) stays
  // ended: played, it started again from its beginning under the song.
  for (pixie::PxSound* v : {a, b})
    if (v && v->get_length() >= time) v->play();
}

bool NoteField::voiceDrifts(const pixie::PxSound* v, double expected, double rate) {
  // Past its end a track reads 0, which is no drift: taken for one, it
  // called for a resynchronisation at every step.
  return v && v->get_length() > expected && SongFlow::drifts(v->get_time(), expected, rate);
}

// The result refers to the animation's own string, or to a shared empty one, so copy it if it must
// outlast the animation.
const std::string& NoteField::animName(const pixie::PxSprite* s) {
  static const std::string none;
  if (!s || !s->animation || !s->animation->_curAnim || !s->animation->_curAnim->name) return none;
  return *s->animation->_curAnim->name;
}

}  // namespace game
