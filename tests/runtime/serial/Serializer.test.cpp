// The save-file value text: exact bytes of every kind and round trips.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "runtime/Record.h"
#include "runtime/StdLib.h"
#include "runtime/ds/Map.h"
#include "runtime/serial/Serializer.h"
#include "runtime/time/Date.h"

using rt::Serializer;
using rt::Unserializer;
using rt::Value;

namespace {

// Pins down the save format byte by byte, then checks that the reader restores what the writer
// made and refuses broken text with rt::Exception. SaveProbe and the enum from mood() are the
// sample types; both are registered under a name, because the text holds only names and the reader
// looks them up. Most round trips compare the text written from the loaded value with the first
// text. Tests that read a SaveProbe from text make sure that the class is registered first.
class SaveProbe : public rt::Object {
  RT_CLASS(SaveProbe, rt::Object)
 public:
  int32_t hits = 0;
  std::string label;
  double speed = 1;
};

rt::EnumInfo& mood() {
  // Built and registered once, on the first call; later calls return the same object. "Angry"
  // takes two parameters and "Calm" none.
  static rt::EnumInfo* e = [] {
    auto* info = new rt::EnumInfo("tests.Mood", {{"Calm", 0}, {"Angry", 2}});
    info->pin();
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

}  // namespace

RT_REFLECT(SaveProbe, "tests.SaveProbe") {
  // The names given here go into the save text, and the fields are written in this order, as the
  // round-trip test expects.
  c.field("hits", &SaveProbe::hits).field("label", &SaveProbe::label).field("speed", &SaveProbe::speed);
}

TEST(Serializer, ScalarsAndTextsExactly) {
  struct Case { Value v; const char* text; };
  // Whole floats are written as ints only in a small range: -1.0 and 255.0 become i-1 and i255,
  // while -2.0 and 256.0 keep the d form. Other floats get 15 significant digits. A text's length
  // counts its escaped form, so "a b" is y5 because of a%20b.
  const Case cases[] = {
      {Value(), "n"}, {Value(true), "t"}, {Value(false), "f"}, {Value(0), "z"}, {Value(42), "i42"},
      {Value(-1), "i-1"}, {Value(0.5), "d0.5"}, {Value(1.5e21), "d1.5e+21"}, {Value(5.0), "i5"},
      {Value(255.0), "i255"}, {Value(256.0), "d256"}, {Value(-1.0), "i-1"}, {Value(-2.0), "d-2"},
      {Value(0.0), "z"}, {Value(1234.5678901234567), "d1234.56789012346"}, {Value(NAN), "k"},
      {Value(INFINITY), "p"}, {Value(-INFINITY), "m"}, {Value(100000), "i100000"},
      {Value("a b"), "y5:a%20b"}, {Value("é!'()*-._~"), "y17:%C3%A9!'()*-._%7E"}, {Value(""), "y0:"},
  };
  for (const Case& c : cases) EXPECT_EQ(Serializer::run(c.v), c.text) << c.text;
}

TEST(Serializer, ContainersAndTextReferences) {
  Value save = rt::record({{"volume", Value(0.5)}, {"mute", Value(false)}});
  EXPECT_EQ(Serializer::run(save), "oy6:volumed0.5y4:mutefg");
  Value again = rt::record({{"a", Value("volume")}, {"volume", Value("a")}, {"l", rt::list({Value("a"), Value(), Value(),
                                                                                           Value(1), Value()})}});
  // Each new text gets the next index and a repeat is written as R with that index, keys and
  // values alike: "a" is 0 and "volume" is 1, so the second pair becomes R1R0. Two nulls in a row
  // shrink to u2, while a single one stays n.
  EXPECT_EQ(Serializer::run(again), "oy1:ay6:volumeR1R0y1:laR0u2i1nhg");
  auto m = rt::make<rt::StringMap>();
  m->set("k", Value(1));
  auto im = rt::make<rt::IntMap>();
  im->set(Value(-3), Value("k"));
  auto bytes = rt::make<rt::Bytes>(std::vector<uint8_t>{'h', 'i', 0xff});
  Value mixed = rt::list({Value(m), Value(im), Value(bytes)});
  // The text table spans all containers, so the "k" inside the int map refers back to the string
  // map's key. Bytes are written in a base64 form where the value 63 is a colon: 'h', 'i', 0xff
  // gives aGn: after the length 4.
  EXPECT_EQ(Serializer::run(mixed), "aby1:ki1hq:-3R0hs4:aGn:h");
  // A plain write refuses a function even when it sits inside a list.
  EXPECT_THROW(Serializer::run(rt::list({Value(rt::fn([](rt::Args) { return Value(); }))})), rt::Exception);
}

TEST(Serializer, RoundTripsEveryKind) {
  rt::StdLib::init();
  auto probe = rt::make<SaveProbe>();
  probe->hits = 3;
  probe->label = "x y";
  probe->speed = 2.5;
  auto om = rt::make<rt::ObjectMap>();
  Value key = rt::record({{"id", Value(7)}});
  om->set(key, Value(true));
  Value angry(mood().create("Angry", {Value(1), Value("hot")}));
  Value src = rt::record({{"probe", Value(probe)}, {"mood", angry}, {"calm", Value(mood().create("Calm"))},
                          {"om", Value(om)}, {"date", Value(rt::make<rt::Date>(1700000000123.0))},
                          {"cls", Value(&SaveProbe::staticClass())}, {"enum", Value(static_cast<rt::Object*>(&mood()))},
                          {"nulls", rt::list({Value(), Value(), Value(), Value(0.25)})}, {"nan", Value(NAN)}});
  std::string text = Serializer::run(src);
  EXPECT_EQ(text.substr(0, 1), "o");
  EXPECT_NE(text.find("cy15:tests.SaveProbey4:hitsi3y5:labely5:x%20yy5:speedd2.5g"), std::string::npos) << text;
  // The number after the constructor name is the count of parameters that follow, here 1 and
  // "hot".
  EXPECT_NE(text.find("wy10:tests.Moody5:Angry:2i1y3:hot"), std::string::npos) << text;
  EXPECT_NE(text.find("v1700000000123"), std::string::npos) << text;
  Value back = Unserializer::run(text);
  // Equal text stands in for a deep comparison of the two records. NaN is never equal to itself,
  // so that field is also tested by hand below.
  EXPECT_EQ(Serializer::run(back), text);
  auto* p = back.get("probe").objectAs<SaveProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->label, "x y");
  EXPECT_TRUE(back.get("mood") == angry);
  EXPECT_TRUE(back.get("nan").isFloat() && std::isnan(back.get("nan").asFloat()));
  EXPECT_EQ(back.get("nulls").length(), 4u);
  EXPECT_EQ(back.get("cls").asClass(), &SaveProbe::staticClass());
}

TEST(Unserializer, ReadsIntsAndFloatsApartAndRefusesBrokenText) {
  EXPECT_TRUE(Unserializer::run("i5").isInt());
  EXPECT_TRUE(Unserializer::run("d5").isFloat());
  // One int and a run of three nulls make four items.
  EXPECT_EQ(Unserializer::run("ai1u3h").length(), 4u);
  Value v = Unserializer::run("ly1:xR0h");
  EXPECT_EQ(v.at(1).toString(), "x");
  // Among the cases are a missing value, a length past the end, a reference with no text before
  // it, an unknown class, an unknown constructor and a number without digits.
  const char* bad[] = {"", "oy6:volumed0.5y4:mute", "oy6:volu", "y99:abc", "R0", "x", "ai1", "cy9:no.Class_g",
                       "wy10:tests.Moody4:Nope:0", "q:h", "i", "d", "s3:a=c", "C y1:Xg", "oi1ng"};
  for (const char* b : bad) EXPECT_THROW(Unserializer::run(b), rt::Exception) << b;
  // Each letter opens a list inside the one before, 100000 levels deep. The reader has to answer
  // with an exception and not run out of stack.
  EXPECT_THROW(Unserializer::run(std::string(100000, 'a')), rt::Exception);
}

// What the writer makes, the reader takes back: long null runs, dates that are
// not finite, the int range's ends.
TEST(Unserializer, ReadsBackWhatTheWriterMakes) {
  auto nulls = rt::make<rt::Array>();
  // Resizing fills the array with default values, which are null, so the writer makes one long run
  // of them.
  nulls->items.resize(100000);
  const Value cases[] = {
      Value(nulls),
      Value(rt::make<rt::Date>(NAN)),
      Value(rt::make<rt::Date>(INFINITY)),
      Value(rt::make<rt::Date>(-INFINITY)),
      Value(int32_t(-2147483647 - 1)),
      Value(int32_t(2147483647)),
  };
  for (const Value& v : cases) {
    std::string text = Serializer::run(v);
    Value back;
    ASSERT_NO_THROW(back = Unserializer::run(text)) << text;
    // Texts are compared, not values, because a NaN date would not equal itself.
    EXPECT_EQ(Serializer::run(back), text);
  }
  EXPECT_EQ(Unserializer::run("au100000h").length(), 100000u);
  // Past the int range, and null runs past the cap summed over the text.
  for (const char* bad : {"i2147483648", "i-2147483649", "i4294967296"})
    EXPECT_THROW(Unserializer::run(bad), rt::Exception) << bad;
  std::string many = "a";
  // Twenty runs of a million each: the cap has to hold for their sum of 20 million, not just for a
  // single run.
  for (int i = 0; i < 20; ++i) many += "u1000000";
  EXPECT_THROW(Unserializer::run(many + "h"), rt::Exception);
}

TEST(Unserializer, OlderSavesAndEnumKeyedMaps) {
  rt::StdLib::init();
  SaveProbe::staticClass();  // classes are found by name once registered
  // A field the class does not have any more is skipped; the rest loads.
  Value p = Unserializer::run("cy15:tests.SaveProbey4:hitsi9y4:gonei1g");
  ASSERT_NE(p.objectAs<SaveProbe>(), nullptr);
  EXPECT_EQ(p.objectAs<SaveProbe>()->hits, 9);
  auto em = rt::make<rt::EnumValueMap>();
  em->set(Value(mood().create("Calm")), Value(1));
  Value back = Unserializer::run(Serializer::run(Value(em)));
  ASSERT_NE(back.objectAs<rt::EnumValueMap>(), nullptr);
  // The key is created afresh for the lookup, so the entry must be found by an equal enum value
  // and not by the loaded key object.
  EXPECT_EQ(back.objectAs<rt::EnumValueMap>()->get(Value(mood().create("Calm"))).asInt(), 1);
}

TEST(Unserializer, EveryCutOffPrefixFailsCleanly) {
  rt::StdLib::init();
  SaveProbe::staticClass();
  auto m = rt::make<rt::IntMap>();
  m->set(Value(3), rt::list({Value("é"), Value(), Value(), Value(2.5)}));
  Value src = rt::record({{"map", Value(m)}, {"bytes", Value(rt::make<rt::Bytes>(std::vector<uint8_t>{1, 2, 3, 4}))},
                          {"mood", Value(mood().create("Angry", {Value(-7), Value("x")}))},
                          {"probe", Value(rt::make<SaveProbe>())}, {"again", Value("é")}});
  std::string text = Serializer::run(src);
  // Cuts the text at every byte, also inside lengths, escapes and runs. A prefix may throw
  // rt::Exception; any other exception escapes the loop and fails the test.
  for (size_t n = 0; n < text.size(); ++n) {
    try {
      Unserializer::run(text.substr(0, n));
    } catch (const rt::Exception&) {
    }
  }
  EXPECT_EQ(Serializer::run(Unserializer::run(text)), text);
}

TEST(Serializer, ValueThatHoldsItselfIsRefused) {
  auto a = rt::make<rt::Array>();
  // The list is now its own only item, so a writer that just followed the items would never
  // finish.
  a->push(Value(a));
  EXPECT_THROW(Serializer::run(Value(a)), rt::Exception);
  a->items.clear();  // break the cycle so the list can be freed
}

// The game's own saves: what cannot be written is left out where it is held
// (a function) or with its field of the record (any other failure), and the
// texts a dropped field wrote first are not referred to by a later one.
TEST(Serializer, LeavingOutWritesEveryFieldItCan) {
  const Value f(rt::fn([](rt::Args) { return Value(); }));
  auto loop = rt::make<rt::Array>();
  // Comes before the cycle on purpose: the writer has already put "fresh" into its text table when
  // this field fails.
  loop->push(Value("fresh"));
  loop->push(Value(loop));
  auto scores = rt::make<rt::StringMap>();
  scores->set("k", Value(1));
  scores->set("cb", f);
  auto kept = rt::make<rt::Record>();
  kept->set("a", Value(1));
  kept->set("f", f);
  kept->set("loop", Value(loop));
  kept->set("m", Value(scores));
  kept->set("l", rt::list({Value(1), f, Value(2)}));
  kept->set("b", Value("fresh"));
  std::vector<std::string> leftOut;
  // The function in the list becomes n, so that 2 keeps its index, while in the map and the record
  // the entry is dropped. "loop" goes as a whole, and "fresh" is then spelled out under "b"
  // because the reference to it was undone.
  EXPECT_EQ(Serializer::runLeavingOut(*kept, leftOut), "oy1:ai1y1:mby1:ki1hy1:lai1ni2hy1:by5:freshg");
  // Names the top-level field even when only something inside it was dropped, as with "m" and "l".
  EXPECT_EQ(leftOut, (std::vector<std::string>{"f", "loop", "m", "l"}));
  // Nothing to leave out: the same text as a plain write.
  std::vector<std::string> none;
  Value plain = rt::record({{"volume", Value(0.5)}, {"mute", Value(false)}});
  EXPECT_EQ(Serializer::runLeavingOut(*plain.asRecord(), none), Serializer::run(plain));
  EXPECT_TRUE(none.empty());
  loop->items.clear();  // break the cycle so the list can be freed
}
