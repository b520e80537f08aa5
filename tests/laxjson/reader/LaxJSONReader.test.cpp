// The lenient reader: a table of accepted documents with the value each gives
// (written back through the strict writer, so every type and member order
// shows), a table of refused documents with their positioned messages, and
// the cases that a text form cannot show (references, class instances).
#include <gtest/gtest.h>

#include <cmath>

#include "laxjson/LaxJSON.h"
#include "laxjson/LaxJSONParser.h"
#include "laxjson/LaxJsonClasses.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/json/Json.h"

using laxjson::LaxJSON;
using laxjson::LaxJSONParser;

namespace {

// The value as strict JSON, with doubles marked so that 1 and 1.0 differ.
std::string show(const rt::Value& v) {
  switch (v.kind()) {
    case rt::Kind::Float: return rt::floatToString(v.asFloat()) + "d";
    case rt::Kind::Array: {
      std::string s = "[";
      for (size_t i = 0; i < v.length(); ++i) s += (i ? "," : "") + show(v.at(i));
      return s + "]";
    }
    case rt::Kind::Record: {
      std::string s = "{";
      bool first = true;
      for (const auto& [k, f] : v.asRecord()->fields()) {
        s += (first ? "" : ",") + rt::Json::stringify(rt::Value(k)) + ":" + show(f);
        first = false;
      }
      return s + "}";
    }
    default: return rt::Json::stringify(v);
  }
}

std::string errorOf(const std::string& doc, std::optional<std::string> file = std::nullopt) {
  try {
    LaxJSON::parse(doc, file);
  } catch (const rt::Exception& e) {
    return e.message();
  }
  return "(no error)";
}

// A class that a document can name with _tidecls.
class Sample : public rt::Object {
  RT_CLASS(Sample, rt::Object)
 public:
  int32_t hits = 0;
  std::string label = "unset";
  int32_t unserialized = 0;
  void TJ_unserialize() { ++unserialized; }
};

}  // namespace

RT_REFLECT(Sample, "laxjsontest.Sample") {
  c.field("hits", &Sample::hits).field("label", &Sample::label).field("unserialized", &Sample::unserialized)
      .method("TJ_unserialize", &Sample::TJ_unserialize);
}

