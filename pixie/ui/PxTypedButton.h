// PxTypedButton: a clickable sprite with three statuses (normal, highlight,
// pressed), an optional label sprite drawn over it, and four events (up,
// down, over, out), each a callback and a sound.
//
// Every visible update it checks every listed mouse button and every touch
// point against each of its cameras. A press that starts outside and is
// dragged onto the button presses it while `allowSwiping` holds; a press
// whose pointer travels farther than `maxInputMovement` is dropped. A mouse
// click completes through the stage's "mouseUp" event, inside the event
// dispatch; touches complete in the update that sees their release. The
// button's own press state is a four-state input (`input`), read through
// `justReleased`, `released`, `pressed` and `justPressed` like a key.
//
// A click also sends the widget event "click_button" (PxUIState::sendEvent).
//
// C++ note: the label may be any sprite; PxButton gives it a text label.
// The constructor loads the default graphic through this class's own
// `loadDefaultGraphic`; a subclass that draws itself differently loads its
// graphic in its own constructor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/input/PxInput.h"
#include "pixie/ui/PxButtonEvent.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace prism {
class Stage;
}  // namespace prism

namespace pixie {

class PxAtlas;
class PxPointer;

class PX_PIXIE_API PxTypedButton : public PxSprite {
  RT_CLASS(PxTypedButton, PxSprite)

 public:
  static constexpr int32_t NORMAL = 0;
  static constexpr int32_t HIGHLIGHT = 1;
  static constexpr int32_t PRESSED = 2;
  static constexpr const char* CLICK_EVENT = "click_button";
  // The engine's built-in button image: three 80 × 20 frames, top to bottom.
  static const char* const DEFAULT_GRAPHIC;

  explicit PxTypedButton(double x = 0, double y = 0, rt::Ref<rt::Function> onClick = nullptr);

  // The entry of a status, or nothing when the list has none that fits.
  PxBasePoint* labelOffsetAt(int32_t status) const;
  std::optional<double> labelAlphaAt(int32_t status) const;
  ~PxTypedButton() override;

  rt::Ref<PxSprite> label;
  // Script lists, indexed by status (the mouse buttons by none): a script may
  // change them in place.
  rt::Ref<rt::Array> labelOffsets;
  rt::Ref<rt::Array> labelAlphas;
  rt::Ref<rt::Array> statusAnimations;
  bool allowSwiping = true;
  rt::Ref<rt::Array> mouseButtons;
  double maxInputMovement;
  int32_t status = NORMAL;
  rt::Ref<PxButtonEvent> onUp;
  rt::Ref<PxButtonEvent> onDown;
  rt::Ref<PxButtonEvent> onOver;
  rt::Ref<PxButtonEvent> onOut;
  rt::Ref<PxSprite> _spriteLabel;
  rt::Ref<PxInput> input;
  rt::Ref<PxInput> currentInput;
  int32_t lastStatus = -1;

  // Sprite operations replaced.
  void destroy() override;
  void update(double elapsed) override;
  void draw() override;
  double set_x(double value) override;
  double set_y(double value) override;
  void graphicLoaded() override;
  double set_alpha(double value) override;

  // Added virtual operations.
  virtual void loadDefaultGraphic();
  virtual void updateStatusAnimation();
  virtual void updateButton();
  virtual void onUpHandler();
  virtual void onDownHandler();
  virtual void onOverHandler();
  virtual void onOutHandler();

  bool stampOnAtlas(PxAtlas* atlas);
  void setupAnimation(const std::string& animationName, int32_t frameIndex);
  bool checkMouseOverlap();
  bool checkTouchOverlap();
  bool checkInput(PxPointer* pointer, PxInput* input, PxBasePoint* justPressedPosition, PxCamera* camera);
  void updateStatus(PxInput* input);
  void updateLabelPosition();
  void updateLabelAlpha();
  void onUpEventListener();
  rt::Ref<PxSprite> set_label(rt::Ref<PxSprite> value);
  int32_t set_status(int32_t value);

  bool get_justReleased() const { return input && input->get_justReleased(); }
  bool get_released() const { return input && input->get_released(); }
  bool get_pressed() const { return input && input->get_pressed(); }
  bool get_justPressed() const { return input && input->get_justPressed(); }

 private:
  // The stage the release listener is on (null when none is) and the listener.
  prism::Stage* _listenStage = nullptr;
  rt::Ref<rt::Function> _upListener;
  void removeUpListener();
};

}  // namespace pixie
