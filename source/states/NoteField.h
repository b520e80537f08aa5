// NoteField: what the play state and the chart editor's test play do alike
// with their receptors, live notes and splashes: the four receptors of a
// side at the strum line the preferences place, a note taken out of play,
// a splash over a lane's receptor, and the small look-ups they share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pixie/group/PxTypedGroup.h"

namespace pixie {
class PxSound;
class PxSprite;
}  // namespace pixie

namespace game {

class Note;
class NoteSplash;
class StrumNote;

class PX_GAME_API NoteField {
 public:
  // The four receptors of `player` (0 the opponent, 1 the player) into `all`
  // and into `own` (the side's group). `show` gives each its opacity (the
  // target one: 0 without the opponent's receptors, 0.35 for them in middle
  // scroll, else 1) before it is placed.
  static void makeStrums(int32_t player, pixie::PxTypedGroup& all, pixie::PxTypedGroup& own,
                         const std::function<void(StrumNote&, double alpha)>& show);
  // Kills the note, takes it out of `notes` (closing the gap) and destroys it.
  static void removeNote(pixie::PxTypedGroup* notes, Note* note);
  // Splashes made ahead, their images and animations loaded, handed out
  // where the group would make a new one: the first hits make none.
  using SplashReserve = std::vector<rt::Ref<NoteSplash>>;
  // A splash for the note's lane over that lane's receptor of `strums`
  // (none when the lane has no receptor), reusing a finished one, else one
  // of `reserve`, else a new one.
  static NoteSplash* splashOnNote(pixie::PxTypedGroup* splashes, pixie::PxTypedGroup* strums, Note* note,
                                  SplashReserve* reserve = nullptr);
  static NoteSplash* splashAt(pixie::PxTypedGroup* splashes, double x, double y, int32_t lane, Note* note,
                              SplashReserve* reserve = nullptr);
  // Fills `reserve` so that `splashes` and it together hold as many splashes
  // as the chart's `notes` (a list of Note) can show at once: the most
  // player notes, sustain pieces aside, within half a second (a splash's
  // animation is shorter), at most 32.
  static void reserveSplashes(SplashReserve& reserve, const pixie::PxTypedGroup& splashes, const rt::Array& notes);
  // The most player notes (sustain pieces aside) of `notes` (a list of Note)
  // whose times lie within `window` ms of each other.
  static size_t densestPlayerRun(const rt::Array& notes, double window);

  // The two voice tracks (either may be null) put at `time` and the rate,
  // then played, each that is that long; a shorter one has ended.
  static void resumeVoices(double time, double rate, pixie::PxSound* a, pixie::PxSound* b);
  // Whether a voice track (may be null) is more than 20 ms at the rate away
  // from `expected`, counted only while `expected` lies within its length.
  static bool voiceDrifts(const pixie::PxSound* v, double expected, double rate);

  // The name of the sprite's current animation; empty without one.
  static const std::string& animName(const pixie::PxSprite* s);
  // Member `i` of a group as a T, or null.
  template <class T>
  static T* memberAt(pixie::PxTypedGroup* g, int32_t i) {
    if (!g || i < 0 || size_t(i) >= g->members.size()) return nullptr;
    pixie::PxBasic* b = g->members[size_t(i)].get();
    return b ? b->as<T>() : nullptr;
  }
};

}  // namespace game
