// ScriptFunction: a function value made by a script: its node, the scope of
// its body and the bindings it took along from the frame it was made in.
// It refers to its evaluator without owning it (the evaluator's globals hold
// the functions); once the evaluator is gone the function lets go of what it
// took along: a call from script code fails, one from the program (a timer
// that outlived the script) does nothing.
#pragma once

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "tidescriptBase/Binding.h"
#include "tidescriptBase/Expr.h"
#include "tidescriptBase/Scope.h"

namespace tidescriptBase {

class Interp;

class PX_TIDESCRIPTBASE_API ScriptFunction final : public rt::Function {
 public:
  ScriptFunction(Interp* interp, rt::Ref<Expr> node, rt::Ref<Scope> scope, std::vector<rt::Ref<Binding>> captured);
  ~ScriptFunction() override;

  rt::Value call(rt::Args args) override;
  std::string toString() const override;

  Interp* interp() const noexcept { return interp_; }
  const Expr& node() const noexcept { return *node_; }
  Scope& scope() const noexcept { return *scope_; }
  std::vector<rt::Ref<Binding>>& captured() noexcept { return captured_; }
  int32_t minParams() const noexcept { return minParams_; }

  // The evaluator is going away: forget it and what was taken along.
  void detach();

 private:
  friend class Interp;
  Interp* interp_;
  rt::Ref<Expr> node_;
  rt::Ref<Scope> scope_;
  std::vector<rt::Ref<Binding>> captured_;
  int32_t minParams_ = 0;
  // Its body as laid out for calls (Interp::Code), once called.
  rt::Ref<rt::Object> code_;
  // The evaluator's list of its live functions.
  ScriptFunction* prev_ = nullptr;
  ScriptFunction* next_ = nullptr;
};

}  // namespace tidescriptBase
