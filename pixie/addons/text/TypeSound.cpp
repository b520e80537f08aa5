/*
 * Builds a sound from a clip that is looked up by name among the embedded resources.
 */
#include "pixie/addons/text/TypeSound.h"

#include "keel/Resources.h"
#include "pixie/system/PxAssets.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const TypeSound::resourceName = "__ASSET__:sound_pixie_addons_text_TypeSound";

TypeSound::TypeSound() {
  // Registration comes before the lookup that depends on it; if no bytes are found, no clip data
  // is loaded.
  PxAssets::registerEmbedded();
  if (rt::Ref<rt::Bytes> bytes = keel::Resources::getBytes(resourceName)) loadCompressedDataFromByteArray(bytes);
}

}  // namespace pixie

using pixie::TypeSound;

RT_REFLECT(TypeSound, "pixie.addons.text.TypeSound") {
  c.staticProperty("resourceName", [] { return std::string(TypeSound::resourceName); }, nullptr).constructor<>();
}
