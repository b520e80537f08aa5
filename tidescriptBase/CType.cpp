/*
 * Builds the script's type descriptions and converts them to and from enum values. The factory
 * functions each make a node of one kind and fill just the fields that kind uses. toValue and
 * fromValue call themselves for nested types and mirror each other, so the argument order and the
 * record field names must be changed in both together. A null pointer and a null value stand for
 * each other in both directions.
 */
#include "tidescriptBase/CType.h"

#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Traits.h"
#include "tidescriptBase/Expr.h"

namespace tidescriptBase {

CType::CType(Kind k) : kind(k) {}
CType::~CType() = default;

// Without ps the path was given no type parameters, which is kept apart from an empty parameter
// list.
rt::Ref<CType> CType::path(std::vector<std::string> p, std::optional<std::vector<rt::Ref<CType>>> ps) {
  auto t = rt::make<CType>(CTPath);
  t->pathParts = std::move(p);
  t->params = std::move(ps);
  return t;
}

rt::Ref<CType> CType::fun(std::vector<rt::Ref<CType>> a, rt::Ref<CType> r) {
  auto t = rt::make<CType>(CTFun);
  t->args = std::move(a);
  t->ret = std::move(r);
  return t;
}

rt::Ref<CType> CType::anon(std::vector<AnonField> f) {
  auto t = rt::make<CType>(CTAnon);
  t->fields = std::move(f);
  return t;
}

// For the kinds that hold nothing but an inner type, CTParent and CTOpt; k itself is not checked.
rt::Ref<CType> CType::wrap(Kind k, rt::Ref<CType> in) {
  auto t = rt::make<CType>(k);
  t->inner = std::move(in);
  return t;
}

rt::Ref<CType> CType::named(std::string n, rt::Ref<CType> in) {
  auto t = rt::make<CType>(CTNamed);
  t->name = std::move(n);
  t->inner = std::move(in);
  return t;
}

// The order must follow Kind, because toValue uses a kind as the constructor index and fromValue
// casts the index back. This union is separate from "tidescript.CType", whose values fromValue
// refuses.
rt::EnumInfo& CType::info() {
  static rt::EnumInfo* e = new rt::EnumInfo("tidescriptBase.CType", {{"CTPath", 2},
                                                                     {"CTFun", 2},
                                                                     {"CTAnon", 1},
                                                                     {"CTParent", 1},
                                                                     {"CTOpt", 1},
                                                                     {"CTNamed", 2}});
  return *e;
}

namespace {

rt::Value typeList(const std::vector<rt::Ref<CType>>& list) {
  auto a = rt::make<rt::Array>();
  for (const auto& t : list) a->push(CType::toValue(t.get()));
  return rt::Value(a);
}

// Anything that is not an array gives an empty list, so a caller that must tell null from empty
// has to test for null first.
std::vector<rt::Ref<CType>> typesOf(const rt::Value& v) {
  std::vector<rt::Ref<CType>> out;
  if (v.isArray())
    for (const rt::Value& t : v.asArray()->items) out.push_back(CType::fromValue(t));
  return out;
}

// Expressions go in as the objects they are, while typeList converts every type to an enum value.
rt::Value exprList(const std::vector<rt::Ref<Expr>>& list) {
  auto a = rt::make<rt::Array>();
  for (const auto& e : list) a->push(rt::Value(e));
  return rt::Value(a);
}

std::vector<rt::Ref<Expr>> exprsOf(const rt::Value& v) {
  std::vector<rt::Ref<Expr>> out;
  if (v.isArray())
    for (const rt::Value& e : v.asArray()->items) out.push_back(rt::fromValue<rt::Ref<Expr>>(e));
  return out;
}

}  // namespace

rt::Value CType::toValue(const CType* t) {
  if (!t) return rt::Value();
  rt::EnumInfo& e = info();
  switch (t->kind) {
    case CTPath: {
      std::vector<std::string> parts = t->pathParts;
      // A path of parts a and B without parameters becomes CTPath(["a", "B"], null); with an empty
      // parameter list the second argument is an empty array.
      return rt::Value(e.create(CTPath, {rt::toValue(parts), t->params ? typeList(*t->params) : rt::Value()}));
    }
    case CTFun: return rt::Value(e.create(CTFun, {typeList(t->args), toValue(t->ret.get())}));
    case CTAnon: {
      auto list = rt::make<rt::Array>();
      for (const AnonField& f : t->fields) {
        auto r = rt::make<rt::Record>();
        r->set("name", rt::Value(f.name));
        r->set("t", toValue(f.t.get()));
        // Written only when the field has metadata, even if that list is empty, so the difference
        // survives the way back through fromValue.
        if (f.meta) {
          auto metas = rt::make<rt::Array>();
          for (const Metadata& m : *f.meta) {
            auto mr = rt::make<rt::Record>();
            mr->set("name", rt::Value(m.name));
            // Null marks an entry without params, and an empty array one whose params are empty.
            mr->set("params", m.params ? exprList(*m.params) : rt::Value());
            metas->push(rt::Value(mr));
          }
          r->set("meta", rt::Value(metas));
        }
        list->push(rt::Value(r));
      }
      return rt::Value(e.create(CTAnon, {rt::Value(list)}));
    }
    case CTParent:
    case CTOpt: return rt::Value(e.create(t->kind, {toValue(t->inner.get())}));
    case CTNamed: return rt::Value(e.create(CTNamed, {rt::Value(t->name), toValue(t->inner.get())}));
  }
  // Reached only if kind holds none of the values handled above.
  return rt::Value();
}

rt::Ref<CType> CType::fromValue(const rt::Value& v) {
  if (v.isNull()) return nullptr;
  // Compares the union by address. Nested types pass through here too, so a single wrong value
  // deep inside makes the whole conversion throw.
  if (!v.isEnum() || v.asEnum()->enumInfo != &info()) throw rt::Exception("Not a tidescriptBase.CType: " + v.toString());
  const rt::EnumValue& e = *v.asEnum();
  const auto& p = e.params;
  switch (e.index) {
    case CTPath: {
      std::optional<std::vector<rt::Ref<CType>>> ps;
      // ps stays unset when the argument is null; typesOf alone would turn null into an empty
      // list.
      if (!p[1].isNull()) ps = typesOf(p[1]);
      return path(rt::fromValue<std::vector<std::string>>(p[0]), std::move(ps));
    }
    case CTFun: return fun(typesOf(p[0]), fromValue(p[1]));
    case CTAnon: {
      std::vector<AnonField> fields;
      if (p[0].isArray())
        for (const rt::Value& f : p[0].asArray()->items) {
          AnonField af;
          af.name = f.get("name").toString();
          af.t = fromValue(f.get("t"));
          rt::Value meta = f.get("meta");
          if (meta.isArray()) {
            // Done before the loop so that an empty array still counts as metadata being present.
            af.meta.emplace();
            for (const rt::Value& m : meta.asArray()->items) {
              Metadata md;
              md.name = m.get("name").toString();
              rt::Value params = m.get("params");
              if (!params.isNull()) md.params = exprsOf(params);
              af.meta->push_back(std::move(md));
            }
          }
          fields.push_back(std::move(af));
        }
      return anon(std::move(fields));
    }
    case CTParent:
    case CTOpt: return wrap(Kind(e.index), fromValue(p[0]));
    // The check at the top admits only this union and the other five constructors are handled
    // above, which leaves CTNamed.
    default: return named(p[0].toString(), fromValue(p[1]));
  }
}

}  // namespace tidescriptBase
