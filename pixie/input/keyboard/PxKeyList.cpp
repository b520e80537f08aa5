/*
 * Answers key-state questions by asking the manager at the time of each read. Named keys go
 * through check to a single record, while ANY walks all the records and NONE is its opposite.
 */
#include "pixie/input/keyboard/PxKeyList.h"

#include "pixie/input/keyboard/PxKeyManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxBaseKeyList, "pixie.input.PxBaseKeyList") {
  c.field("status", &PxBaseKeyList::status)
      .field("keyManager", &PxBaseKeyList::keyManager)
      .method("check", &PxBaseKeyList::check)
      .readonly("ANY", &PxBaseKeyList::get_ANY)
      .readonly("NONE", &PxBaseKeyList::get_NONE)
      .constructor<int32_t, PxKeyManager*>({rt::Value(0), rt::Value()});
}

RT_REFLECT(PxKeyList, "pixie.input.keyboard.PxKeyList") {
#define PX_KEY_PROP(name, code) c.readonly(#name, &PxKeyList::get_##name);
  PX_KEY_TABLE(PX_KEY_PROP)
#undef PX_KEY_PROP
  c.constructor<int32_t, PxKeyManager*>({rt::Value(0), rt::Value()});
}

// Goes past checkStatus, so the codes ANY and NONE get no special meaning here; use get_ANY and
// get_NONE.
bool PxBaseKeyList::check(int32_t code) const { return keyManager && keyManager->checkStatusUnsafe(code, status); }

bool PxBaseKeyList::get_ANY() const {
  if (!keyManager) return false;
  for (auto& r : keyManager->_keyListArray)
    if (r->hasState(status)) return true;
  return false;
}

// A list without a manager therefore reports NONE as true.
bool PxBaseKeyList::get_NONE() const { return !get_ANY(); }

}  // namespace pixie
