// ChartDataTab: the chart editor's Data tab, the chart's presentation fields
// that are not notes: the game-over character, death sound, loop and retry
// music, the note and splash textures and the "disableNoteRGB" switch. Typing
// stores a field at once (the editor's widget events); no name is checked
// here, a missing asset is found out where it is loaded.
#pragma once

namespace game {

class ChartingState;

class PX_GAME_API ChartDataTab {
 public:
  explicit ChartDataTab(ChartingState& editor) : ed(editor) {}

  // Builds the tab into the editor's tab box from the chart's fields.
  void addDataUI();
  // "Change Notes": the typed note texture into the chart, the notes redrawn with it.
  void changeNotes();
  // The "Disable Note RGB" box: its state into the chart, the notes redrawn.
  void setNoteRGB(bool disabled);

 private:
  ChartingState& ed;
};

}  // namespace game
