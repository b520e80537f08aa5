/*
 * Formats the engine version as text and registers its class for reflection; each version has its
 * own three numbers, while the sha is shared by all.
 */
#include "pixie/system/PxVersion.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

std::string PxVersion::sha;

std::string PxVersion::toString() const {
  std::string s = "Pixie " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // At most seven characters follow: 5.6.1 with sha abcdef012 gives "Pixie 5.6.1@abcdef0".
  if (!sha.empty()) s += "@" + sha.substr(0, 7);
  return s;
}

}  // namespace pixie

using pixie::PxVersion;

RT_REFLECT(PxVersion, "pixie.system.PxVersion") {
  c.readonlyField("major", &PxVersion::major)
      .readonlyField("minor", &PxVersion::minor)
      .readonlyField("patch", &PxVersion::patch)
      .staticField("sha", &PxVersion::sha)
      .method("toString", [](PxVersion& v) { return v.toString(); })
      .constructor<int32_t, int32_t, int32_t>({rt::Value(0), rt::Value(0), rt::Value(0)});
}
