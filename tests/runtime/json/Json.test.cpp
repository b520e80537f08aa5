// The strict JSON reader over the JSONTestSuite corpus (its quick reader against
// the general one), and the writer's exact layouts and numbers.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "runtime/json/Json.h"
#include "support/ModScript.h"
#include "support/SameValue.h"

using rt::Json;
using rt::Value;

namespace {

// Binary mode hands over the bytes as stored, so carriage returns and NUL bytes reach the reader
// unchanged. A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Json, CorpusAcceptsYRejectsNAndSurvivesI) {
  std::filesystem::path dir = std::filesystem::path(PX_SHARED_DIR) / "corpus" / "json";
  // A missing folder ends the test here with its path in the message; the directory iterator below
  // would throw instead.
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int y = 0, n = 0, i = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (e.path().extension() != ".json") continue;
    std::string text = slurp(e.path());
    Value v;
    std::string err;
    bool ok = Json::tryParse(text, v, &err);
    // The prefix of the file name is the verdict: y_ must be read, n_ must be refused, and other
    // names are merely counted once tryParse has returned.
    if (name.starts_with("y_")) {
      ++y;
      EXPECT_TRUE(ok) << name << ": " << err;
    } else if (name.starts_with("n_")) {
      ++n;
      EXPECT_FALSE(ok) << name;
    } else {
      ++i;  // implementation-defined: only that it returns
    }
  }
  // Floors on the counts: with a corpus emptied or cut short, the loop above would pass with
  // little or nothing checked.
  EXPECT_GT(y, 90);
  EXPECT_GT(n, 150);
  EXPECT_GT(i, 10);
}

// Every text reads to the same values, or fails with the same message, as
// the general reader alone gives: over the corpus and the edges of the quick
// reader (escapes, surrogates, the limits of the number forms and of depth).
TEST(Json, QuickAndGeneralReadersAgree) {
  std::vector<std::string> texts;
  std::filesystem::path dir = std::filesystem::path(PX_SHARED_DIR) / "corpus" / "json";
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".json") texts.push_back(slurp(e.path()));
  using namespace std::string_literals;
  // The entries are std::string and not const char* because several hold a NUL byte: with the s
  // suffix "[1]\x00" is four characters, where a C string would end after three. The two long
  // objects repeat a key among many, one with 13 members over 11 names and the other with 12 over
  // 11, so the merging of duplicates is compared as well.
  const std::string edges[] = {
      R"(["a\"b\\c\/d\b\f\n\r\t", "\u0041\u00e9\u20ac\uFFFF", "\u0000x", ""])",
      R"(["\ud83d\ude00", "\ud83d", "\ude00", "\ud83dx", "\ud83d\u0041"])",
      R"({"k\u00e9y": 1, "k\u00e9y": 2, "a\nb": [3], "": 4})",
      R"("\x")", R"("\u12")", R"("\u12g4")", "\"a\tb\"", "\"unclosed",
      "[0, -0, 0.0, -0.0, 1e0, 1E+2, 1e-2, 2147483647, 2147483648, -2147483648, -2147483649]",
      "[9007199254740992, 9007199254740993, 9999999999999999999, 99999999999999999999, 1234567890123456789e-10]",
      "[1e22, 1e23, 1.5e-22, 1.5e-23, 123456.789e3, 0.1e1, 4.9406564584124654e-324, 2.2250738585072014e-308]",
      "[1e300, 1e301, 1e308, 1e309, 0e400, 0e300, 0.0001e310, 1e-400, 0e-99999999999, 1.7976931348623157e308]",
      "[1.8e308]", "[01]", "[1.]", "[.5]", "[+1]", "[1e]", "[1e+]", "[-]", "[- 1]", "[1.5e3.2]", "[0x10]",
      "{\"a\":1,\"b\":2,\"c\":3,\"a\":4,\"d\":5,\"e\":6,\"f\":7,\"g\":8,\"h\":9,\"i\":10,\"j\":11,\"k\":12,\"b\":13}",
      "{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"e\":5,\"f\":6,\"g\":7,\"h\":8,\"i\":9,\"j\":10,\"k\":11,\"a\":12}",
      " \t\r\n{ \"a\" : [ true , false , null ] } \n", "{\"a\" 1}", "{\"a\":1,}", "[1,]", "[1 2]", "{1:2}",
      "tru", "nul", "falsey", "[true false]", "[]", "{}", "[[]]", "[{}]", "\"\"", "7", "  ", "",
      "[1]\x00"s, "[\"a\0b\"]"s, "[\"a\x00"s, "\xef\xbb\xbf[]", "[\"\x01\"]", "[\"\xff\xfe\"]", "{\"a\":1}}", "[1]]",
  };
  texts.insert(texts.end(), std::begin(edges), std::end(edges));
  // The deepest nesting that is accepted, then one level more, which is refused; both readers must
  // draw the line at the same depth.
  texts.push_back(std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']'));
  texts.push_back(std::string(Json::kMaxDepth + 1, '[') + std::string(Json::kMaxDepth + 1, ']'));
  // Ten to the power 400 written out in digits: past the double range with no exponent in the
  // text.
  texts.push_back("[1" + std::string(400, '0') + "]");
  // The opposite trap: the exponent 310 alone is past the double range, but the 1 stands in the
  // 401st decimal place, so the number is 1e-91 and must be read.
  texts.push_back("[0." + std::string(400, '0') + "1e310]");
  for (const std::string& text : texts) {
    Value quick, general;
    std::string quickError, generalError;
    const bool quickOk = Json::tryParse(text, quick, &quickError);
    const bool generalOk = Json::tryParseGeneral(text, general, &generalError);
    // The readers must agree on success before their results are worth comparing, so a difference
    // here stops the test. The text is cut to 200 characters because the nested ones would flood
    // the output.
    ASSERT_EQ(quickOk, generalOk) << text.substr(0, 200) << ": " << generalError;
    EXPECT_EQ(quickError, generalError) << text.substr(0, 200);
    std::string why;
    // Compared after a failure too, so what the two readers leave in the value must also match
    // when a text is refused.
    EXPECT_TRUE(pxtest::sameValue(quick, general, &why)) << text.substr(0, 200) << ": " << why;
  }
}

