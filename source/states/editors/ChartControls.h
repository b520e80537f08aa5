// ChartControls: the chart editor's mouse and keys. Keys are read from the
// keyboard directly (not the rebindable actions) and are blocked while a text
// field, a stepper's field or an open drop-down list has them; Enter then
// ends typing.
#pragma once

#include <cstdint>

namespace game {

class ChartingState;

class PX_GAME_API ChartControls {
 public:
  explicit ChartControls(ChartingState& editor) : ed(editor) {}

  // The grid cursor and the clicks on the grid.
  void mouse();
  // Whether a field or an open list takes the keys (switching the volume keys as it goes).
  bool blocked();
  // The editor keys of the frame; false when the editor was left (the frame ends).
  bool keys(double elapsed);
  // Esc: the music stopped, the voices paused and muted, the chart autosaved,
  // the time and the music's end remembered, and the test play opened over
  // the editor at its playback rate.
  void testPlay();
  // The playback-speed keys, read even while typing.
  void speedKeys();
  // A key held down, or gone down in this frame.
  static bool held(int32_t key);
  static bool hit(int32_t key);
  // Inside the current grid (strict comparisons).
  bool overGrid(double x, double y) const;

 private:
  // One snap back or forward from the editor's beat rounded to the snap, as
  // a song time; the Up and Down keys, the wheel by snap and the vortex moves
  // all go through it.
  double snappedTime(bool forward) const;
  void leaveToHub();
  void playChart();
  ChartingState& ed;
  // The key (Backspace to leave, Enter to play the chart) whose leave was
  // refused once because the autosave failed: its next press goes; -1 for none.
  int32_t goWithoutAutosave_ = -1;
  // The autosave before the editor is left by `key`: true when it was
  // written, or when the key was pressed again after a failure was told.
  bool autosavedBeforeLeaving(int32_t key, const char* again);
};

}  // namespace game
