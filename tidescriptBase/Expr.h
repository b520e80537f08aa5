// Expr: one node of the syntax tree: what it is, the characters it spans,
// the script it came from and its line. Scripts read and write the five
// fields by name ("e", "pmin", "pmax", "origin", "line"); subtrees are shared
// by reference.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/Value.h"
#include "tidescriptBase/ExprDef.h"
#include "tidescriptBase/NodeCache.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API Expr final : public rt::Object {
  RT_CLASS(Expr, rt::Object)

 public:
  Expr() = default;
  Expr(ExprDef def, int32_t pmin, int32_t pmax, rt::Value origin, int32_t line);
  ~Expr() override;

  ExprKind kind() const noexcept { return def.kind; }
  bool is(ExprKind k) const noexcept { return def.kind == k; }
  std::string toString() const override;

  ExprDef def;  // "e"
  int32_t pmin = 0;
  int32_t pmax = 0;
  rt::Value origin;  // a string, or null
  int32_t line = 0;

  // The evaluator's notes on this node (never seen by scripts).
  NodeCache cache;

  // Counts the nodes a script has given a new "e": what the evaluator laid
  // out from a tree before that is laid out again. (Read and counted alone,
  // so relaxed.)
  static std::atomic<uint64_t> edits;
};

// The kind of a node, or null for none (so that a test of a missing node's kind fails).
inline const ExprDef* defOf(const Expr* e) noexcept { return e ? &e->def : nullptr; }
inline bool isKind(const Expr* e, ExprKind k) noexcept { return e && e->def.kind == k; }

}  // namespace tidescriptBase
