#include "pixie/ui/PxButton.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace pixie {

PxButton::PxButton(double X, double Y, std::optional<std::string> text, rt::Ref<rt::Function> onClick)
    : PxTypedButton(X, Y, std::move(onClick)) {
  for (int32_t s = NORMAL; s <= PRESSED; ++s)
    if (PxBasePoint* offset = labelOffsetAt(s)) offset->set(offset->x, offset->y + 3);
  if (text) initLabel(std::move(text));
}

void PxButton::initLabel(std::optional<std::string> text) {
  if (!text) return;
  const PxBasePoint* normal = labelOffsetAt(NORMAL);
  auto made = rt::make<PxText>(x + (normal ? normal->x : 0), y + (normal ? normal->y : 0), 80, std::move(text));
  made->setFormat(std::nullopt, 8, 0x333333, std::string("center"));
  if (std::optional<double> a = labelAlphaAt(status)) made->set_alpha(*a);
  made->drawFrame(true);
  set_label(made);
}

std::optional<std::string> PxButton::get_text() const {
  if (PxText* t = textLabel()) return t->text;
  return std::nullopt;
}

std::optional<std::string> PxButton::set_text(std::optional<std::string> text) {
  if (!label) initLabel(text);
  else if (PxText* t = textLabel()) t->set_text(text.value_or(""));
  return text;
}

void PxButton::resetHelpers() {
  PxTypedButton::resetHelpers();
  if (PxText* t = textLabel()) {
    const auto w = int32_t(get_width());
    t->frameWidth = w;
    t->set_fieldWidth(w);
    t->set_size(t->get_size());  // lays the text out again for the new width
  }
}

}  // namespace pixie

using pixie::PxButton;

RT_REFLECT(PxButton, "pixie.ui.PxButton") {
  static const int32_t normal = PxButton::NORMAL, highlight = PxButton::HIGHLIGHT, pressed = PxButton::PRESSED;
  c.staticField("NORMAL", &normal)
      .staticField("HIGHLIGHT", &highlight)
      .staticField("PRESSED", &pressed)
      .property("text", &PxButton::get_text, &PxButton::set_text)
      .method("initLabel", &PxButton::initLabel)
      .constructor<double, double, std::optional<std::string>, rt::Ref<rt::Function>>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(), rt::Value()});
}
