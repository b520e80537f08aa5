/*
 * Registers the entry's two strings and its constructor with the runtime's reflection.
 */
#include "pixie/ui/PxUIDropDownItem.h"

#include "runtime/ClassBuilder.h"

using pixie::PxUIDropDownItem;

RT_REFLECT(PxUIDropDownItem, "pixie.ui.PxUIDropDownItem") {
  c.field("id", &PxUIDropDownItem::id)
      .field("label", &PxUIDropDownItem::label)
      .constructor<std::string, std::string>({rt::Value(""), rt::Value("")});
}
