// NoteField: what the play state and the chart editor's test play do alike
// with their receptors, live notes and splashes: the four receptors of a
// side at the strum line the preferences place, a note taken out of play,
// a splash over a lane's receptor, and the small look-ups they share.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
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

// Since when each lane's key has been down (in song time), so that a
// sustain piece whose whole hit window fell between two frames while its key
// stayed down counts as held, not as late.
class HeldLanes {
 public:
  // A press of the lane at song time `pos`.
  void pressed(int32_t lane, double pos);
  // The frame's held keys at song time `pos`: a key down without a press seen counts from now.
  void frame(const bool held[4], double pos);
  // The piece's window (ending `zone` × its late factor after it) began at or
  // after its lane's key went down, and its time has come; a piece given up
  // with a dropped hold stays given up.
  bool heldThrough(const Note& n, double pos, double zone) const;

 private:
  static constexpr double kUp = std::numeric_limits<double>::infinity();
  double since_[4] = {kUp, kUp, kUp, kUp};
};

class NoteField {
 public:
  // The four receptors of `player` (0 the opponent, 1 the player) into `all`
  // and into `own` (the side's group). `show` gives each its opacity (the
  // target one: 0 without the opponent's receptors, 0.35 for them in middle
  // scroll, else 1) before it is placed.
  static void makeStrums(int32_t player, pixie::PxTypedGroup& all, pixie::PxTypedGroup& own,
                         const std::function<void(StrumNote&, double alpha)>& show);
  // Whether a press at song time `pos` can hit the note, its hit window
  // (`zone` ms, times its early and late factors) tested at the press's own
  // time: a frame that ran late must not shut a note out of a press that
  // came in time.
  static bool pressable(const Note& n, double pos, double zone);
  // Of the notes a press could hit, the one it hits: notes without low
  // priority first, then the earliest; a second one within 1 ms of it is a
  // stacked duplicate, handed to `drop`, and a second one that is earlier
  // still (a low-priority first) is taken instead. Null for none. Empties
  // the list.
  static rt::Ref<Note> pressTarget(std::vector<rt::Ref<Note>>& candidates, const std::function<void(Note*)>& drop);
  // Kills the note, takes it out of `notes` (closing the gap) and destroys it.
  static void removeNote(pixie::PxTypedGroup* notes, Note* note);
  // A splash for the note's lane over that lane's receptor of `strums`
  // (none when the lane has no receptor), reusing a finished one.
  static NoteSplash* splashOnNote(pixie::PxTypedGroup* splashes, pixie::PxTypedGroup* strums, Note* note);
  static NoteSplash* splashAt(pixie::PxTypedGroup* splashes, double x, double y, int32_t lane, Note* note);

  // The two voice tracks (either may be null) put at `time` and the rate,
  // each where it is that long, then played.
  static void resumeVoices(double time, double rate, pixie::PxSound* a, pixie::PxSound* b);

  // With guitar-hero sustains a sustain piece whose head is still in play,
  // neither hit nor missed, leaves its miss to the head: the head's miss
  // covers the whole hold, whichever of the two a frame meets first.
  static bool waitsForHead(const Note& n, bool guitarHeroSustains);

  static bool live(const Note* n);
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
