#include "tidescriptBase/ScriptFunction.h"

#include "runtime/Exception.h"
#include "runtime/fs/PathGate.h"
#include "tidescriptBase/Interp.h"

namespace tidescriptBase {

ScriptFunction::ScriptFunction(Interp* interp, rt::Ref<Expr> node, rt::Ref<Scope> scope,
                               std::vector<rt::Ref<Binding>> captured)
    : interp_(interp), node_(std::move(node)), scope_(std::move(scope)), captured_(std::move(captured)) {
  for (const Argument& a : node_->def.args)
    if (!a.opt) ++minParams_;
  if (interp_) interp_->link(this);
}

ScriptFunction::~ScriptFunction() {
  if (interp_) interp_->unlink(this);
}

void ScriptFunction::detach() {
  interp_ = nullptr;
  // What was taken along may hold this very function: let go of it last.
  std::vector<rt::Ref<Binding>> taken = std::move(captured_);
  captured_.clear();
}

rt::Value ScriptFunction::call(rt::Args args) {
  // A timer, tween or signal of the program may still hold a function of a
  // script that has ended: such a call does nothing. Script code that calls
  // one is told it failed.
  const bool byProgram = !rt::PathGate::scriptRunning();
  // Its script's origin, else that of the code it was made by.
  return rt::PathGate::runAs(interp_ && interp_->origin ? interp_->origin : origin(), [&] {
    if (interp_) return interp_->callScript(*this, args);
    if (byProgram) return rt::Value();
    throw rt::Exception("Null Object Reference");
  });
}

std::string ScriptFunction::toString() const {
  return node_->def.hasAlt ? "<function " + node_->def.alt + ">" : "<function>";
}

}  // namespace tidescriptBase
