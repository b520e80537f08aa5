// Resolver: works out, once per tree, which names are local variables and
// which slot of which function scope each name uses. A name declared in a
// function body (an argument, "var", "final", a loop or catch variable, a
// named function inside a function) gets a slot of that body's scope; a name
// a nested function reads from the functions around it gets a slot there
// too, filled when the function value is made; every other name is global.
// Whether a slot holds a binding at a given moment is still decided while
// the script runs, as declarations come and go.
#pragma once

#include "runtime/Object.h"
#include "tidescriptBase/Scope.h"

namespace tidescriptBase {

class Expr;

class PX_TIDESCRIPTBASE_API Resolver {
 public:
  // The scope of a script run from `root`, working it out when the tree has none yet.
  static rt::Ref<Scope> rootScope(Expr* root);
};

}  // namespace tidescriptBase
