// NoteChain: the note objects of a planned chart (`ChartNotes::plan`), made
// in plan order, each knowing the one made before it. A sustain piece joins
// its head's tail; the piece before it is stretched to one step of the
// trail (its drawn height a full piece on normal stages) and shortened by
// the playback rate; every note moves right by half the game width on the
// player's side, or, with middle scroll, the opponent's to both sides of the
// player's lanes. The play state and the chart editor's test play both make
// their notes here.
#pragma once

#include <functional>
#include <vector>

#include "runtime/Object.h"
#include "source/states/ChartNotes.h"

namespace game {

class Note;

class PX_GAME_API NoteChain {
 public:
  // `createdFrom`: the object whose `songSpeed` the pieces are sized by
  // (null: the running play state). `made` sees each note once it is set up.
  static void make(const std::vector<PlannedNote>& plan, rt::Object* createdFrom, double playbackRate,
                   const std::function<void(const rt::Ref<Note>&, const PlannedNote&)>& made);
};

}  // namespace game
