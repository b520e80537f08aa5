// ChartGrid: the chart editor's grid and its rendered notes. The current
// section is a checkerboard of one event column and eight lanes, one row per
// step at zoom 1; the next section hangs dimmed below it. The rendered notes,
// sustains and labels are rebuilt from the chart on every change and never
// edited in place; the note, marker, tail and label sprites a rebuild drops
// are kept in a pool for the next one (`ChartNotePool`). Grid sizes are whole rows: a
// section shorter than one row still gets one.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"
#include "source/states/editors/ChartNotePool.h"

namespace pixie {
class PxBasic;
class PxSprite;
}

namespace game {

class ChartingState;
class Note;

class PX_GAME_API ChartGrid {
 public:
  explicit ChartGrid(ChartingState& editor) : ed(editor) {}

  // Rebuilds both grids and the separators, then the notes.
  void reloadGridLayer();
  // Sets the song clock's tempo for the current section and rebuilds every rendered note.
  void updateGrid();
  rt::Ref<Note> setupNoteData(const rt::Value& entry, bool isNextSection);
  // The same with the current section's start time (ms) given: a rebuild
  // takes it once, not once a note by a walk over every section before.
  rt::Ref<Note> setupNoteData(const rt::Value& entry, bool isNextSection, double sectionStart);
  rt::Ref<pixie::PxSprite> setupSusNote(const Note& note);
  double getYfromStrum(double strumTime, bool doZoomCalc = true) const;
  double getStrumTime(double y, bool doZoomCalc = true) const;
  double getYfromStrumNotes(double strumTime, double beats) const;
  void updateHeads();
  // Rows of a grid of `beats` beats at the current zoom: at least one.
  int32_t rowsFor(double beats) const;
  // Empties the five rendered groups: their plain notes, markers, tails and
  // labels go back to the pool, their other living members are destroyed.
  void clearRendered();
  // Destroys the pooled sprites (when the screen goes).
  void releasePool() { pool.clear(); }
  // Counts the emptyings of the rendered groups: a sprite held from before a
  // change of this count no longer stands for what it showed.
  uint64_t rebuilds() const { return rebuilds_; }

 private:
  rt::Ref<pixie::PxSprite> makeGrid(double beats) const;
  void renderNotes();
  // Tells the rendered groups that are layers (ChartNoteLayer) that their members changed.
  void tellLayers();
  ChartingState& ed;
  ChartNotePool pool;
  uint64_t rebuilds_ = 0;
  // What a rebuild makes for each of the five groups, emptied after it joins
  // them; kept so that a section change gathers into the room the last left.
  struct Made {
    std::vector<rt::Ref<pixie::PxBasic>> notes, tails, labels, next, nextTails;
  } made_;
};

}  // namespace game
