/*
 * Makes a sprite group at (0, 0) that keeps the given `data`, and opens its fields to scripts.
 */
#include "pixie/ui/PxUI.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxUI::PxUI(const rt::Value& data_, rt::Ref<rt::Object>) : PxSpriteGroup(0, 0), data(data_) {}

}  // namespace pixie

using pixie::PxUI;

RT_REFLECT(PxUI, "pixie.ui.PxUI") {
  const rt::Value n;
  c.field("name", &PxUI::name)
      .field("data", &PxUI::data)
      .constructor<rt::Value, rt::Ref<rt::Object>>({n, n});
}
