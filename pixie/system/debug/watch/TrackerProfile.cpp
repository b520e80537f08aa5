/*
 * Gives a tracker profile its debug text and makes it known to the runtime by name.
 */
#include "pixie/system/debug/watch/TrackerProfile.h"

#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

std::string TrackerProfile::toString() const {
  // objectClass is left out of the text. The arrays go in as raw pointers, which the members keep
  // alive during the call.
  return PxStringUtil::getDebugString({LabelValuePair::weak("variables", rt::Value(variables.get())),
                                       LabelValuePair::weak("extensions", rt::Value(extensions.get()))});
}

}  // namespace pixie

using pixie::TrackerProfile;
using C = pixie::TrackerProfile;

RT_REFLECT(TrackerProfile, "pixie.system.debug.watch.TrackerProfile") {
  c.field("objectClass", &C::objectClass)
      .field("variables", &C::variables)
      .field("extensions", &C::extensions)
      .method("toString", &C::toString)
      .constructor<rt::Value, rt::Ref<rt::Array>, rt::Ref<rt::Array>>();
}
