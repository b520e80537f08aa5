// CharacterEditorControls: the character editor's keyboard and mouse, run
// once a frame when no text field has the focus: the camera's pan and zoom,
// the choice of animation, the offset moved by arrows or a right-button drag,
// copied, pasted, reset and undone, frame stepping, the silhouettes, the help
// and leaving. It keeps the hold timers and the two offset stores.
#pragma once

#include <array>
#include <optional>

namespace game {

class CharacterEditorState;

class PX_GAME_API CharacterEditorControls {
 public:
  std::array<double, 2> copiedOffset{0, 0};
  std::optional<std::array<double, 2>> undoOffsets;
  double holdingArrowsTime = 0, holdingArrowsElapsed = 0;
  double holdingFrameTime = 0, holdingFrameElapsed = 0;

  void update(CharacterEditorState& s, double elapsed);

 private:
  void camera(CharacterEditorState& s, double elapsed, double shift, double control);
  void chooseAnimation(CharacterEditorState& s);
  bool offsets(CharacterEditorState& s, double elapsed, double shiftStep);
  void writeBack(CharacterEditorState& s);
  void frames(CharacterEditorState& s, double elapsed, double shift);
  void helpAndLeaving(CharacterEditorState& s);
};

}  // namespace game
