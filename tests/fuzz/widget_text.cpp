// Fuzz harness of what a player types and keys into the widget kit's text
// fields: any bytes as typed text (broken UTF-8, control characters), key
// presses, length limits and caret moves, and any text applied to a
// numeric stepper. Nothing may fail; a field never holds a control
// character or more characters than its limit, its caret stays within its
// text, and a stepper's value stays a number within its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "runtime/Runtime.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

size_t characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    rt::Runtime::init();
    return true;
  }();
  (void)ready;
  auto field = rt::make<pixie::PxUIInputText>(0, 0, 100, "");
  auto stepper = rt::make<pixie::PxUINumericStepper>(0, 0, 0.5, 1, -3, 7, 2);
  field->set_hasFocus(true);
  size_t i = 0;
  auto chunk = [&](size_t most) {
    if (i >= size) return std::string();
    const size_t wanted = data[i++] % (most + 1);
    const size_t n = std::min(wanted, size - i);
    std::string s(reinterpret_cast<const char*>(data + i), n);
    i += n;
    return s;
  };
  while (i < size) {
    const uint8_t op = data[i++];
    const size_t before = characters(field->get_text());
    switch (op % 6) {
      case 0: field->typed(chunk(16)); break;
      case 1: field->keyDown(i < size ? data[i++] : 8, op & 0x80); break;
      case 2: field->maxLength = i < size ? data[i++] % 24 : 0; break;
      case 3: field->set_caretIndex(i < size ? int32_t(data[i++]) - 8 : 0); break;
      case 4: field->set_text(chunk(32)); break;
      case 5:
        stepper->text_field->set_text(chunk(24));
        stepper->applyText();
        break;
    }
    const std::string& t = field->get_text();
    for (unsigned char c : t) require(c >= 0x20 && c != 0x7F);
    // Typing never passes the limit (a limit lowered later leaves a longer text as it is).
    if (field->maxLength > 0 && before <= size_t(field->maxLength)) require(characters(t) <= size_t(field->maxLength));
    require(field->get_caretIndex() >= 0 && size_t(field->get_caretIndex()) <= characters(t));
    const double v = stepper->get_value();
    require(std::isfinite(v) && v >= -3 && v <= 7);
  }
  // As a state switch ends them: their graphics go with them.
  field->destroy();
  stepper->destroy();
  pixie::PxGraphicCache::clearCache();
  pixie::PxUIInput::reset();
  return 0;
}
