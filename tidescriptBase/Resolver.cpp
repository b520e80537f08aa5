/*
 * Assigns numbered slots to the local names of each function body and records which ones nested
 * functions capture. For every body, collect first gathers the declared names, then resolve looks
 * up each use and writes scope and slot into the node's cache. A chain of Builder objects mirrors
 * the nesting of functions and passes lookups outward. The outcome is kept in Scope objects
 * attached to the tree.
 */
#include "tidescriptBase/Resolver.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "tidescriptBase/Expr.h"

namespace tidescriptBase {

namespace {

// Working state for one body; it lives on the stack during the walk, while the Scope it fills
// outlives it.
struct Builder {
  Scope* scope;
  Builder* parent;
  bool inFunction;
  std::unordered_set<std::string> declared;
  std::unordered_map<std::string, int32_t> index;

  int32_t add(const std::string& name) {
    auto it = index.find(name);
    if (it != index.end()) return it->second;
    // The slot is the position in names, so names and boxed must grow together. A name has one
    // slot per body, even if declared in several blocks.
    int32_t slot = int32_t(scope->names.size());
    scope->names.push_back(name);
    scope->boxed.push_back(0);
    index.emplace(name, slot);
    return slot;
  }

  // The slot of a name, when it is local here or in a function around this one.
  // A name this body declares that a scope around it has too is taken along
  // as well: before the body's own declaration runs, and once the block that
  // holds it has ended, the name is the variable around it.
  int32_t lookup(const std::string& name) {
    auto it = index.find(name);
    if (it != index.end()) return it->second;
    const bool own = declared.count(name) > 0;
    // Recursion gives every function in between its own capture: if h sits in f and g in h, a
    // variable of f used in g is captured by h and then by g. A result of -1 means no enclosing
    // body has the name.
    int32_t outer = parent ? parent->lookup(name) : -1;
    if (outer < 0) return own ? add(name) : -1;
    parent->scope->boxed[size_t(outer)] = 1;
    int32_t inner = add(name);
    scope->boxed[size_t(inner)] = 1;
    scope->captures.push_back({outer, inner});
    return inner;
  }
};

template <class F>
void eachChild(const ExprDef& d, F&& f) {
  if (d.a) f(d.a.get());
  if (d.b) f(d.b.get());
  if (d.c) f(d.c.get());
  for (const auto& e : d.list)
    if (e) f(e.get());
  for (const ObjectField& field : d.fields)
    if (field.e) f(field.e.get());
  for (const SwitchCase& c : d.cases) {
    for (const auto& v : c.values)
      if (v) f(v.get());
    if (c.ifExpr) f(c.ifExpr.get());
    if (c.expr) f(c.expr.get());
  }
}

// Pass 1: the names a body declares, not looking into nested function bodies.
void collect(const Expr* e, Builder& b) {
  const ExprDef& d = e->def;
  switch (d.kind) {
    case ExprKind::EVar:
    case ExprKind::EFinal:
    case ExprKind::EFor:
    case ExprKind::ETry: b.declared.insert(d.name); break;
    case ExprKind::EFunction:
      if (d.hasAlt && b.inFunction) b.declared.insert(d.alt);
      // The nested body is left out, as resolveFunction collects its names separately.
      return;
    default: break;
  }
  eachChild(d, [&](const Expr* c) { collect(c, b); });
}

void resolve(Expr* e, Builder& b);

void resolveFunction(Expr* e, Builder& b) {
  ExprDef& d = e->def;
  e->cache.scope = b.scope;
  e->cache.slot = d.hasAlt ? b.lookup(d.alt) : -1;
  auto scope = rt::make<Scope>();
  Builder inner{scope.get(), &b, true, {}, {}};
  for (const Argument& a : d.args) inner.declared.insert(a.name);
  // Arguments come before the body, so they normally take slots 0, 1, 2 and so on; a repeated name
  // shares one slot.
  for (const Argument& a : d.args) scope->argSlots.push_back(inner.add(a.name));
  if (d.a) {
    collect(d.a.get(), inner);
    resolve(d.a.get(), inner);
  }
  if (d.hasAlt && b.inFunction)
    for (size_t i = 0; i < scope->captures.size(); ++i)
      if (scope->names[size_t(scope->captures[i].inner)] == d.alt) scope->selfCapture = int32_t(i);
  // Tested only after the body is resolved, since nested functions may have boxed an argument by
  // then.
  bool plain = scope->captures.empty();
  for (size_t i = 0; plain && i < scope->argSlots.size(); ++i)
    plain = scope->argSlots[i] == int32_t(i) && !scope->boxed[i];
  scope->plainArgs = plain;
  e->cache.bodyScope = scope;
}

void resolve(Expr* e, Builder& b) {
  ExprDef& d = e->def;
  switch (d.kind) {
    case ExprKind::EFunction: resolveFunction(e, b); return;
    case ExprKind::EIdent:
    case ExprKind::EVar:
    case ExprKind::EFinal:
    case ExprKind::EFor:
    case ExprKind::ETry:
    case ExprKind::ENew:
      e->cache.scope = b.scope;
      e->cache.slot = b.lookup(d.name);
      break;
    default: break;
  }
  eachChild(d, [&](const Expr* c) { resolve(const_cast<Expr*>(c), b); });
}

}  // namespace

rt::Ref<Scope> Resolver::rootScope(Expr* root) {
  // The result is cached on the root, so changes to the tree after the first call are not picked
  // up.
  if (root->cache.rootScope) return root->cache.rootScope;
  auto scope = rt::make<Scope>();
  Builder b{scope.get(), nullptr, false, {}, {}};
  collect(root, b);
  resolve(root, b);
  root->cache.rootScope = scope;
  return scope;
}

}  // namespace tidescriptBase