// A record read whole keeps its look-ups and later changes right at every size.
TEST(Json, ReadRecordsFindTheirFields) {
  // Two is the smallest size that works here: with one field, the last name would be k0 itself,
  // whose value is replaced below, and there would be no k1 to change.
  for (int n : {2, 11, 12, 13, 40}) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    // k0 comes a second time, so the text has n + 1 members but the record n fields. For n = 2 the
    // text is {"k0":0,"k1":1,"k0":-1}, which gives k0 = -1 and k1 = 1.
    text += ",\"k0\":-1}";
    Value v = Json::parse(text);
    ASSERT_EQ(v.asRecord()->size(), size_t(n)) << n;
    EXPECT_EQ(v.get("k0").asInt(), -1) << n;
    EXPECT_EQ(v.get("k" + std::to_string(n - 1)).asInt(), n - 1) << n;
    // The first name past the last field: a look-up that finds nothing gives null.
    EXPECT_TRUE(v.get("k" + std::to_string(n)).isNull()) << n;
    v.set("new", Value(7));
    // k1 exists already, so this changes it in place; "new" has to stay the last key although k1
    // was set after it.
    v.set("k1", Value(8));
    EXPECT_EQ(v.get("new").asInt(), 7) << n;
    EXPECT_EQ(v.asRecord()->keys().back(), "new") << n;
    EXPECT_EQ(v.get("k1").asInt(), 8) << n;
  }
}

// Each thread reads with stacks of its own: reads at once on several threads
// give what one read alone gives.
TEST(Json, ReadsOnSeveralThreadsAtOnce) {
  std::string text = "{\"notes\":[";
  for (int i = 0; i < 300; ++i) text += (i ? "," : "") + ("[" + std::to_string(i * 12.5) + ",1,\"n" + std::to_string(i) + "\"]");
  text += "],\"name\":\"x\"}";
  // Made before a thread starts, as the answer to compare with. Comparing the written texts covers
  // the order, numbers and strings of the whole document in one step.
  const std::string once = Json::stringify(Json::parse(text));
  std::vector<std::thread> threads;
  // Threads count their mismatches here and the main thread checks the sum once; the counter is
  // atomic because four threads may add to it at the same time.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i)
        if (Json::stringify(Json::parse(text)) != once) ++wrong;
    });
  // The threads hold references to text, once and wrong, so they must have ended before the count
  // is read and before those locals go away.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A number is an int when it has neither fraction nor exponent and fits 32 bits: 2147483647 is an
