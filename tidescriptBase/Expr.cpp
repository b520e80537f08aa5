/*
 * Gives tree nodes their text and the reflected fields through which scripts read and rewrite
 * them. Reading "e" builds a new union value, so a script changes a node's definition by assigning
 * "e", not by replacing an argument of the value it read.
 */
#include "tidescriptBase/Expr.h"

#include "runtime/ClassBuilder.h"
#include "tidescriptBase/Printer.h"
#include "tidescriptBase/Scope.h"

namespace tidescriptBase {

Expr::Expr(ExprDef d, int32_t mn, int32_t mx, rt::Value o, int32_t l)
    : def(std::move(d)), pmin(mn), pmax(mx), origin(std::move(o)), line(l) {}

Expr::~Expr() = default;

std::atomic<uint64_t> Expr::edits{0};

std::string Expr::toString() const { return Printer::toString(this); }

RT_REFLECT(Expr, "tidescriptBase.Expr") {
  c.property(
       "e", [](Expr& e) { return e.def.toValue(); },
       [](Expr& e, rt::Value v) {
         // Conversion comes first because it throws on a foreign value, which then leaves the
         // node, its notes and the count untouched.
         e.def = ExprDef::fromValue(v);
         e.cache = NodeCache();
         edits.fetch_add(1, std::memory_order_relaxed);
       })
      .field("pmin", &Expr::pmin)
      .field("pmax", &Expr::pmax)
      .field("origin", &Expr::origin)
      .field("line", &Expr::line);
  // new Expr(e, pmin, pmax, origin, line)
  c.info().setCreate([](rt::Args a) -> rt::Ref<rt::Object> {
    auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
    // A missing or null first argument makes an empty block.
    ExprDef d = at(0).isNull() ? ExprDef(ExprKind::EBlock) : ExprDef::fromValue(at(0));
    return rt::make<Expr>(std::move(d), at(1).toInt(), at(2).toInt(), at(3), at(4).toInt());
  });
}

}  // namespace tidescriptBase
