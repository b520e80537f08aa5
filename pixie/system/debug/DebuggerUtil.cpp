/*
 * Gives text fields the debugger's common look; a new field and one passed in by the caller both
 * go through setUp, so the two can't drift apart.
 */
#include "pixie/system/debug/DebuggerUtil.h"

#include "pixie/system/PxAssets.h"
#include "prism/text/TextFieldAutoSize.h"
#include "prism/text/TextFormat.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

rt::Ref<prism::TextField> DebuggerUtil::createTextField(double x, double y, uint32_t color, int32_t size) {
  auto field = rt::make<prism::TextField>();
  setUp(*field, x, y, color, size);
  return field;
}

void DebuggerUtil::setUp(prism::TextField& field, double x, double y, uint32_t color, int32_t size) {
  field.x = x;
  field.y = y;
  field.set_multiline(false);
  field.set_wordWrap(false);
  field.embedFonts = true;
  field.selectable = false;
  auto format = rt::make<prism::TextFormat>();
  format->font = PxAssets::FONT_DEBUGGER;
  format->size = size;
  // The mask drops the alpha byte, as the format takes only the RGB part.
  format->color = color & 0xFFFFFFu;
  field.set_defaultTextFormat(format);
  // Opacity belongs to the whole field: 0x80FF0000 gives red text at 128 / 255, about 0.5.
  field.alpha = double(color >> 24) / 255.0;
  field.set_autoSize(prism::TextFieldAutoSize::LEFT);
}

}  // namespace pixie

using pixie::DebuggerUtil;

RT_STATIC_REFLECT(DebuggerUtil, "pixie.system.debug.DebuggerUtil") {
  // As int32_t the default colour is -1, with the same bits as 0xFFFFFFFF.
  c.staticMethod("createTextField", &DebuggerUtil::createTextField,
                 {rt::Value(0.0), rt::Value(0.0), rt::Value(int32_t(0xFFFFFFFF)), rt::Value(12)})
      .staticMethod("initTextField", &DebuggerUtil::initTextField<prism::TextField>,
                    {rt::Value(0.0), rt::Value(0.0), rt::Value(int32_t(0xFFFFFFFF)), rt::Value(12)})
      .staticMethod("fixSize", &DebuggerUtil::fixSize);
}