// int, 2147483648 a float, and 1.0 and 1e2 stay floats though they are whole. -0 is a float as
// well, since an int has no negative zero.
TEST(Json, NumbersKeepIntAndFloatApart) {
  struct Case { const char* text; bool isInt; double value; };
  const Case cases[] = {
      {"0", true, 0}, {"-2147483648", true, -2147483648.0}, {"2147483647", true, 2147483647.0},
      {"2147483648", false, 2147483648.0}, {"-2147483649", false, -2147483649.0}, {"1.0", false, 1.0},
      {"1e2", false, 100.0}, {"12345678901234567890", false, 12345678901234567890.0}, {"0.1", false, 0.1},
      // Long, tiny and huge-exponent numbers are rounded correctly.
      {"0.1000000000000000055511151231257827021181583404541015625", false, 0.1},
      {"1.7976931348623157e308", false, 1.7976931348623157e308}, {"4.9406564584124654e-324", false, 4.9406564584124654e-324},
      {"0e-99999999999", false, 0.0}, {"0.0e-2147483649", false, 0.0}, {"1e-400", false, 0.0},
      {"-0.0", false, -0.0}, {"-0", false, -0.0}, {"123456789012345678901234567890e-20", false, 1234567890.1234567890},
  };
  for (const Case& c : cases) {
    Value v = Json::parse(c.text);
    EXPECT_EQ(v.isInt(), c.isInt) << c.text;
    // Exact equality, not nearness, so a result one step off the right double fails. It cannot
    // tell -0.0 from 0.0, which compare equal; the sign is checked after the loop.
    EXPECT_EQ(v.toFloat(), c.value) << c.text;
  }
  EXPECT_TRUE(std::signbit(Json::parse("-0").toFloat()));
  EXPECT_EQ(Json::stringify(Json::parse("[-0e1]")), "[-0]");
  // A number of more than 5000 characters: 2.555... with the exponent -1 is 0.2555..., so neither
  // the length nor the shift may spoil the digits.
  std::string longFraction = "2." + std::string(5000, '5') + "e-1";
  EXPECT_DOUBLE_EQ(Json::parse(longFraction).toFloat(), 0.25555555555555554);
  Value v;
  std::string err;
  // Too large is an error, while too small is not: 1e-400 in the table above reads as 0.
  EXPECT_FALSE(Json::tryParse("[1e400]", v, &err));  // past the double range
  EXPECT_NE(err.find("too big"), std::string::npos) << err;
}

