#include "pixie/ui/PxInputText.h"

#include <algorithm>
#include <cmath>

#include "keel/Clipboard.h"
#include "pixie/ui/PxUIInput.h"
#include "prism/text/TextField.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {

constexpr int32_t KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_END = 35, KEY_HOME = 36, KEY_LEFT = 37, KEY_RIGHT = 39,
                  KEY_DELETE = 46, KEY_A = 65, KEY_C = 67, KEY_V = 86;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += continuation(c) ? 0 : 1;
  return n;
}

// Drops control characters (line breaks, tabs): a field holds one line.
std::string printable(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s)
    if (c >= 0x20 && c != 0x7F) out += char(c);
  return out;
}

// The first `n` characters of s.
std::string firstCharacters(const std::string& s, size_t n) {
  size_t i = 0;
  for (; i < s.size(); ++i)
    if (!continuation(static_cast<unsigned char>(s[i])) && n-- == 0) break;
  return s.substr(0, i);
}

// A text field the caret's place is measured with, in the label's format.
prism::TextField& measurer() {
  static auto* m = new rt::Ref<prism::TextField>(rt::make<prism::TextField>());
  return **m;
}

}  // namespace

PxInputText::PxInputText(double X, double Y, int32_t width, const std::string& text, int32_t size, int32_t textColor,
                         int32_t backgroundColor)
    : PxSpriteGroup(X, Y), fieldWidth_(std::max(width, 8)), size_(std::max(size, 1)) {
  background = rt::make<PxSprite>();
  PxUIInput::drawBox(background.get(), fieldWidth_, size_ + 6, backgroundColor, int32_t(0xFF000000));
  add(background);
  textLabel = PxUIInput::makeLabel(2, 2, fieldWidth_ - 4, "", size_, textColor);
  textLabel->set_wordWrap(false);
  add(textLabel);
  caret = rt::make<PxSprite>(2, 2);
  caret->makeGraphic(1, size_ + 2, textColor | int32_t(0xFF000000));
  caret->set_visible(false);
  add(caret);
  set_text(text);
}

PxInputText::~PxInputText() {
  // The owner of the hook may be going already.
  onAction = nullptr;
  callback = nullptr;
  PxUIInput::blur(this);
}

void PxInputText::destroy() {
  PxUIInput::blur(this);
  callback = nullptr;
  onAction = nullptr;
  PxSpriteGroup::destroy();
}

double PxInputText::get_width() { return fieldWidth_; }
double PxInputText::get_height() { return size_ + 6; }

std::string PxInputText::set_text(const std::string& value) {
  allSelected_ = false;
  text_ = printable(value);
  if (maxLength > 0 && characters(text_) > size_t(maxLength)) text_ = firstCharacters(text_, size_t(maxLength));
  caret_ = text_.size();
  showText();
  return text_;
}

void PxInputText::showText() {
  if (textLabel) textLabel->set_text(text_);
  placeCaret();
}

bool PxInputText::get_hasFocus() const { return PxUIInput::focus() == this; }

bool PxInputText::set_hasFocus(bool value) {
  if (value) PxUIInput::setFocus(this);
  else PxUIInput::blur(this);
  return value;
}

int32_t PxInputText::get_caretIndex() const { return int32_t(characters(text_.substr(0, caret_))); }

int32_t PxInputText::set_caretIndex(int32_t value) {
  caret_ = firstCharacters(text_, size_t(std::max(value, 0))).size();
  placeCaret();
  return get_caretIndex();
}

void PxInputText::placeCaret() {
  if (!caret || !textLabel || !textLabel->textField) return;
  double w = 0;
  // The selection is the caret drawn across the whole text, faint.
  const bool block = allSelected_ && !text_.empty();
  if (caret_ > 0 || block) {
    prism::TextField& m = measurer();
    m.set_defaultTextFormat(textLabel->textField->get_defaultTextFormat());
    m.embedFonts = textLabel->textField->embedFonts;
    m.set_text(text_.substr(0, caret_));
    w = m.get_textWidth();
  }
  w = std::min(w, double(fieldWidth_ - 5));
  caret->origin.set(0, 0);
  caret->scale.set(block ? std::max(w, 1.0) : 1, 1);
  caret->set_alpha(block ? 0.35 : 1);
  caret->set_x(x + 2 + (block ? 0 : w));
  caret->set_y(y + 2);
}

bool PxInputText::dropSelection() {
  if (!allSelected_) return false;
  allSelected_ = false;
  text_.clear();
  caret_ = 0;
  return true;
}

void PxInputText::focusChanged(bool focused) {
  blink_ = 0;
  allSelected_ = false;
  chord_ = false;
  if (caret) caret->set_visible(focused);
  if (focused) {
    caret_ = text_.size();
    placeCaret();
  } else if (onAction) {
    auto hook = onAction;
    hook("blur");
  }
}

void PxInputText::update(double elapsed) {
  PxSpriteGroup::update(elapsed);
  if (!visible || !exists) return;
  PxUIInput::track(this, background.get(), 0);
  PxUIInput::updated(this);
  if (PxUIInput::mousePressBegan()) {
    pressedOnField_ = PxUIInput::partUnderMouse(this) == 0;
    if (pressedOnField_) set_hasFocus(true);
    else set_hasFocus(false);
  }
  if (caret) {
    // Shown again with its page, the caret follows the focus, not the page.
    blink_ = get_hasFocus() ? blink_ + elapsed : 0;
    caret->set_visible(get_hasFocus() && (allSelected_ || std::fmod(blink_, 1.0) < 0.6));
  }
}

