// PluginFrontEnd: the engine objects that live outside every state.
//
// The frame loop updates its plugins before the state and draws them under
// it; the list survives state switches.
#pragma once

#include "pixie/PxBasic.h"
#include "runtime/ClassInfo.h"
#include "runtime/LiveList.h"

namespace pixie {

class PX_PIXIE_API PluginFrontEnd : public rt::Object {
  RT_CLASS(PluginFrontEnd, rt::Object)

 public:
  PluginFrontEnd();

  // By name the list itself; an entry that is no engine object is passed over.
  rt::LiveList<rt::Ref<PxBasic>> list;

  rt::Ref<PxBasic> addPlugin(rt::Ref<PxBasic> plugin);
  // Adds the plugin only when no plugin of the same simple class name is
  // listed yet; returns the given plugin either way.
  rt::Ref<PxBasic> addIfUniqueType(rt::Ref<PxBasic> plugin);
  rt::Ref<PxBasic> get(const rt::ClassInfo* type);
  rt::Ref<PxBasic> remove(rt::Ref<PxBasic> plugin);
  bool removeAllByType(const rt::ClassInfo* type);
  bool removeType(const rt::ClassInfo* type) { return removeAllByType(type); }
  void update(double elapsed);
  void draw();
};

}  // namespace pixie
