// Key lists: a view of every key in one state, one property per key name
// (PxG.keys.justPressed.ENTER). They keep no state: each read asks the manager.
#pragma once

#include "pixie/input/keyboard/PxKey.h"
#include "runtime/Object.h"

namespace pixie {

class PxKeyManager;

class PX_PIXIE_API PxBaseKeyList : public rt::Object {
  RT_CLASS(PxBaseKeyList, rt::Object)

 public:
  PxBaseKeyList(int32_t status = 0, PxKeyManager* keyManager = nullptr) : status(status), keyManager(keyManager) {}

  int32_t status;
  PxKeyManager* keyManager;  // back reference: the manager owns its lists

  bool check(int32_t code) const;
  bool get_ANY() const;
  bool get_NONE() const;
};

class PX_PIXIE_API PxKeyList : public PxBaseKeyList {
  RT_CLASS(PxKeyList, PxBaseKeyList)

 public:
  using PxBaseKeyList::PxBaseKeyList;
#define PX_KEY_GETTER(name, code) \
  bool get_##name() const { return check(code); }
  PX_KEY_TABLE(PX_KEY_GETTER)
#undef PX_KEY_GETTER
};

}  // namespace pixie
