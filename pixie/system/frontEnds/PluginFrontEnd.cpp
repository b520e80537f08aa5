/*
 * Runs a list of engine objects in list order on each update and draw, and lets them be added,
 * found and removed. The constructor fills the list with new global timer, tween and mouse event
 * managers, in that order, so these update ahead of plugins appended later. The list and the
 * global pointers share the managers: taking one off the list ends its updates here but leaves the
 * global pointer set.
 */
#include "pixie/system/frontEnds/PluginFrontEnd.h"

#include "pixie/input/mouse/PxMouseEvent.h"
#include "pixie/input/mouse/PxMouseEventManager.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxStringUtil.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

PluginFrontEnd::PluginFrontEnd() {
  // The global managers run as the first plugins, so timers and tweens
  // started anywhere advance once per step whatever the state. A later game
  // replaces them: the old timer manager lets go of its timers (which hold it
  // in turn) and stops listening for state switches.
  if (PxTimer::globalManager) PxTimer::globalManager->destroy();
  PxTimer::globalManager = rt::make<PxTimerManager>();
  addPlugin(PxTimer::globalManager);
  PxTween::globalManager = rt::make<PxTweenManager>();
  addPlugin(PxTween::globalManager);
  PxMouseEvent::globalManager = rt::make<PxMouseEventManager>();
  addPlugin(PxMouseEvent::globalManager);
}

// Appends without looking for duplicates, so a plugin added twice is updated twice per step.
rt::Ref<PxBasic> PluginFrontEnd::addPlugin(rt::Ref<PxBasic> plugin) {
  list.push_back(plugin);
  return plugin;
}

rt::Ref<PxBasic> PluginFrontEnd::addIfUniqueType(rt::Ref<PxBasic> plugin) {
  if (!plugin) throw rt::NullReference();
  // The package is left out of the comparison, so two classes of the same simple name count as one
  // type.
  std::optional<std::string> name = PxStringUtil::getClassName(rt::Value(plugin), true);
  for (const auto& p : list)
    if (p && PxStringUtil::getClassName(rt::Value(p), true) == name) return plugin;
  return addPlugin(plugin);
}

rt::Ref<PxBasic> PluginFrontEnd::get(const rt::ClassInfo* type) {
  if (!type) return nullptr;
  // The first match in list order wins and subclasses count, so asking for a base class gives its
  // earliest listed descendant.
  for (const auto& p : list)
    if (p && p->isInstanceOf(*type)) return p;
  return nullptr;
}

rt::Ref<PxBasic> PluginFrontEnd::remove(rt::Ref<PxBasic> plugin) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list.array()->items[i].asObject() == plugin.get()) {
      list.removeAt(i);
      break;
    }
  }
  return plugin;
}

bool PluginFrontEnd::removeAllByType(const rt::ClassInfo* type) {
  if (!type) return false;
  bool removed = false;
  // Backwards, because a removal shifts the later entries down: taking out index 1 of 3 moves
  // index 2, which has been checked already. Testing before the decrement ends the unsigned loop
  // at 0.
  for (size_t i = list.size(); i-- > 0;) {
    if (rt::Ref<PxBasic> p = list[i]; p && p->isInstanceOf(*type)) {
      list.removeAt(i);
      removed = true;
    }
  }
  return removed;
}

void PluginFrontEnd::update(double elapsed) {
  // By index: a plugin may add another during its update.
  for (size_t i = 0; i < list.size(); ++i) {
    // The reference held here keeps the plugin alive even if it takes itself off the list during
    // its update.
    rt::Ref<PxBasic> p = list[i];
    if (p && p->exists && p->active) p->update(elapsed);
  }
}

void PluginFrontEnd::draw() {
  for (size_t i = 0; i < list.size(); ++i) {
    rt::Ref<PxBasic> p = list[i];
    if (p && p->exists && p->visible) p->draw();
  }
}

}  // namespace pixie

using pixie::PluginFrontEnd;

// A value that is no class becomes null, for which get finds nothing and the removals return
// false.
static const rt::ClassInfo* classOf(const rt::Value& v) { return v.isClass() ? v.asClass() : nullptr; }

RT_REFLECT(PluginFrontEnd, "pixie.system.frontEnds.PluginFrontEnd") {
  c.field("list", &PluginFrontEnd::list)
      .method("addPlugin", &PluginFrontEnd::addPlugin)
      .method("addIfUniqueType", &PluginFrontEnd::addIfUniqueType)
      .method("get", [](PluginFrontEnd& f, rt::Value type) { return f.get(classOf(type)); })
      .method("remove", &PluginFrontEnd::remove)
      .method("removeAllByType", [](PluginFrontEnd& f, rt::Value type) { return f.removeAllByType(classOf(type)); })
      .method("removeType", [](PluginFrontEnd& f, rt::Value type) { return f.removeType(classOf(type)); })
      .method("update", &PluginFrontEnd::update)
      .method("draw", &PluginFrontEnd::draw)
      .constructor<>();
}
