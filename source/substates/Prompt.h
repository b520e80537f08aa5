// Prompt: a small modal box with a message and two mouse buttons. The first
// button calls the OK function and closes the box, the second the cancel
// function; a caller may have it accept at once without showing anything.
// The box is two solid panels (a grey face over a black border two pixels
// larger) whose corners are rounded pixel by pixel.
//
// A box that asks the player on a script's behalf takes `playerAnswer`
// instead of the functions: it is kept out of the reflected members and
// answers yes only for a click of the player's pointer on the first button
// (never for code that calls the buttons' functions, at any time); a box
// closed any other way answers no.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/Function.h"
#include "source/backend/MusicBeatSubstate.h"

namespace pixie {
class PxSprite;
class PxButton;
}  // namespace pixie

namespace game {

class PX_GAME_API Prompt : public MusicBeatSubstate {
  RT_CLASS(Prompt, MusicBeatSubstate)

 public:
  explicit Prompt(std::string promptText = "", int32_t defaultSelected = 0, rt::Ref<rt::Function> okCallback = nullptr,
                  rt::Ref<rt::Function> cancelCallback = nullptr, bool acceptOnDefault = false,
                  std::optional<std::string> option1 = std::nullopt,
                  std::optional<std::string> option2 = std::nullopt);

  // The default choice the caller gave; the box itself does not read it.
  int32_t selected = 0;
  rt::Ref<rt::Function> okc;
  rt::Ref<rt::Function> cancelc;
  // Made for scripts that look for it; never shown.
  rt::Ref<pixie::PxSprite> buttons;
  std::string theText;
  bool goAnyway = false;
  rt::Value UI_box;
  rt::Ref<pixie::PxSprite> panel;
  rt::Ref<pixie::PxSprite> panelbg;
  rt::Ref<pixie::PxButton> buttonAccept;
  rt::Ref<pixie::PxButton> buttonNo;
  // Side of the square cut out at each corner before the round is drawn.
  int32_t cornerSize = 10;
  // The player's own answer (see above); called once.
  std::function<void(bool yes)> playerAnswer;

  void create() override;
  // Also destroys the buttons when they never joined the box (accepted at once).
  void destroy() override;
  // A solid w x h image of the colour with its four corners rounded.
  void makeSelectorGraphic(rt::Ref<pixie::PxSprite> sprite, int32_t width, int32_t height, int32_t color);
  // Draws one rounded corner (which one: the two flips) into the sprite's image.
  void drawCircleCornerOnSelector(rt::Ref<pixie::PxSprite> sprite, bool flipX, bool flipY, int32_t color);

 private:
  void answer(bool yes);
};

}  // namespace game
