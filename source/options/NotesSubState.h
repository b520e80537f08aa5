// NotesSubState: the note colour editor. Each lane is painted by three
// colours (main, light, outline) that the palette shader mixes by a note
// picture's red, green and blue; this screen edits them for the normal and,
// separately, the pixel note skin (CONTROL or the skin icon switches), in
// place in the preferences, which the options menu saves when it closes.
//
// The colour tools: the readouts, a hue and saturation wheel, a brightness
// bar, a palette picture, six hex digits typed in place, copy and paste
// through the clipboard, and reset of the channel (Shift or the left
// shoulder button: the whole lane). A mouse or, with a gamepad, an on-screen
// pointer moved by the left stick works them.
//
// A palette pixel always gives an opaque colour (a clear pixel would make
// invisible notes), and a press outside the picture's pixels picks nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "pixie/addons/display/shapes/PxShapeCircle.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "runtime/Array.h"
#include "runtime/ds/Map.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/Alphabet.h"
#include "source/objects/Note.h"
#include "source/shaders/RGBPalette.h"

namespace game {

class PX_GAME_API NotesSubState : public MusicBeatSubstate {
  RT_CLASS(NotesSubState, MusicBeatSubstate)

 public:
  NotesSubState();

  bool onModeColumn = true;
  int32_t curSelectedMode = 0;
  int32_t curSelectedNote = 0;
  bool onPixel = false;
  rt::Ref<rt::Array> dataArray;

  rt::Ref<pixie::PxSprite> hexTypeLine;
  int32_t hexTypeNum = -1;
  double hexTypeVisibleTimer = 0;

  rt::Ref<pixie::PxSprite> copyButton;
  rt::Ref<pixie::PxSprite> pasteButton;
  rt::Ref<pixie::PxSprite> colorGradient;
  rt::Ref<pixie::PxSprite> colorGradientSelector;
  rt::Ref<pixie::PxSprite> colorPalette;
  rt::Ref<pixie::PxSprite> colorWheel;
  rt::Ref<pixie::PxShapeCircle> colorWheelSelector;

  rt::Ref<Alphabet> alphabetR;
  rt::Ref<Alphabet> alphabetG;
  rt::Ref<Alphabet> alphabetB;
  rt::Ref<Alphabet> alphabetHex;

  rt::Ref<pixie::PxSprite> modeBG;
  rt::Ref<pixie::PxSprite> notesBG;

  rt::Ref<pixie::PxShapeCircle> controllerPointer;
  bool _lastControllerMode = false;
  rt::Ref<pixie::PxText> tipTxt;

  int32_t _storedColor = 0;
  bool changingNote = false;
  rt::Ref<pixie::PxSprite> holdingOnObj;
  rt::Ref<rt::IntMap> allowedTypeKeys = rt::make<rt::IntMap>();  // key code -> the character it types

  rt::Ref<pixie::PxSprite> skinNote;
  rt::Ref<pixie::PxTypedGroup> modeNotes;
  rt::Ref<pixie::PxTypedGroup> myNotes;
  rt::Ref<Note> bigNote;

  void update(double elapsed) override;
  void spawnNotes();
  void updateNotes(bool instant = false);
  void changeSelectionMode(int32_t change = 0);
  void changeSelectionNote(int32_t change = 0);
  rt::Ref<Alphabet> makeColorAlphabet(double x = 0, double y = 0);
  void updateTip();

  bool pointerOverlaps(pixie::PxBasic* target);
  double pointerX();
  double pointerY();
  pixie::PxPoint pointerPxPoint();

  rt::Ref<RGBPalette> getShader();
  int32_t getShaderColor();
  void setShaderColor(int32_t value);
  void updateColors(std::optional<int32_t> specific = std::nullopt);
  void centerHexTypeLine();

  // The colour of the palette picture's pixel under a point, made opaque;
  // none outside the picture.
  std::optional<int32_t> paletteColorAt(double x, double y);
  // The colour a pasted text gives: six hex digits after "#" and "0x" go.
  static std::optional<int32_t> pastedColor(const std::string& text);
  // The wheel's colour at a point for a stored brightness.
  int32_t wheelColorAt(const pixie::PxPoint& p, double brightness);
  // The bar's colour at a height for the stored colour.
  int32_t gradientColorAt(double y);

 private:
  void pointBigNote();
  void switchSkin();
  void pressTools();
  void dragStep(bool moved, bool pressed);
  void typeStep(double elapsed);
  void copyPasteStep(bool moved, bool pressed);
  void resetStep();
  int32_t defaultColor(int32_t channel);
};

}  // namespace game
