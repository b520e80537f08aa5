#include "source/states/MenuTargets.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "source/states/MenuPlaceholderState.h"

namespace game {

bool MenuTargets::has(const std::string& className) { return rt::registry::findClass(className) != nullptr; }

rt::Ref<rt::Object> MenuTargets::makeObject(const std::string& className, std::vector<rt::Value> args) {
  rt::ClassInfo* cls = rt::registry::findClass(className);
  if (!cls) return nullptr;
  rt::Value made = rt::reflect::createInstance(*cls, rt::Args(args.data(), args.size()));
  rt::Object* object = made.asObject();
  return object ? rt::Ref<rt::Object>(object) : nullptr;
}

rt::Ref<pixie::PxSubState> MenuTargets::makeSubState(const std::string& className, std::vector<rt::Value> args) {
  rt::Ref<rt::Object> made = makeObject(className, std::move(args));
  auto* sub = dynamic_cast<pixie::PxSubState*>(made.get());
  return sub ? rt::Ref<pixie::PxSubState>(sub) : nullptr;
}

void MenuTargets::openSubState(pixie::PxState& over, const std::string& className, std::vector<rt::Value> args) {
  if (rt::Ref<pixie::PxSubState> sub = makeSubState(className, std::move(args))) {
    over.persistentUpdate = false;
    over.openSubState(sub);
  }
}

rt::Ref<pixie::PxState> MenuTargets::make(const std::string& className, const std::string& label,
                                          std::vector<rt::Value> args) {
  if (rt::ClassInfo* cls = rt::registry::findClass(className)) {
    rt::Value made = rt::reflect::createInstance(*cls, rt::Args(args.data(), args.size()));
    if (auto* state = made.objectAs<pixie::PxState>()) return rt::Ref<pixie::PxState>(state);
  }
  return rt::make<MenuPlaceholderState>(label);
}

}  // namespace game
