/*
 * Copies the text into a new buffer and has PxUnicodeUtil encode the added code point there.
 */
#include "pixie/util/UnicodeBuffer.h"

#include "pixie/util/PxUnicodeUtil.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Only `next` is changed, so references to this buffer see no difference; each call copies the
// whole text.
rt::Ref<UnicodeBuffer> UnicodeBuffer::addChar(int32_t codePoint) const {
  auto next = rt::make<UnicodeBuffer>(text);
  PxUnicodeUtil::appendCodePoint(next->text, codePoint);
  return next;
}

}  // namespace pixie

using pixie::UnicodeBuffer;

RT_REFLECT(UnicodeBuffer, "pixie.util.UnicodeBuffer") {
  c.method("addChar", &UnicodeBuffer::addChar)
      .method("toString", [](UnicodeBuffer& b) { return b.text; })
      .staticMethod("_new", [](std::optional<std::string> t) { return rt::make<UnicodeBuffer>(std::move(t)); })
      .constructor<std::optional<std::string>>();
}
