// OptionsKit: what the options screens share: the menu sounds, the tinted
// backdrop, the key capture of the two rebinding prompts (the one of an
// options page's key row and the one of the key binding screen), and the
// texts of a row kept to what a screen can show.
//
// Key capture: holding the cancel input (Escape, pad B) or the delete input
// (Backspace, pad BACK) for more than half a second cancels or empties, one
// counter serving both; a shorter tap binds that key or button itself. In
// keyboard mode the first key that went down is taken, or a released Escape
// or Backspace; in gamepad mode a trigger, else the first pad with a button
// that went down or up, and B or BACK only on release.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "pixie/addons/display/shapes/PxShapeCircle.h"
#include "source/objects/Alphabet.h"

namespace game {

struct PX_GAME_API OptionsKit {
  // Plays "scrollMenu", "cancelMenu", "confirmMenu", ... once.
  static void sound(const std::string& name, double volume = 1);
  // The image "menuDesat" tinted, smoothed by the preference, centred.
  static rt::Ref<pixie::PxSprite> backdrop(int32_t tint);
  // The label of a key code or a pad input id.
  static std::string inputName(int32_t code, bool gamepad);
  // The code of a key or pad input name (case-blind); NONE when it names none.
  static int32_t inputCode(const std::string& name, bool gamepad);

  enum class Hold { None, Held, Cancel, Delete };
  // One frame of the two held commands: Held while one is held for up to
  // half a second, Cancel or Delete once past it, None (counter back to 0)
  // while neither is held.
  static Hold holdStep(double elapsed, double& holdingEsc);
  // The key code (keyboard) or pad input id (gamepad) captured in this frame.
  static std::optional<int32_t> capture(bool gamepad);

  // What one frame of an open prompt brings: nothing yet, a cancel (its
  // sound already played), a delete, or a captured code.
  struct PromptInput {
    enum What { Wait, Cancel, Delete, Captured } what = Wait;
    int32_t code = -1;
  };
  static PromptInput promptFrame(double elapsed, double& holdingEsc, bool gamepad);

  // The prompt's dimmer, title and hint, added on top of the host; the
  // volume keys are off meanwhile, so that they can be bound.
  static void openPrompt(pixie::PxState& host, const std::string& title, rt::Ref<pixie::PxSprite>& black,
                         rt::Ref<Alphabet>& text, rt::Ref<Alphabet>& hint);
  // Destroys and removes them; the dimmer's fade stops first.
  static void closePrompt(pixie::PxState& host, rt::Ref<pixie::PxSprite>& black, rt::Ref<Alphabet>& text,
                          rt::Ref<Alphabet>& hint);
  // The most characters a row shows as its label or its value text. Both
  // are drawn letter by letter, and a mod's settings file may give a label
  // of megabytes, or a format of many "%v" over a long choice, whose text
  // would hold the game for minutes: what no screen can show is left off.
  static constexpr size_t kLongestRowText = 512;
  // The most characters of the description box, laid out whole whenever its
  // row is selected: far more lines than the screen has room for.
  static constexpr size_t kLongestDescription = 2048;
  // `text` kept to its first `most` characters; `cut` is set when it was longer.
  static std::string cutText(std::string_view text, size_t most, bool& cut);
  // A row's value text: `format` with every "%v" replaced by `value`, and
  // then every "%d" of that by `fallback` (so a "%d" that a value brings is
  // replaced too), built no further than `most` characters; `cut` is set
  // when something was left off.
  static std::string formatRow(std::string_view format, std::string_view value, std::string_view fallback, size_t most,
                               bool& cut);
  // Squeezes a text horizontally to at most the width.
  static void squeeze(Alphabet& text, double maxWidth);
  // The checkered grid that drifts over a screen's backdrop, fading in.
  static rt::Ref<pixie::PxSprite> scrollingGrid();
  // The white, semi-transparent pointer circle of a screen in gamepad mode,
  // drawn centred on its position and placed at the screen's centre.
  static rt::Ref<pixie::PxShapeCircle> pointerCircle(double radius);
  // The left stick of the first active gamepad whose stick is off centre;
  // false (both 0) when none is.
  static bool leftStick(double& x, double& y);
  // The pointer moved by the stick at full speed (1000 px/s) within the game area.
  static void movePointer(pixie::PxSprite& pointer, double x, double y, double elapsed);
  // PlayStation glyphs for the "[" and "]" labels of a PS4 pad, in gamepad mode.
  static void playstationCheck(Alphabet* alpha, bool gamepad);
};

}  // namespace game