void PxInputText::changed(const char* action) {
  if (rt::Ref<rt::Function> held = callback) (*held)(rt::Value(text_), rt::Value(action));
}

void PxInputText::insert(std::string s, const char* action) {
  s = printable(s);
  if (maxLength > 0) {
    const size_t have = characters(text_);
    if (have >= size_t(maxLength)) return;
    s = firstCharacters(s, size_t(maxLength) - have);
  }
  if (s.empty()) return;
  if (dropSelection()) s = maxLength > 0 ? firstCharacters(s, size_t(maxLength)) : s;
  text_.insert(caret_, s);
  caret_ += s.size();
  showText();
  changed(action);
}

void PxInputText::typed(const std::string& text) {
  if (!get_hasFocus()) return;
  if (chord_) {
    chord_ = false;
    return;
  }
  insert(text, INPUT_ACTION);
}

void PxInputText::keyDown(int32_t keyCode, bool ctrl) {
  if (!get_hasFocus()) return;
  rt::Ref<PxInputText> keep(this);
  chord_ = ctrl;
  if (ctrl) {
    if (keyCode == KEY_A) {
      allSelected_ = true;
      caret_ = text_.size();
      placeCaret();
    } else if (keyCode == KEY_C) {
      keel::Clipboard::set_text(text_);
      if (rt::Ref<rt::Function> held = callback) (*held)(rt::Value(text_), rt::Value(COPY_ACTION));
    } else if (keyCode == KEY_V) {
      std::string clip = keel::Clipboard::get_text();
      clip = clip.substr(0, clip.find_first_of("\r\n"));
      insert(clip, PASTE_ACTION);
    }
    return;
  }
  // A caret key ends the selection; Backspace and Delete take it out.
  if (allSelected_ && (keyCode == KEY_BACKSPACE || keyCode == KEY_DELETE)) {
    const bool had = !text_.empty();
    dropSelection();
    showText();
    if (had) changed(keyCode == KEY_BACKSPACE ? BACKSPACE_ACTION : DELETE_ACTION);
    return;
  }
  if (allSelected_ && (keyCode == KEY_LEFT || keyCode == KEY_RIGHT || keyCode == KEY_HOME || keyCode == KEY_END)) {
    allSelected_ = false;
    placeCaret();
  }
  switch (keyCode) {
    case KEY_BACKSPACE: {
      if (caret_ == 0) return;
      size_t from = caret_ - 1;
      while (from > 0 && continuation(static_cast<unsigned char>(text_[from]))) --from;
      text_.erase(from, caret_ - from);
      caret_ = from;
      showText();
      changed(BACKSPACE_ACTION);
      return;
    }
    case KEY_DELETE: {
      if (caret_ >= text_.size()) return;
      size_t to = caret_ + 1;
      while (to < text_.size() && continuation(static_cast<unsigned char>(text_[to]))) ++to;
      text_.erase(caret_, to - caret_);
      showText();
      changed(DELETE_ACTION);
      return;
    }
    case KEY_LEFT:
      while (caret_ > 0 && continuation(static_cast<unsigned char>(text_[--caret_]))) {
      }
      placeCaret();
      return;
    case KEY_RIGHT:
      if (caret_ < text_.size()) ++caret_;
      while (caret_ < text_.size() && continuation(static_cast<unsigned char>(text_[caret_]))) ++caret_;
      placeCaret();
      return;
    case KEY_HOME:
      caret_ = 0;
      placeCaret();
      return;
    case KEY_END:
      caret_ = text_.size();
      placeCaret();
      return;
    case KEY_ENTER:
      if (rt::Ref<rt::Function> held = callback) (*held)(rt::Value(text_), rt::Value(ENTER_ACTION));
      if (onAction) {
        auto hook = onAction;
        hook(ENTER_ACTION);
      }
      return;
    default: return;
  }
}

}  // namespace pixie

using pixie::PxInputText;

RT_REFLECT(PxInputText, "pixie.ui.PxInputText") {
  const rt::Value n;
  c.field("callback", &PxInputText::callback)
      .field("name", &PxInputText::name)
      .field("maxLength", &PxInputText::maxLength)
      .field("params", &PxInputText::params)
      .readonlyField("background", &PxInputText::background)
      .readonlyField("textLabel", &PxInputText::textLabel)
      .readonlyField("caret", &PxInputText::caret)
      .property("text", &PxInputText::get_text, &PxInputText::set_text)
      .property("hasFocus", &PxInputText::get_hasFocus, &PxInputText::set_hasFocus)
      .property("caretIndex", &PxInputText::get_caretIndex, &PxInputText::set_caretIndex)
      .readonly("fieldWidth", &PxInputText::get_fieldWidth)
      .method("keyDown", &PxInputText::keyDown)
      .method("typed", &PxInputText::typed)
      .constructor<double, double, int32_t, std::string, int32_t, int32_t, int32_t>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(150), rt::Value(""), rt::Value(8), rt::Value(int32_t(0xFF000000)),
           rt::Value(int32_t(0xFFFFFFFF))});
}