TEST(LaxJSONReader, AcceptedDocuments) {
  struct Case {
    const char* doc;
    const char* value;
  };
  const Case cases[] = {
      // Plain JSON.
      {R"({"a": [1, 2.5, "x", true, false, null], "b": {}})", R"({"a":[1,2.5d,"x",true,false,null],"b":{}})"},
      // Loose quoting, trailing and missing commas.
      {R"({a:1, 'b':"x", c:[1,2,],})", R"({"a":1,"b":"x","c":[1,2]})"},
      {"[1 2 3]", "[1,2,3]"},
      {"[1,,2,]", "[1,2]"},
      {"{a:1 b:2}", R"({"a":1,"b":2})"},
      {"{a:1,,,b:2,}", R"({"a":1,"b":2})"},
      // A repeated key keeps its first place and takes the last value.
      {"{a:1,b:2,a:3}", R"({"a":3,"b":2})"},
      // Number forms: fractions are doubles, whole numbers ints up to 32 bits.
      {"[1.5, .5, -.5, -0.25]", "[1.5d,0.5d,-0.5d,-0.25d]"},
      {"[1., 1e5, +1, 0x1F, 1.2.3]", R"(["1.","1e5","+1","0x1F","1.2.3"])"},
      {"[2147483647, -2147483648, 2147483648, -2147483649, 007, -0]", "[2147483647,-2147483648,2147483648d,-2147483649d,7,0]"},
      {"[00000000000000000000042]", "[42]"},
      // Long fractions are rounded as a full conversion rounds them.
      {"[0.1000000000000000055511151231257827, 1234567890.1234567891, 0.5000000000000000000001, 00012.5000, -.25]",
       "[0.1d,1234567890.1234567d,0.5d,12.5d,-0.25d]"},
      // Words in any case unquoted, texts when quoted.
      {"[TRUE, False, NULL, 'true', \"null\", nil]", R"([true,false,null,"true","null","nil"])"},
      {"{1:2}", R"({"1":2})"},
      // A missing value takes the next punctuation symbol as its text.
      {"{a:,b:1}", R"({"a":",","b":1})"},
      // Escapes, raw line breaks and \u in either case.
      {R"(['it\'s', "q\"q", "\t\n\r\\\/", "\u00e9\u00E9"])", "[\"it's\",\"q\\\"q\",\"\\t\\n\\r\\\\/\",\"\u00e9\u00e9\"]"},
      {"['two\nlines']", R"(["two\nlines"])"},
      // A surrogate pair is one character; a lone half stands as U+FFFD.
      {R"(["\ud83d\ude00", "\ud83dx", "\ude00"])", "[\"\U0001F600\",\"\uFFFDx\",\"\uFFFD\"]"},
      // Quoted punctuation is ordinary text.
      {R"({"}":"]", k:"{"})", R"({"}":"]","k":"{"})"},
      // Comments between symbols, on their own lines and inside unquoted symbols.
      {"// head\n{\n// note\nkey: 1 /* mid */, other /* in */ : tw/*x*/o}", R"({"key":1,"other":"two"})"},
      {"{a: 1 // to the end\r, b: 2}", R"({"a":1,"b":2})"},
      {"[1 /* open comment", "(error)"},
      {"[a/b, /]", R"(["a/b","/"])"},
      // Scalars at the top, and what follows the first value is not read.
      {"", R"("")"},
      {"'word'", R"("word")"},
      {"  42  ", "42"},
      {"{a:1} trailing {{{", R"({"a":1})"},
      {"[] ]", "[]"},
      // A quoted brace still opens the document's object.
      {"\"{\" a:1}", R"({"a":1})"},
      // A byte-order mark opens an unquoted symbol: the document is a text.
      {"\xEF\xBB\xBF{a:1}", "\"\xEF\xBB\xBF{a\""},
      {"{a:[{b:[[]]}]}", R"({"a":[{"b":[[]]}]})"},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      got = show(LaxJSON::parse(c.doc));
    } catch (const rt::Exception& e) {
      got = "(error)";
    }
    EXPECT_EQ(got, c.value) << c.doc;
  }
}

TEST(LaxJSONReader, RefusedDocumentsNameFileLineAndColumn) {
  struct Case {
    const char* doc;
    const char* message;
  };
  const Case cases[] = {
      {"{'a' 1}", "JSON Data on line 1: Expected ':' but got '1' instead. (column 6)"},
      {"{\n  a: 1,\n  b 2\n}", "JSON Data on line 3: Expected ':' but got '2' instead. (column 5)"},
      {"{a: 'open", "JSON Data on line 1: Unexpected end of data. Expected ( ' ) (column 10)"},
      {"[\"open", "JSON Data on line 1: Unexpected end of data. Expected ( \" ) (column 7)"},
      {"['bad \\x']", "JSON Data on line 1: Invalid escape sequence '\\x' (column 8)"},
      {"['\\b']", "JSON Data on line 1: Invalid escape sequence '\\b' (column 4)"},
      {"['caf\\\xC3\xA9']", "JSON Data on line 1: Invalid escape sequence '\\\xC3\xA9' (column 7)"},
      {"['\\u00", "JSON Data on line 1: Unfinished UTF8 character (column 7)"},
      {"['\\u00g0']", "JSON Data on line 1: Not a hex digit (column 7)"},
      {"{a:1", "JSON Data on line 1: Unexpected end of file. Expected '}' (column 5)"},
      {"{a:1,\n  b:2\n", "JSON Data on line 3: Unexpected end of file. Expected '}' (column 1)"},
      {"{a:1, b", "JSON Data on line 1: Unexpected end of file. Expected '}' (column 8)"},
      {"[1, 2 // no end", "JSON Data on line 1: Unexpected end of file. Expected ']' (column 16)"},
      {"{a:[1,{b:2}", "JSON Data on line 1: Unexpected end of file. Expected ']' (column 12)"},
      {"{_tidecls: 'no.such.Class'}", "JSON Data on line 1: Invalid class name - no.such.Class (column 12)"},
      // Line numbers count the line breaks read, in comments and strings too.
      {"/* one\ntwo */ ['x\ny', 'z\\q']", "JSON Data on line 3: Invalid escape sequence '\\q' (column 8)"},
      {"{\"\xC3\xA9\xC3\xA9\" 5}", "JSON Data on line 1: Expected ':' but got '5' instead. (column 7)"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.doc), c.message) << c.doc;
  EXPECT_EQ(errorOf("{'a' 1}", "weeks/week1.json"),
            "weeks/week1.json on line 1: Expected ':' but got '1' instead. (column 6)");
}

