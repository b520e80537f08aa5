// CharacterEditorState: the editor of one character file. The character
// stands on a preview of the first week's stage beside two silhouettes, seen
// through a world camera the user pans and zooms; an overlay camera shows the
// health-bar and icon preview, the list of animations with their offsets,
// the zoom and frame readouts, the help and two tab boxes (Ghost and
// Settings; Character and Animations).
//
// The screen owns three plain parts: the keyboard and mouse controls
// (CharacterEditorControls), the four tabs and their actions
// (CharacterEditorTabs) and the ghost copy (CharacterEditorGhost). The
// character's data is saved through the editors' file dialog only; every
// change to it marks the unsaved-edits flag, and leaving, choosing or
// reloading a character or the template with unsaved edits asks first.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pixie/math/PxPoint.h"
#include "runtime/Array.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/editors/CharacterEditorControls.h"
#include "source/states/editors/CharacterEditorGhost.h"
#include "source/states/editors/CharacterEditorTabs.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorStatusLine.h"

namespace pixie {
class PxCamera;
class PxSprite;
class PxSpriteGroup;
class PxText;
class PxTypedGroup;
class PxUITabMenu;
}  // namespace pixie

namespace game {

class Bar;
class Character;
class HealthIcon;

class PX_GAME_API CharacterEditorState : public MusicBeatState {
  RT_CLASS(CharacterEditorState, MusicBeatState)

 public:
  explicit CharacterEditorState(std::optional<std::string> character = std::nullopt, bool goToPlayState = true);

  static constexpr const char* kHelpText =
      "CAMERA\r\n\t\t\nE/Q - Camera Zoom In/Out\r\n\t\t\nJ/K/L/I - Move Camera\r\n\t\t\nR - Reset Camera Zoom\r\n\t\t\n"
      "\r\n\t\t\nCHARACTER\r\n\t\t\nCtrl + R - Reset Current Offset\r\n\t\t\nCtrl + C - Copy Current Offset\r\n\t\t\n"
      "Ctrl + V - Paste Copied Offset on Current Animation\r\n\t\t\nCtrl + Z - Undo Last Paste or Reset\r\n\t\t\n"
      "W/S - Previous/Next Animation\r\n\t\t\nSpace - Replay Animation\r\n\t\t\n"
      "Arrow Keys/Mouse & Right Click - Move Offset\r\n\t\t\nA/D - Frame Advance (Back/Forward)\r\n\t\t\n\r\n\t\t\n"
      "OTHER\r\n\t\t\nF12 - Toggle Silhouettes\r\n\t\t\n"
      "Hold Shift - Move Offsets 10x faster and Camera 4x faster\r\n\t\t\nHold Control - Move camera 4x slower";

  rt::Ref<Character> character;
  rt::Ref<pixie::PxSprite> cameraFollowPointer;
  rt::Ref<pixie::PxSpriteGroup> silhouettes;
  pixie::PxPoint dadPosition;
  pixie::PxPoint bfPosition;
  rt::Ref<pixie::PxSprite> helpBg;
  rt::Ref<pixie::PxSpriteGroup> helpTexts;
  rt::Ref<pixie::PxText> cameraZoomText;
  rt::Ref<pixie::PxText> frameAdvanceText;
  // The outcome of the last save, or why a typed name was refused.
  rt::Ref<EditorStatusLine> statusLine;
  rt::Ref<EditorFileDialog> dialog = rt::make<EditorFileDialog>();
  // Set by every change to the character's data; cleared by a load or a save.
  rt::Ref<EditorDirtyFlag> dirty = rt::make<EditorDirtyFlag>();
  rt::Ref<Bar> healthBar;
  rt::Ref<HealthIcon> healthIcon;
  std::string _char;
  bool _goToPlayState = true;
  rt::Ref<rt::Array> anims;
  rt::Ref<pixie::PxTypedGroup> animsTxtGroup;
  int32_t curAnim = 0;
  rt::Ref<pixie::PxCamera> camEditor;
  rt::Ref<pixie::PxCamera> camHUD;
  rt::Ref<pixie::PxUITabMenu> UI_box;
  rt::Ref<pixie::PxUITabMenu> UI_characterbox;
  double ghostAlpha = 0.6;
  std::string assetFolder = "week1";
  std::vector<std::string> characterList;
  bool leaving = false;

  CharacterEditorControls controls;
  CharacterEditorTabs tabs;
  CharacterEditorGhost ghosts;

  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params = nullptr) override;

  void loadBG();
  void makeUIMenu();
  void addHelpScreen();
  void updatePointerPos(bool snap = true);
  void updateCharacterPositions();
  void updateHealthBar();
  void updatePresence();
  void updateTextColors();
  static bool predictCharacterIsNotPlayer(const std::string& name);

  // Loading (the character and everything that shows its data).
  void addCharacter(bool reload = false);
  void reloadCharacterImage();
  void reloadCharacterOptions();
  void reloadAnimList();
  void reloadAnimationDropDown();
  void reloadCharacterDropDown();
  // Rewrites the list line of one record.
  void refreshListLine(int32_t index);

  // Registers one animation on the character's frames or atlas player, with
  // a zero offset when it has none.
  void addAnimation(const std::string& name, const std::string& prefix, double fps, bool loop,
                    const rt::Ref<rt::Array>& indices);

  // Saving through the save dialog; a second save while one is open is ignored.
  void saveCharacter();
  // Marks the character's data changed.
  void markDirty();
  // Runs `action` at once when nothing is unsaved, else after the user agrees.
  void confirmDiscard(std::function<void()> action);
  // Leaves the editor for the play state or the hub.
  void leave();
  // Whether one of the text fields has the keyboard focus.
  bool textInputHasFocus() const;
};

}  // namespace game
