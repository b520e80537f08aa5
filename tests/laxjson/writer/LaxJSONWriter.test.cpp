// The JSON writer: both styles' exact layout, references to objects met
// again, class instances with their class name and skipped members, text
// escapes, refusals, and the round trip through the lenient reader.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "laxjson/FancyStyle.h"
#include "laxjson/LaxJSON.h"
#include "laxjson/LaxJSONEncoder.h"
#include "laxjson/SimpleStyle.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"
#include "runtime/sys/ModBudget.h"
#include "runtime/sys/ScriptAccount.h"
#include "support/ModScript.h"

using laxjson::LaxJSON;

namespace {

class Noted : public rt::Object {
  RT_CLASS(Noted, rt::Object)
 public:
  int32_t hits = 3;
  std::string label = "tag";
  double secret = 1.5;
  rt::Value extra;
  std::vector<std::string> TJ_noEncode() { return {"secret"}; }
};

std::string errorOf(const rt::Value& v, bool cache = true) {
  try {
    LaxJSON::encode(v, {}, cache);
  } catch (const rt::Exception& e) {
    return e.message();
  }
  return "(no error)";
}

rt::Value ab() { return rt::record({{"a", 1}, {"b", "x"}}); }

}  // namespace

RT_REFLECT(Noted, "laxjsontest.Noted") {
  c.field("hits", &Noted::hits)
      .field("label", &Noted::label)
      .field("secret", &Noted::secret)
      .field("extra", &Noted::extra)
      .method("TJ_noEncode", &Noted::TJ_noEncode);
}

