/*
 * Judges members for scripts and raises the refusals. The header's inline checks come here when a
 * member has no judgement yet or an access is not plainly allowed. The policy's answer is stored
 * in the member itself, which spares asking again.
 */
#include "runtime/ScriptView.h"

#include "runtime/Exception.h"

namespace rt {

ScriptView::Policy ScriptView::policy_;
int32_t ScriptView::trustedAt_ = -1;

namespace {

template <class Info>
ScriptAccess judged(const Info& info, bool method) noexcept {
  const ScriptView::Policy& p = ScriptView::policy();
  if (!p.member || !info.owner) return ScriptAccess::Full;  // not kept: a policy may come later
  info.scriptAccess = p.member(*info.owner, info.name, method, info.isStatic);
  // Left as Unjudged, the member would go back to the policy on every access; an undecided answer
  // therefore counts as open.
  if (info.scriptAccess == ScriptAccess::Unjudged) info.scriptAccess = ScriptAccess::Full;
  return info.scriptAccess;
}

}  // namespace

ScriptAccess ScriptView::judge(const PropertyInfo& p) noexcept { return judged(p, false); }
ScriptAccess ScriptView::judge(const MethodInfo& m) noexcept { return judged(m, true); }

void ScriptView::refuseWrite(const PropertyInfo& p, const Object* self) {
  const ScriptAccess a = of(p);
  // checkWrite sends everything but Full here, so a write to the script's own object has to return
  // quietly.
  if (a == ScriptAccess::Full || (a == ScriptAccess::Own && ownedBy(self))) return;
  const std::string name = (p.owner ? p.owner->name + "." : std::string()) + p.name;
  if (a == ScriptAccess::Read) raise(name + " cannot be set by a mod's script");
  raise(name + " is not open to mods' scripts");
}

void ScriptView::refuseCall(const ClassInfo& owner, std::string_view name, ScriptAccess a, const Object* self) {
  const std::string full = owner.name + "." + std::string(name);
  if (a == ScriptAccess::Opened) {
    // Without an object or a `closed` hook, the refusal falls back to "not open yet".
    if (self && policy_.closed && policy_.closed(self))
      raise(full + " is called on a screen the game has open; this one is closed");
    raise(full + " is called on a screen the game has opened; this one is not open yet");
  }
  if (a == ScriptAccess::Alive) raise(full + " is called on an object that was destroyed");
  raise(full + " is not open to mods' scripts");
}

void ScriptView::checkMake(const ClassInfo& cls) {
  if (!mayMake(cls)) raise(cls.name + " cannot be made by a mod's script");
}

}  // namespace rt
