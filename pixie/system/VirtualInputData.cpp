/*
 * Loads one embedded resource into a byte array at construction and gives it out raw or as text;
 * the engine's resources have to be registered before the lookup.
 */
#include "pixie/system/VirtualInputData.h"

#include "keel/Resources.h"
#include "pixie/system/PxAssets.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const VirtualInputData::resourceName = "__ASSET__:file_pixie_system_VirtualInputData";

VirtualInputData::VirtualInputData() {
  PxAssets::embeddedImage("");  // makes sure the engine's resources are registered
  bytes = keel::Resources::getBytes(resourceName);
  // A resource that isn't found leaves an empty array, not null, as toString dereferences bytes
  // directly.
  if (!bytes) bytes = rt::make<rt::Bytes>();
}

std::string VirtualInputData::toString() const {
  return bytes->toString();
}

}  // namespace pixie

using pixie::VirtualInputData;

RT_REFLECT(VirtualInputData, "pixie.system.VirtualInputData") {
  c.field("bytes", &VirtualInputData::bytes)
      .staticProperty("resourceName", [] { return std::string(VirtualInputData::resourceName); }, nullptr)
      .constructor<>();
}
