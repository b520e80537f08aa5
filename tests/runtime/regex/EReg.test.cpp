// Regular-expression semantics: options, groups, replace, split, map, whole-text matching.
#include <gtest/gtest.h>

#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/StdLib.h"
#include "runtime/regex/EReg.h"

using rt::EReg;
using rt::Value;

// Checks the regex wrapper from C++ and, in the last test, through the by-name calls that scripts
// use. An EReg holds the compiled pattern together with the state of its latest match: match() or
// matchIn() sets that state, and matched(), matchedLeft(), matchedRight() and matchedPos() read
// it. The order of calls therefore matters in each test.
TEST(EReg, MatchGroupsAndSurroundings) {
  EReg r("(\\d+)-(x)?(\\w+)", "");
  ASSERT_TRUE(r.match("id: 12-ab rest"));
  EXPECT_EQ(r.matched(0).value(), "12-ab");
  EXPECT_EQ(r.matched(1).value(), "12");
  EXPECT_FALSE(r.matched(2).has_value());  // took no part
  EXPECT_EQ(r.matched(3).value(), "ab");
  // The pattern has groups 1 to 3, so 4 is an error, unlike group 2, which exists but is empty
  // here.
  EXPECT_THROW(r.matched(4), rt::Exception);
  EXPECT_EQ(r.matchedLeft(), "id: ");
  EXPECT_EQ(r.matchedRight(), " rest");
  EXPECT_EQ(r.matchedPos().pos, 4);
  EXPECT_EQ(r.matchedPos().len, 5);
  EXPECT_FALSE(r.match("none"));
  // A failed match also drops the groups of the earlier success.
  EXPECT_THROW(r.matched(0), rt::Exception);
  EXPECT_THROW(EReg("(", ""), rt::Exception);
  EXPECT_THROW(EReg("a", "q"), rt::Exception);
}