TEST(LaxJSONReader, ErrorValueCarriesThePosition) {
  try {
    LaxJSON::parse("{\n  a 1}", "pack.json");
    FAIL() << "no error";
  } catch (const rt::Exception& e) {
    EXPECT_EQ(e.value().get("fileName").toString(), "pack.json");
    EXPECT_EQ(e.value().get("line").toInt(), 2);
    EXPECT_EQ(e.value().get("column").toInt(), 5);
    EXPECT_EQ(e.value().get("message").toString(), "Expected ':' but got '1' instead.");
  }
}

TEST(LaxJSONReader, DeepNestingIsRefusedNotOverflowed) {
  std::string ok(LaxJSONParser::kMaxDepth, '[');
  EXPECT_EQ(LaxJSON::parse(ok + std::string(LaxJSONParser::kMaxDepth, ']')).length(), 1u);
  std::string deep(200000, '[');
  EXPECT_NE(errorOf(deep).find("Nesting deeper than 1000 levels"), std::string::npos);
  std::string objects;
  for (int i = 0; i < 5000; ++i) objects += "{a:";
  EXPECT_NE(errorOf(objects).find("Nesting deeper than 1000 levels"), std::string::npos);
}

TEST(LaxJSONReader, ObjectReferencesNumberOpeningBraces) {
  const std::string& prefix = LaxJSON::OBJECT_REFERENCE_PREFIX;
  ASSERT_EQ(prefix, "@~obRef#");
  rt::Value v = LaxJSON::parse("{a:{x:1}, b:'" + prefix + "1', c:'" + prefix + "5', d:'" + prefix + "zz', e:[{}, '" +
                               prefix + "2']}");
  EXPECT_EQ(v.get("b").asObject(), v.get("a").asObject());
  EXPECT_TRUE(v.get("c").isNull());
  // A reference whose rest is no number counts as object 0; here that is the
  // record still open around it, and a cycle would never be freed: null.
  EXPECT_TRUE(v.get("d").isNull());
  rt::Value after = LaxJSON::parse("[{k:1}, 'x', '" + prefix + "zz', {me:'" + prefix + "1'}]");
  EXPECT_EQ(after.at(2).asObject(), after.at(0).asObject());
  EXPECT_TRUE(after.at(3).get("me").isNull());
  EXPECT_EQ(v.get("e").at(1).asObject(), v.get("e").at(0).asObject());
  // Unquoted, the prefix is plain text.
  EXPECT_EQ(LaxJSON::parse("[@~obRef#0]").at(0).toString(), "@~obRef#0");
}

TEST(LaxJSONReader, ClassInstancesFromTheirName) {
  Sample::staticClass();
  rt::Value v = LaxJSON::parse("{outer: {hits: 9, _tidecls: 'laxjsontest.Sample', hits: 3, label: 'set'}}");
  Sample* s = v.get("outer").objectAs<Sample>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->hits, 3);
  EXPECT_EQ(s->label, "set");
  EXPECT_EQ(s->unserialized, 1);
  // The instance takes its record's number, even after nested objects.
  rt::Value w = LaxJSON::parse("[{a:{}, _tidecls:'laxjsontest.Sample'}, '@~obRef#0', '@~obRef#1']");
  ASSERT_NE(w.at(0).objectAs<Sample>(), nullptr);
  EXPECT_EQ(w.at(1).asObject(), w.at(0).asObject());
  EXPECT_TRUE(w.at(2).isRecord());
  // A member the class lacks is the by-name write error, passed on as it is.
  try {
    LaxJSON::parse("{_tidecls:'laxjsontest.Sample', nope:1}");
    FAIL() << "no error";
  } catch (const rt::Exception& e) {
    EXPECT_EQ(std::string(e.what()).find("JSON Data on line"), std::string::npos) << e.what();
  }
}