TEST(LaxJSONWriter, StylesLayout) {
  struct Case {
    rt::Value value;
    rt::Value style;
    const char* text;
  };
  const Case cases[] = {
      {ab(), {}, R"({"a":1,"b":"x"})"},
      {ab(), "fancy", "{\n     \"a\" : 1\n    ,\"b\" : \"x\"\n}"},
      {rt::record({{"a", rt::record({{"b", 1}})}}), "fancy",
       "{\n     \"a\" : {\n         \"b\" : 1\n    }\n}"},
      {rt::list({1, 2}), "fancy", "[\n     1\n    ,2\n]"},
      {rt::list({1, rt::list({2.5, rt::record()}), "s", true, rt::Value()}), {}, R"([1,[2.5,{}],"s",true,null])"},
      // Only the word itself in lower case picks the indented style.
      {ab(), "FANCY", R"({"a":1,"b":"x"})"},
      {ab(), "pretty", R"({"a":1,"b":"x"})"},
      {ab(), 7, R"({"a":1,"b":"x"})"},
      {ab(), rt::Value(rt::make<laxjson::FancyStyle>("\t")), "{\n\t \"a\" : 1\n\t,\"b\" : \"x\"\n}"},
      {ab(), rt::Value(rt::make<laxjson::SimpleStyle>()), R"({"a":1,"b":"x"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(LaxJSON::encode(c.value, c.style), c.text) << c.text;
}

TEST(LaxJSONWriter, TextsAndMembers) {
  rt::Value r = rt::record({{"tab", "a\tb"},
                            {"lines", "a\nb\rc"},
                            {"marks", "q\"\\"},
                            {"fn", rt::Value(rt::fn([](rt::Args) { return rt::Value(); }))},
                            {"q\"k", 1}});
  // The function has no written form and leaves no separator behind; a
  // member name is written as it is.
  EXPECT_EQ(LaxJSON::encode(r), "{\"tab\":\"a\tb\",\"lines\":\"a\\nb\\rc\",\"marks\":\"q\\\"\\\\\",\"q\"k\":1}");
  auto map = rt::make<rt::StringMap>();
  map->set(rt::Value("k"), rt::Value(2));
  map->set(rt::Value("f"), rt::Value(rt::fn([](rt::Args) { return rt::Value(); })));
  EXPECT_EQ(LaxJSON::encode(rt::Value(map)), R"({"k":2,"f":null})");
  EXPECT_EQ(LaxJSON::encode(rt::list({rt::Value(map)})), R"([{"k":2,"f":null}])");
}

TEST(LaxJSONWriter, ReferencesToObjectsMetAgain) {
  rt::Value self = rt::record({{"n", 1}});
  self.set("me", self);
  EXPECT_EQ(LaxJSON::encode(self), R"({"n":1,"me":"@~obRef#0"})");
  EXPECT_EQ(errorOf(self, false), "Cannot encode a value that contains itself.");
  self.set("me", rt::Value());

  rt::Value shared = rt::record({{"k", 1}});
  rt::Value twice = rt::record({{"a", shared}, {"b", rt::list({shared})}});
  EXPECT_EQ(LaxJSON::encode(twice), R"({"a":{"k":1},"b":["@~obRef#1"]})");
  EXPECT_EQ(LaxJSON::encode(twice, {}, false), R"({"a":{"k":1},"b":[{"k":1}]})");
  // Read back, the reference is the same object again.
  rt::Value back = LaxJSON::parse(LaxJSON::encode(twice));
  EXPECT_EQ(back.get("b").at(0).asObject(), back.get("a").asObject());

  rt::Value loop = rt::list({1});
  loop.asArray()->push(loop);
  EXPECT_EQ(errorOf(loop), "Cannot encode a value that contains itself.");
  loop.asArray()->items.clear();
}

TEST(LaxJSONWriter, ClassInstancesNameTheirClass) {
  auto n = rt::make<Noted>();
  n->extra = rt::Value(rt::fn([](rt::Args) { return rt::Value(); }));
  EXPECT_EQ(LaxJSON::encode(rt::Value(n)), R"({"_tidecls":"laxjsontest.Noted","hits":3,"label":"tag"})");
  n->extra = rt::list({1});
  std::string text = LaxJSON::encode(rt::Value(n), "fancy");
  EXPECT_EQ(text, "{\n     \"_tidecls\" : \"laxjsontest.Noted\"\n    ,\"hits\" : 3\n    ,\"label\" : \"tag\"\n    ,"
                  "\"extra\" : [\n         1\n    ]\n}");
  rt::Value back = LaxJSON::parse(text);
  Noted* copy = back.objectAs<Noted>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->label, "tag");
  EXPECT_EQ(copy->extra.at(0).toInt(), 1);
}

TEST(LaxJSONWriter, RefusesWhatIsNoObject) {
  for (const rt::Value& v : {rt::Value(), rt::Value(1), rt::Value(2.5), rt::Value(true), rt::Value("text")})
    EXPECT_EQ(errorOf(v), "Provided object is not an object.") << v.toString();
  rt::Value deep = rt::list();
  rt::Value at = deep;
  for (int i = 0; i < 5000; ++i) {
    rt::Value next = rt::list();
    at.asArray()->push(next);
    at = next;
  }
  EXPECT_NE(errorOf(deep).find("nested deeper than"), std::string::npos);
}

TEST(LaxJSONWriter, EncoderByName) {
  rt::Value enc(rt::make<laxjson::LaxJSONEncoder>(true));
  rt::Value r = rt::record({{"a", 1}});
  EXPECT_TRUE(rt::reflect::callMethod(enc, "cacheEncode", std::vector<rt::Value>{r}).isNull());
  EXPECT_EQ(rt::reflect::callMethod(enc, "cacheEncode", std::vector<rt::Value>{r}).toString(), "\"@~obRef#0\"");
  EXPECT_EQ(rt::reflect::getProperty(enc, "cache").length(), 1u);
  EXPECT_TRUE(rt::reflect::callMethod(enc, "encodeValue", std::vector<rt::Value>{rt::Value(rt::fn([](rt::Args) {
                                                                                   return rt::Value();
                                                                                 })),
                                                                                 rt::Value(), rt::Value(0)})
                  .isNull());
  laxjson::FancyStyle style;
  EXPECT_EQ(style.charTimesN(3), "            ");
  EXPECT_EQ(style.charTimesNCache->size(), 4u);
  EXPECT_EQ(style.charTimesN(1), "    ");
}

namespace {

using pxtest::ModScript;

std::string refusal(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Exception& e) {
    return e.message();
  }
  return "(no error)";
}

}  // namespace

TEST(LaxJSONWriter, WhatAScriptHasWrittenGrowsOnlyAsFarAsItsModsRoom) {
  // A list that holds one list twice, forty deep, is written once per way
  // to each leaf (a trillion of them); so is a record held twice with the
  // cache off. The indents of a level kept each, a million levels deep,
  // come to two terabytes. One text of a megabyte that a list holds two
  // thousand times is written out two gigabytes long.
  rt::Value lists = rt::list({1}), records = rt::record({{"a", 1}});
  rt::Value copies = rt::Value(rt::make<rt::Array>(std::vector<rt::Value>(2000, rt::Value(std::string(1 << 20, 'x')))));
  for (int i = 0; i < 40; ++i) {
    lists = rt::list({lists, lists});
    records = rt::record({{"a", records}, {"b", records}});
  }
  ModScript script(16);
  EXPECT_EQ(refusal([&] { LaxJSON::encode(lists); }).rfind("LaxJSON.encode would take", 0), 0u);
  EXPECT_EQ(refusal([&] { LaxJSON::encode(records, {}, false); }).rfind("LaxJSON.encode would take", 0), 0u);
  EXPECT_EQ(refusal([&] { LaxJSON::encode(copies); }).rfind("LaxJSON.encode would take", 0), 0u);
  laxjson::FancyStyle style;
  EXPECT_EQ(refusal([&] { style.charTimesN(1000000); }).rfind("FancyStyle.charTimesN would take", 0), 0u);
  // What fits is written as before.
  EXPECT_EQ(style.charTimesN(3), "            ");
  rt::Value small = rt::record({{"a", 1}});
  small = rt::record({{"a", small}, {"b", small}});
  EXPECT_EQ(LaxJSON::encode(small), R"({"a":{"a":1},"b":"@~obRef#1"})");
  // So is a small text when the mod has little room left.
  rt::ModBudget::Share held(script.mod, false);
  held.set((size_t(16) << 20) - 4096);
  EXPECT_EQ(LaxJSON::encode(small), R"({"a":{"a":1},"b":"@~obRef#1"})");
}
