/*
 * Maps alignment names between the text sprite and the text field by exact match, falling back to
 * left, and registers the names and both conversions for scripts.
 */
#include "pixie/text/PxTextAlign.h"

#include "prism/text/TextFormat.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
// The four names are spelt alike on both sides; only exact matches count.
std::string known(const std::optional<std::string>& align, const char* fallback) {
  if (align) {
    for (const char* name : {PxTextAlign::LEFT, PxTextAlign::CENTER, PxTextAlign::RIGHT, PxTextAlign::JUSTIFY})
      if (*align == name) return name;
  }
  // Reached for an unset value and for a near miss alike: "Center" differs from "center" in case,
  // so it ends here.
  return fallback;
}
}  // namespace

std::string PxTextAlign::fromPrism(const std::optional<std::string>& align) { return known(align, LEFT); }

std::string PxTextAlign::toPrism(const std::optional<std::string>& align) {
  return known(align, prism::TextFormatAlign::LEFT);
}

}  // namespace pixie

using pixie::PxTextAlign;

RT_STATIC_REFLECT(PxTextAlign, "pixie.text.PxTextAlign") {
  // The constants are plain C strings, but registration takes the address of each string object,
  // so these are static to outlive the call.
  static const std::string left = PxTextAlign::LEFT, center = PxTextAlign::CENTER, right = PxTextAlign::RIGHT,
                           justify = PxTextAlign::JUSTIFY;
  c.staticField("LEFT", &left)
      .staticField("CENTER", &center)
      .staticField("RIGHT", &right)
      .staticField("JUSTIFY", &justify)
      .staticMethod("fromPrism", &PxTextAlign::fromPrism)
      .staticMethod("toPrism", &PxTextAlign::toPrism);
}
