// ScriptView: what mod scripts see of the reflection registry. The registry
// stays whole, but only the program's own code reaches all of it, and only
// where it says so (`Program`): the debugger console run by the player, the
// program's own files and objects. Every other by-name access sees one view
// over it, which the program's policy decides (`install`): a script's code
// (rt::PathGate::Script), and code with no one said to be behind it, which
// may be acting on a mod's data (a chart's events, a note type, a watch
// entry). The runtime's `rt::reflect` functions and the TideScript
// evaluator's member access ask it. A member the view hides is absent to scripts (reads give null,
// writes and calls fail as for a missing member); a read-only one cannot be
// set; an own-mod one is reached only on the running script's own mod's
// objects. Each member is judged once and its judgement kept with it.
#pragma once

#include <string_view>

#include "runtime/ClassInfo.h"
#include "runtime/fs/PathGate.h"

namespace rt {

class PX_RUNTIME_API ScriptView {
 public:
  struct Policy {
    // What scripts may do with a member of `owner` (the class that declares it).
    ScriptAccess (*member)(const ClassInfo& owner, std::string_view name, bool method, bool isStatic) = nullptr;
    // Whether scripts may make an instance of the class by name.
    bool (*make)(const ClassInfo& cls) = nullptr;
    // For a member open to the script's own mod only: whether `target`
    // belongs to the mod of the script whose code runs now.
    bool (*own)(const Object* target) = nullptr;
    // Marks an object a script's code made as its mod's.
    void (*made)(Object& made) = nullptr;
    // For a member open once its object is opened: whether the game has
    // opened `target` and not closed it for good since.
    bool (*opened)(const Object* target) = nullptr;
    // Whether the game has closed `target` for good (what a refusal says).
    bool (*closed)(const Object* target) = nullptr;
    // Whether `target` was destroyed (what a refusal says).
    bool (*destroyed)(const Object* target) = nullptr;
  };
  // While one lives, the by-name accesses of the code that opened it are
  // the program's own: the whole registry. A script's code run inside it
  // (a script frame opened since) sees the view again, as does code after it.
  class Program {
   public:
    Program() noexcept : previous_(trustedAt_) { trustedAt_ = PathGate::depth(); }
    ~Program() { trustedAt_ = previous_; }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

   private:
    int32_t previous_;
  };
  // Whether the code that runs now is the program's own, said so (`Program`).
  static bool trusted() noexcept { return trustedAt_ == PathGate::depth(); }

  // Set once at start-up, before any script runs; without one every member is open.
  static void install(const Policy& policy) noexcept { policy_ = policy; }
  static const Policy& policy() noexcept { return policy_; }

  // Inline: every by-name access of a script asks; the judgement is kept with the member.
  static ScriptAccess of(const PropertyInfo& p) noexcept {
    return p.scriptAccess != ScriptAccess::Unjudged ? p.scriptAccess : judge(p);
  }
  static ScriptAccess of(const MethodInfo& m) noexcept {
    return m.scriptAccess != ScriptAccess::Unjudged ? m.scriptAccess : judge(m);
  }
  // Whether a script may read (or call) the member on `self` (null for statics).
  static bool reaches(ScriptAccess a, const Object* self) noexcept {
    return a == ScriptAccess::Full || a == ScriptAccess::Read || (a == ScriptAccess::Own && ownedBy(self)) ||
           (a == ScriptAccess::Opened && openedNow(self)) || (a == ScriptAccess::Alive && aliveNow(self));
  }
  // The refusal a script's call of a member it may not reach on `self` throws.
  [[noreturn]] static void refuseCall(const ClassInfo& owner, std::string_view name, ScriptAccess a,
                                      const Object* self = nullptr);
  // Whether the code that runs now may act on `target` as on its own mod's
  // object: the program's own code, or a script of the mod that made it.
  static bool reachesOwn(const Object* target) noexcept { return trusted() || ownedBy(target); }
  static bool mayRead(const PropertyInfo& p, const Object* self) noexcept { return reaches(of(p), self); }
  static bool mayCall(const MethodInfo& m, const Object* self) noexcept { return reaches(of(m), self); }
  // Throws rt::Exception when a script may not set the member on `self`.
  static void checkWrite(const PropertyInfo& p, const Object* self) {
    if (of(p) != ScriptAccess::Full) refuseWrite(p, self);
  }
  // An object made for the code that runs now, where that is a script's:
  // it becomes its mod's own (what "own" members reach). The program's own
  // code marks nothing.
  static void noteMade(Object* made) noexcept {
    if (made && policy_.made && !trusted()) policy_.made(*made);
  }
  static bool mayMake(const ClassInfo& cls) noexcept { return !policy_.make || policy_.make(cls); }
  // Throws rt::Exception naming the class when a script may not make it.
  static void checkMake(const ClassInfo& cls);

 private:
  static bool ownedBy(const Object* self) noexcept { return self && (!policy_.own || policy_.own(self)); }
  static bool openedNow(const Object* self) noexcept { return self && (!policy_.opened || policy_.opened(self)); }
  static bool aliveNow(const Object* self) noexcept { return self && (!policy_.destroyed || !policy_.destroyed(self)); }
  static void refuseWrite(const PropertyInfo& p, const Object* self);
  static ScriptAccess judge(const PropertyInfo& p) noexcept;
  static ScriptAccess judge(const MethodInfo& m) noexcept;
  static Policy policy_;
  static int32_t trustedAt_;  // the script depth a Program scope was opened at; -1: none
};

}  // namespace rt
