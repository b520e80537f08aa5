// PxInputText: a one-line text field of the widget kit. A click on it gives
// it the focus (a click elsewhere, or a step it is not updated in, takes the
// focus away); while focused it takes typed text (any script, through the
// stage's text-input event), Backspace, Delete, Left, Right, Home, End,
// Ctrl+A (selects the whole text: what is typed or pasted next replaces it,
// Backspace or Delete empties the field, a caret key ends the selection),
// Ctrl+C (copies the whole text) and Ctrl+V (pastes the clipboard's first
// line) as the keys arrive. A character the window sends for a Ctrl chord
// is no typing.
//
// Each user change, and Enter and Ctrl+C, runs `callback(text, action)` with
// the field's text and the action's name: "input", "backspace", "delete",
// "paste", "copy" or "enter". Enter inserts nothing and keeps the focus.
// Setting `text` or `hasFocus` by code runs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pixie/group/PxSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace prism {
class TextField;
}  // namespace prism

namespace pixie {

class PX_PIXIE_API PxInputText : public PxSpriteGroup {
  RT_CLASS(PxInputText, PxSpriteGroup)

 public:
  static constexpr const char* INPUT_ACTION = "input";
  static constexpr const char* BACKSPACE_ACTION = "backspace";
  static constexpr const char* DELETE_ACTION = "delete";
  static constexpr const char* PASTE_ACTION = "paste";
  static constexpr const char* COPY_ACTION = "copy";
  static constexpr const char* ENTER_ACTION = "enter";

  explicit PxInputText(double x = 0, double y = 0, int32_t width = 150, const std::string& text = "",
                       int32_t size = 8, int32_t textColor = int32_t(0xFF000000),
                       int32_t backgroundColor = int32_t(0xFFFFFFFF));
  ~PxInputText() override;

  // callback(text, action) after each user change, Enter and Ctrl+C.
  rt::Ref<rt::Function> callback;
  std::string name;
  // The longest text, in characters; 0 for no limit.
  int32_t maxLength = 0;
  rt::Ref<rt::Array> params;
  rt::Ref<PxSprite> background;
  rt::Ref<PxText> textLabel;
  rt::Ref<PxSprite> caret;

  const std::string& get_text() const { return text_; }
  std::string set_text(const std::string& value);
  bool get_hasFocus() const;
  bool set_hasFocus(bool value);
  // The caret's place in characters from the start.
  int32_t get_caretIndex() const;
  int32_t set_caretIndex(int32_t value);
  int32_t get_fieldWidth() const { return fieldWidth_; }

  void update(double elapsed) override;
  void destroy() override;
  double get_width() override;
  double get_height() override;

  // Keyboard input while focused (the kit hands it on as it arrives).
  void keyDown(int32_t keyCode, bool ctrl);
  void typed(const std::string& text);
  // The kit tells the field it gained or lost the focus.
  void focusChanged(bool focused);

  // For the widgets built on a field: runs after "enter" and on focus loss
  // ("blur"), after the callback.
  std::function<void(const char* action)> onAction;

 protected:
  // A user change: the callback, then what a subclass adds.
  virtual void changed(const char* action);
  void showText();

 private:
  std::string text_;
  size_t caret_ = 0;  // byte offset, always at a character boundary
  int32_t fieldWidth_ = 150;
  int32_t size_ = 8;
  double blink_ = 0;
  bool pressedOnField_ = false;
  bool allSelected_ = false;
  // The last key down was a Ctrl chord: the character it may bring is not typed.
  bool chord_ = false;
  void placeCaret();
  // Takes the whole text out when it is selected; whether it was.
  bool dropSelection();
  void insert(std::string s, const char* action);
};

}  // namespace pixie