TEST(LaxJSONReader, NumbersPastTheRangeOfDoublesAreEndlessOrZero) {
  // Hundreds of digits were read as 0, however large.
  const std::string digits(400, '0');
  rt::Value v = LaxJSON::parse("[1" + digits + ", -1" + digits + ", 0." + digits + "1, -." + digits + "1, 1" +
                               digits.substr(0, 300) + "]");
  ASSERT_EQ(v.length(), 5u);
  EXPECT_EQ(v.at(0).toFloat(), HUGE_VAL);
  EXPECT_EQ(v.at(1).toFloat(), -HUGE_VAL);
  EXPECT_EQ(v.at(2).toFloat(), 0.0);
  EXPECT_EQ(v.at(3).toFloat(), 0.0);
  EXPECT_TRUE(std::signbit(v.at(3).toFloat()));
  EXPECT_EQ(v.at(4).toFloat(), 1e300);
  // A script's own pattern may let an exponent through.
  LaxJSONParser parser("[1e999, 1e-999]");
  parser.set_floatRegex(rt::make<rt::EReg>("^[0-9.e-]+$", ""));
  rt::Value w = parser.doParse();
  EXPECT_EQ(w.at(0).toFloat(), HUGE_VAL);
  EXPECT_EQ(w.at(1).toFloat(), 0.0);
}

TEST(LaxJSONReader, ParserByName) {
  laxjson::LaxJsonClasses::registerAll();
  rt::ClassInfo* cls = rt::registry::findClass("laxjson.LaxJSONParser");
  ASSERT_NE(cls, nullptr);
  rt::Value p(cls->create(std::vector<rt::Value>{rt::Value("{k: 'v'}  rest")}));
  EXPECT_EQ(rt::reflect::getProperty(p, "fileName").toString(), "JSON Data");
  EXPECT_EQ(rt::reflect::callMethod(p, "getNextSymbol", {}).toString(), "{");
  EXPECT_EQ(rt::reflect::callMethod(p, "getNextSymbol", {}).toString(), "k");
  EXPECT_FALSE(rt::reflect::getProperty(p, "lastSymbolQuoted").toBool());
  EXPECT_EQ(rt::reflect::getProperty(p, "pos").toInt(), 2);
  EXPECT_EQ(rt::reflect::callMethod(p, "getNextSymbol", {}).toString(), ":");
  EXPECT_EQ(rt::reflect::callMethod(p, "getNextSymbol", {}).toString(), "v");
  EXPECT_TRUE(rt::reflect::getProperty(p, "lastSymbolQuoted").toBool());
  rt::Value pattern = rt::reflect::getProperty(p, "floatRegex");
  EXPECT_TRUE(rt::reflect::callMethod(pattern, "match", std::vector<rt::Value>{rt::Value("-.5")}).toBool());
  // A script that empties the object list by name has the objects numbered in a new one.
  rt::Value q(cls->create(std::vector<rt::Value>{rt::Value("{a: {n: 1}, b: '@~obRef#1', c: '@~obRef#0'}")}));
  rt::reflect::setProperty(q, "cache", rt::Value());
  rt::Value read = rt::reflect::callMethod(q, "doParse", {});
  EXPECT_EQ(read.get("b").asObject(), read.get("a").asObject());
  EXPECT_TRUE(read.get("c").isNull());
  rt::reflect::setProperty(q, "cache", rt::Value());
  rt::reflect::setProperty(q, "lastSymbolQuoted", rt::Value(true));
  EXPECT_TRUE(
      rt::reflect::callMethod(q, "convertSymbolToProperType", std::vector<rt::Value>{rt::Value("@~obRef#0")}).isNull());
  // A script's own pattern decides from then on.
  LaxJSONParser parser("[1x, 2]");
  parser.set_intRegex(rt::make<rt::EReg>("^[0-9]+x?$", ""));
  EXPECT_TRUE(parser.looksLikeInt("1x"));
  EXPECT_FALSE(parser.looksLikeInt("-1"));
}