TEST(Json, ObjectsKeepFileOrderAndNestingIsBounded) {
  Value v = Json::parse(R"({"z":1,"a":[true,null,"x"],"m":{},"z":2})");
  ASSERT_TRUE(v.isRecord());
  // A repeated key keeps the place of its first appearance and takes the value of its last: z
  // stays in front and is 2.
  EXPECT_EQ(v.asRecord()->keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(v.get("z").asInt(), 2);
  EXPECT_EQ(v.get("a").at(2).toString(), "x");

  // The brackets are balanced, so depth is the one thing wrong with this text; the same form one
  // level shallower is read below.
  std::string deep(Json::kMaxDepth + 1, '[');
  deep += std::string(Json::kMaxDepth + 1, ']');
  EXPECT_THROW(Json::parse(deep), rt::Exception);
  std::string ok(Json::kMaxDepth, '[');
  ok += std::string(Json::kMaxDepth, ']');
  EXPECT_TRUE(Json::parse(ok).isArray());
  // Huge unclosed nesting fails without exhausting the stack.
  EXPECT_THROW(Json::parse(std::string(200000, '[')), rt::Exception);
  // A NUL byte is not the end of the text.
  EXPECT_THROW(Json::parse(std::string("[1]\0x", 5)), rt::Exception);
  EXPECT_THROW(Json::parse(""), rt::Exception);
}

TEST(Json, WriterLayoutsByteForByte) {
  Value anim = Json::parse(R"({"offsets":[0,0],"indices":[],"fps":24,"anim":"idle","loop":false,"name":"BF idle dance"})");
  // A whole float is written without a point: 1.0 becomes 1 and -350.0 becomes -350, so reading
  // the text back gives ints in their place.
  Value doc = rt::record({{"animations", rt::list({anim})}, {"vocals_file", Value()}, {"scale", Value(1.0)},
                          {"position", rt::list({Value(0.5), Value(-350.0)})}, {"empty", rt::record()}});
  // The indent string is repeated once per level. Empty lists and records stay on one line as []
  // and {}, whatever their depth.
  EXPECT_EQ(Json::stringify(doc, "\t"),
            "{\n"
            "\t\"animations\": [\n"
            "\t\t{\n"
            "\t\t\t\"offsets\": [\n"
            "\t\t\t\t0,\n"
            "\t\t\t\t0\n"
            "\t\t\t],\n"
            "\t\t\t\"indices\": [],\n"
            "\t\t\t\"fps\": 24,\n"
            "\t\t\t\"anim\": \"idle\",\n"
            "\t\t\t\"loop\": false,\n"
            "\t\t\t\"name\": \"BF idle dance\"\n"
            "\t\t}\n"
            "\t],\n"
            "\t\"vocals_file\": null,\n"
            "\t\"scale\": 1,\n"
            "\t\"position\": [\n"
            "\t\t0.5,\n"
            "\t\t-350\n"
            "\t],\n"
            "\t\"empty\": {}\n"
            "}");
  // With no indent there is no white space between the parts, not even after a colon; the spaces
  // in the name belong to the string.
  EXPECT_EQ(Json::stringify(doc),
            R"({"animations":[{"offsets":[0,0],"indices":[],"fps":24,"anim":"idle","loop":false,)"
            R"("name":"BF idle dance"}],"vocals_file":null,"scale":1,"position":[0.5,-350],"empty":{}})");
}

TEST(Json, WriterNumbersAndStrings) {
  struct Case { Value v; const char* text; };
  const Case cases[] = {
      {Value(150.0), "150"}, {Value(0.1), "0.1"}, {Value(1234.5678901234567), "1234.56789012346"},
      {Value(1e21), "1e+21"}, {Value(NAN), "null"}, {Value(INFINITY), "null"}, {Value(-INFINITY), "null"}, {Value(-7), "-7"},
      {Value("a\"b\\c\n\r\t\b\f/é"), "\"a\\\"b\\\\c\\n\\r\\t\\b\\f/é\""},
      {Value(std::string("\x01", 1)), "\"\\u0001\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Json::stringify(c.v), c.text);
  // What is written reads back to the same values.
  Value src = rt::list({Value("x\ty\x01"), Value(0.25), Value(-3), Value(true)});
  // Written with an indent and compared without one, so this also shows that the layout does not
  // touch the values.
  Value back = Json::parse(Json::stringify(src, "  "));
  EXPECT_EQ(Json::stringify(back), Json::stringify(src));
}

// Floats are written as printf's "%.15g" writes them, at every magnitude,
// at the switches between its layouts and at the halfway points of the
// 15th digit.
TEST(Json, WriterNumbersAreFifteenDigitG) {
  // %g takes the exponent form below 1e-4 and, with 15 digits, from 1e15 on: 1e-4 gives 0.0001 but
  // 1e-5 gives 1e-05, and 1e14 is written out but 1e15 gives 1e+15. The choice follows the
  // rounding: 999999999999999.4 stays in plain digits, while 999999999999999.6 rounds up to 1e+15.
  std::vector<double> values = {0.0, -0.0, 1e-5, 9.99999999999999e-5, 1e-4, 0.000123456789012345, 1e14, 1e15,
                                999999999999999.0, 999999999999999.4, 999999999999999.6, 9.999999999999995e14,
                                0.1000000000000005, 0.10000000000000051, 1.0000000000000051, 2.5e-308, 5e-324,
                                1.7976931348623157e308, 123456789012345.67, 0.3, 2.0 / 3, 1e100, 1e-100};
  // A fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(70);
  for (int i = 0; i < 100000; ++i) {
    // Random bits, not random values in a range, spread the numbers over the whole scale of
    // exponents, the very small and very large included.
    uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // NaN and the infinities are left out because the writer gives null for them and printf does
    // not.
    if (std::isfinite(d)) values.push_back(d);
  }
  double t = 0;
  // A running sum in steps of about 94.94 gathers rounding error as it goes, so many of these
  // values have digits past the 15th to round away.
  for (int i = 0; i < 100000; ++i) values.push_back(t += 60000.0 / 158 / 4);
  for (int i = 1; i < 20000; ++i) values.push_back(i / 7.0), values.push_back(double(i) * 1e-7), values.push_back(i * 0.05);
  // Powers of ten from 1e-7 to 1e21 and the doubles either side of them;
  // whole numbers and halves up to where doubles stop holding halves; the
  // edges of the subnormal range.
  for (int e = -7; e <= 21; ++e) {
    const double p = std::pow(10.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY), p * 5, p * 9.5});
  }
  for (int k = 0; k <= 53; ++k) {
    // From k = 52 the doubles are at least 1 apart, so p + 0.5 falls back to p; at k = 53 p + 1
    // does the same.
    const double p = std::ldexp(1.0, k);
    values.insert(values.end(), {p - 1, p, p + 1, p + 0.5, p * 3});
  }
  const double smallest = std::numeric_limits<double>::denorm_min(), least = std::numeric_limits<double>::min();
  values.insert(values.end(), {smallest * 3, smallest * 12345, std::nextafter(least, 0.0), least, std::nextafter(least, 1.0)});
  // The count is taken before the loop because the loop makes the list longer; tested against the
  // growing size, it would not end. Indexes stay valid when push_back moves the storage, where
  // iterators would not.
  const size_t positive = values.size();
  for (size_t i = 0; i < positive; ++i) values.push_back(-values[i]);
  // Room to spare: the longest text has 22 characters, a sign, 15 digits, a point and an exponent
  // such as e-308.
  char expected[64];
  for (double d : values) {
    std::snprintf(expected, sizeof expected, "%.15g", d);
    // Stops at the first difference instead of reporting up to hundreds of thousands. The hexfloat
    // form shows the exact double, which the 15 digits may not.
    ASSERT_EQ(Json::stringify(Value(d)), expected) << std::hexfloat << d;
  }
}

TEST(Json, ReplacerSeesKeysAndValues) {
  Value doc = Json::parse(R"({"a":1,"b":[2,3]})");
  auto replacer = rt::fn([](rt::Args a) -> Value {
    // The second argument is the value about to be written, and what is returned is written in its
    // place. The list b is not an int and comes back unchanged, yet its elements then pass through
    // here too, so 2 and 3 become 20 and 30.
    if (a[1].isInt()) return Value(a[1].asInt() * 10);
    return a[1];
  });
  EXPECT_EQ(Json::stringify(doc, "", replacer.get()), R"({"a":10,"b":[20,30]})");
}

TEST(Json, MapsAreWrittenAsObjects) {
  auto m = rt::make<rt::StringMap>();
  m->set("b", Value(1));
  m->set("a", rt::list({Value(true)}));
  // b was set first and is written first: the order is that of insertion, not of the alphabet.
  EXPECT_EQ(Json::stringify(Value(m)), R"({"b":1,"a":[true]})");
}

TEST(Json, ValueThatHoldsItselfIsRefused) {
  auto r = rt::make<rt::Record>();
  r->set("self", Value(r));
  // Following the values would go round without end, so the writer has to notice the loop and
  // throw.
  EXPECT_THROW(Json::stringify(Value(r)), rt::Exception);
  // Undoes the loop, so that the record does not go on holding itself after the test.
  r->remove("self");
}

TEST(Json, AScriptsTextOfAValueHeldManyTimesOverGrowsOnlyAsFarAsItsModsRoom) {
  // A list holding one list twice, twenty-two levels deep, is a few hundred
  // bytes of values and a text of twenty megabytes: a script's one call
  // nested a little deeper wrote gigabytes.
  Value v(rt::make<rt::Array>());
  // Both places hold the same list, so a turn adds one array but doubles the text: after 22 turns
  // there are 23 arrays, and the innermost [] is written 2^22 times.
  for (int i = 0; i < 22; ++i) v = Value(rt::make<rt::Array>(std::vector<Value>{v, v}));
  {
    // The limit applies while this object lives. The block ends it before the last check, which
    // writes the same value with no script around it.
    pxtest::ModScript script(4);
    try {
      Json::stringify(v);
      ADD_FAILURE() << "a text past the mod's room was written";
    } catch (const rt::Exception& e) {
      // The first 25 characters are exactly the phrase expected; what follows it in the message is
      // left open.
      EXPECT_EQ(std::string(e.what()).substr(0, 25), "Json.stringify would take");
    }
  }
  // The game's own text of it is written whole.
  EXPECT_EQ(Json::stringify(v).size(), size_t(5) * (size_t(1) << 22) - 3);
}
