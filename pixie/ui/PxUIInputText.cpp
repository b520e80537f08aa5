/*
 * Extends the base field's change path by one step, reporting each change to PxUIState with the
 * field as sender.
 */
#include "pixie/ui/PxUIInputText.h"

#include <cstring>

#include "pixie/ui/PxUIState.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxUIInputText::PxUIInputText(double X, double Y, int32_t width, const std::string& text, int32_t size,
                             int32_t textColor, int32_t backgroundColor)
    : PxInputText(X, Y, width, text, size, textColor, backgroundColor) {}

void PxUIInputText::changed(const char* action) {
  // The base goes first and the text is read afterwards, so if the callback rewrites the text, the
  // event carries the rewritten one.
  PxInputText::changed(action);
  PxUIState::sendEvent(CHANGE_EVENT, rt::Ref<rt::Object>(this), rt::Value(get_text()), params);
}

}  // namespace pixie

using pixie::PxUIInputText;

RT_REFLECT(PxUIInputText, "pixie.ui.PxUIInputText") {
  // Static, because staticField is given its address.
  static const std::string change = PxUIInputText::CHANGE_EVENT;
  c.staticField("CHANGE_EVENT", &change)
      .constructor<double, double, int32_t, std::string, int32_t, int32_t, int32_t>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(150), rt::Value(""), rt::Value(8), rt::Value(int32_t(0xFF000000)),
           rt::Value(int32_t(0xFFFFFFFF))});
}
