/*
 * Exposes the auto-size mode names to scripts as static properties without setters; each getter
 * builds its string from the header's constant, so scripts and native code share one spelling.
 */
#include "prism/text/TextFieldAutoSize.h"

#include <string>

#include "runtime/ClassBuilder.h"

using prism::TextFieldAutoSize;

RT_STATIC_REFLECT(TextFieldAutoSize, "prism.text.TextFieldAutoSize") {
  c.staticProperty("NONE", [] { return std::string(TextFieldAutoSize::NONE); }, nullptr)
      .staticProperty("LEFT", [] { return std::string(TextFieldAutoSize::LEFT); }, nullptr)
      .staticProperty("CENTER", [] { return std::string(TextFieldAutoSize::CENTER); }, nullptr)
      .staticProperty("RIGHT", [] { return std::string(TextFieldAutoSize::RIGHT); }, nullptr);
}