// In place from an offset: the same groups and surroundings as matchSub, with
// positions in the whole text, and lookarounds see the text before the offset.
TEST(EReg, MatchInPlaceFromAnOffset) {
  const std::string text = "a=1 bb=22 c=3";
  EReg r("(?<=\\s|^)(\\w+)=(\\d+)", "");
  std::vector<std::string> seen;
  // Because positions count from the start of the whole text, the end of one match is the next
  // offset as it stands: 0, then 3, 9 and 13, where the search fails and the loop ends.
  for (size_t pos = 0; r.matchIn(text, pos);) {
    seen.push_back(r.matched(1).value() + ":" + r.matched(2).value() + "|" + r.matchedRight());
    pos = size_t(r.matchedPos().pos + r.matchedPos().len);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a:1| bb=22 c=3", "bb:22| c=3", "c:3|"}));
  ASSERT_TRUE(r.matchIn(text, 5));  // inside "bb": the lookbehind sees the 'b' before
  EXPECT_EQ(r.matched(1).value(), "c");
  EXPECT_FALSE(r.matchIn(text, 100));
}

TEST(EReg, Options) {
  EXPECT_FALSE(EReg("abc", "").match("xABC"));
  EXPECT_TRUE(EReg("abc", "i").match("xABC"));
  EXPECT_FALSE(EReg("^b", "").match("a\nb"));
  EXPECT_TRUE(EReg("^b", "m").match("a\nb"));
  EXPECT_FALSE(EReg("a.b", "").match("a\nb"));
  EXPECT_TRUE(EReg("a.b", "s").match("a\nb"));
  // UTF-8 mode: one dot is one code point, case folding covers non-ASCII letters.
  EReg u("^.$", "");
  // The letter is two bytes in UTF-8, so a dot that matched single bytes would fail here.
  EXPECT_TRUE(u.match("é"));
  EXPECT_TRUE(EReg("É", "i").match("café"));
  EXPECT_FALSE(EReg("x", "").match(std::string("\xff\xfe", 2)));  // invalid UTF-8 is no error
}

TEST(EReg, ReplaceSplitAndMapFirstOrEvery) {
  struct Case { const char* pattern; const char* opts; const char* in; const char* by; const char* out; };
  // An empty match counts too. In "axxb", x* matches emptily before a, then takes "xx", then
  // matches emptily before b and at the end, which gives "-a--b-". In the replacement, $$ stands
  // for a plain dollar sign.
  const Case cases[] = {
      {"a", "", "banana", "o", "bonana"},
      {"a", "g", "banana", "o", "bonono"},
      {"(\\w+)@(\\w+)", "g", "x@y, p@q", "$2 at $1 $$5", "y at x $5, q at p $5"},
      {"", "g", "abc", "-", "-a-b-c-"},
      {"x*", "g", "axxb", "-", "-a--b-"},
      {"é", "g", "éaé", "e", "eae"},
  };
  for (const Case& c : cases) EXPECT_EQ(EReg(c.pattern, c.opts).replace(c.in, c.by), c.out) << c.pattern << " " << c.in;

  // Without "g" only the first separator cuts; the rest stays in one piece.
  EXPECT_EQ(EReg(",", "").split("a,b,c"), (std::vector<std::string>{"a", "b,c"}));
  EXPECT_EQ(EReg(",", "g").split("a,b,,c"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(EReg("\\s+", "g").split("no-blank"), (std::vector<std::string>{"no-blank"}));

  EReg num("\\d+", "g");
  EXPECT_EQ(num.map("a1b22", [](EReg& r) { return "<" + r.matched(0).value() + ">"; }), "a<1>b<22>");
}

TEST(EReg, WholeTextAndEscape) {
  // Each part after the lookahead may match nothing, so the lookahead is what refuses an empty
  // text. The sample splits into m, cm, xc and ix.
  EReg roman("^(?=[MDCLXVI])M*(C[MD]|D?C*)(X[CL]|L?X*)(I[XV]|V?I*)$", "i");
  EXPECT_TRUE(roman.match("mcmxcix"));
  EReg digits("\\d+", "");
  EXPECT_TRUE(digits.matchWhole("123"));
  EXPECT_FALSE(digits.matchWhole("123a"));
  EXPECT_FALSE(digits.matchWhole("a123"));
  EXPECT_TRUE(digits.match("a123"));
  EXPECT_TRUE(EReg(EReg::escape("a.b*c"), "").matchWhole("a.b*c"));
  EXPECT_FALSE(EReg(EReg::escape("a.b"), "").match("axb"));
}

TEST(EReg, ByNameFromScripts) {
  rt::StdLib::init();
  rt::ClassInfo* cls = rt::registry::findClass("EReg");
  ASSERT_NE(cls, nullptr);
  Value args[] = {Value("(o)"), Value("g")};
  Value r = rt::reflect::createInstance(*cls, args);
  Value in[] = {Value("foo")};
  EXPECT_TRUE(rt::reflect::callMethod(r, "match", in).asBool());
  Value g1[] = {Value(1)};
  EXPECT_EQ(rt::reflect::callMethod(r, "matched", g1).toString(), "o");
  EXPECT_EQ(rt::reflect::getProperty(rt::reflect::callMethod(r, "matchedPos", {}), "pos").asInt(), 1);
  // The callback gets the regex itself as its first argument and asks it for the current match.
  Value f = Value(rt::fn([](rt::Args a) {
    Value zero[] = {Value(0)};
    return Value("[" + rt::reflect::callMethod(a[0], "matched", zero).toString() + "]");
  }));
  Value mapArgs[] = {Value("foo"), f};
  EXPECT_EQ(rt::reflect::callMethod(r, "map", mapArgs).toString(), "f[o][o]");
  Value rep[] = {Value("foo"), Value("0")};
  EXPECT_EQ(rt::reflect::callMethod(r, "replace", rep).toString(), "f00");
}
