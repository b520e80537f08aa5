#include "runtime/ScriptView.h"

#include "runtime/Exception.h"

namespace rt {

ScriptView::Policy ScriptView::policy_;

namespace {

template <class Info>
ScriptAccess judge(const Info& info, bool method) noexcept {
  if (info.scriptAccess != ScriptAccess::Unjudged) return info.scriptAccess;
  const ScriptView::Policy& p = ScriptView::policy();
  if (!p.member || !info.owner) return ScriptAccess::Full;  // not kept: a policy may come later
  info.scriptAccess = p.member(*info.owner, info.name, method, info.isStatic);
  if (info.scriptAccess == ScriptAccess::Unjudged) info.scriptAccess = ScriptAccess::Full;
  return info.scriptAccess;
}

}  // namespace

ScriptAccess ScriptView::of(const PropertyInfo& p) noexcept { return judge(p, false); }
ScriptAccess ScriptView::of(const MethodInfo& m) noexcept { return judge(m, true); }

void ScriptView::checkWrite(const PropertyInfo& p, const Object* self) {
  const ScriptAccess a = of(p);
  const std::string name = (p.owner ? p.owner->name + "." : std::string()) + p.name;
  if (a == ScriptAccess::Full || (a == ScriptAccess::Own && ownedBy(self))) return;
  if (a == ScriptAccess::Read) raise(name + " cannot be set by a mod's script");
  raise(name + " is not open to mods' scripts");
}

void ScriptView::checkMake(const ClassInfo& cls) {
  if (!mayMake(cls)) raise(cls.name + " cannot be made by a mod's script");
}

}  // namespace rt
