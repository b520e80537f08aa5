// Type names of declared types and of values, and their compatibility.
#include <gtest/gtest.h>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "tidescriptBase/Script.h"
#include "tidescriptBase/Tools.h"

namespace {

using tidescriptBase::Tools;

// Reads the type from a variable declaration, since the parser takes whole scripts. The local e
// owns the type until the name has been worked out.
Tools::Name declared(const std::string& t) {
  rt::Ref<tstest::Expr> e = tstest::parse("var v : " + t + ";");
  return Tools::ctToType(e->def.type.get());
}

TEST(Tools, DeclaredTypeNames) {
  // Null<...> is looked through to the type inside it, so the name is Int.
  EXPECT_EQ(declared("Null<Int>"), "Int");
  EXPECT_EQ(declared("a.b.C<Int>"), "a");
  EXPECT_EQ(declared("(Int)"), "Function");
  EXPECT_EQ(declared("Int -> Void"), "Function");
  EXPECT_EQ(declared("{ a : Int }"), "Anon");
  EXPECT_EQ(declared("String"), "String");
}

TEST(Tools, ValueTypeNames) {
  // The two names differ only for the instance of a registered class, where the full one adds the
  // package: Error against tidescriptBase.Error. A class passed as a value counts as Object.
  struct V {
    rt::Value v;
    const char* shortName;
    const char* fullName;
  };
  const V values[] = {
      {rt::Value(), "null", "null"},
      {rt::Value(3), "Int", "Int"},
      {rt::Value(3.5), "Float", "Float"},
      {rt::Value(true), "Bool", "Bool"},
      {rt::Value("s"), "String", "String"},
      {rt::list({}), "Array", "Array"},
      {rt::Value(rt::make<rt::StringMap>()), "StringMap", "StringMap"},
      {rt::record({}), "Object", "Object"},
      {rt::Value(rt::fn([](rt::Args) { return rt::Value(); })), "Function", "Function"},
      {rt::Value(&tidescriptBase::Error::staticClass()), "Object", "Object"},
      {rt::Value(rt::make<tidescriptBase::Error>()), "Error", "tidescriptBase.Error"},
      {tidescriptBase::ErrorDef::make(tidescriptBase::ErrorDef::EUpperCase), "Enum(tidescriptBase.ErrorDef)",
       "Enum(tidescriptBase.ErrorDef)"},
  };
  for (const V& v : values) {
    EXPECT_EQ(Tools::getType(v.v), v.shortName) << v.v.toString();
    // The second argument asks for the full name.
    EXPECT_EQ(Tools::getType(v.v, true), v.fullName) << v.v.toString();
  }
}

TEST(Tools, Compatibility) {
  // The names are optional, and a missing expected name accepts null.
  struct C {
    Tools::Name expected, actual;
    bool ok;
  };
  // The order of the pair matters: an Int may go where a Float is expected, but not the reverse.
  // Dynamic takes a Bool, and null fits an Int.
  const C cases[] = {
      {"Float", "Int", true},  {"Int", "Float", false},   {"Map", "StringMap", true}, {"StringMap", "Array", true},
      {"Dynamic", "Bool", true}, {"Int", "null", true},   {"String", "String", false}, {"IntMap", "ObjectMap", true},
      {"Array", "Map", false}, {std::nullopt, "null", true}, {"StringMap", "Map", true},
  };
  for (const C& c : cases)
    EXPECT_EQ(Tools::compatibleWithEachOther(c.expected, c.actual), c.ok)
        << c.expected.value_or("null") << " / " << c.actual.value_or("null");
  // One level of inheritance, either way.
  rt::ClassInfo& map = rt::Map::staticClass();
  // The first class may be the parent or the child of the named one. An unknown name or a null
  // class gives false.
  EXPECT_TRUE(Tools::compatibleWithEachOtherObjects(&map, "StringMap"));
  EXPECT_TRUE(Tools::compatibleWithEachOtherObjects(&rt::StringMap::staticClass(), "Map"));
  EXPECT_FALSE(Tools::compatibleWithEachOtherObjects(&map, "Nope"));
  EXPECT_FALSE(Tools::compatibleWithEachOtherObjects(nullptr, "Map"));
  // The sizes are pinned, so adding or removing a word in either list has to be matched here.
  EXPECT_EQ(Tools::keys().size(), 44u);
  EXPECT_EQ(tidescriptBase::Parser::notAllowedFieldNames().size(), 48u);
}

}  // namespace
