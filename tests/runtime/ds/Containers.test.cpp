// Maps by text, int, object and enum value; the stable sort.
#include <gtest/gtest.h>

#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/StdLib.h"
#include "runtime/ds/ArraySort.h"
#include "runtime/ds/Map.h"

using rt::Value;

TEST(Map, KindsKeepInsertionOrderAndNormaliseKeys) {
  rt::StringMap s;
  s.set("b", Value(1));
  s.set("a", Value(2));
  // Setting a key again replaces its value but keeps its place, so b still comes first in the text
  // below.
  s.set("b", Value(3));
  s.set(Value(5), Value(4));  // keyed by its text "5"
  EXPECT_EQ(s.get("b").asInt(), 3);
  EXPECT_EQ(s.get("5").asInt(), 4);
  EXPECT_TRUE(s.get("zz").isNull());
  EXPECT_EQ(s.toString(), "{b => 3, a => 2, 5 => 4}");
  EXPECT_TRUE(s.remove("b"));
  EXPECT_FALSE(s.remove("b"));
  EXPECT_EQ(s.get("a").asInt(), 2);  // the index still finds the rest after a removal
  EXPECT_EQ(s.get("5").asInt(), 4);
  EXPECT_EQ(s.keys().size(), 2u);
  // A null key is refused rather than keyed by the text "null".
  EXPECT_THROW(s.set(Value(), Value(1)), rt::Exception);

  rt::IntMap i;
  i.set(Value(2.9), Value("two"));  // truncated to 2
  EXPECT_TRUE(i.exists(Value(2)));

  rt::ObjectMap o;
  Value k1 = rt::record(), k2 = rt::record();
  o.set(k1, Value(1));
  o.set(k2, Value(2));
  EXPECT_EQ(o.get(k1).asInt(), 1);
  EXPECT_EQ(o.size(), 2u);  // equal-looking records are different keys
  // An object map takes no Int as a key; it throws instead of converting it.
  EXPECT_THROW(o.set(Value(1), Value()), rt::Exception);

  rt::EnumInfo e("tests.MapKey", {{"A", 0}, {"B", 1}});
  rt::EnumValueMap ev;
  ev.set(Value(e.create("B", {Value(1)})), Value("b1"));
  EXPECT_EQ(ev.get(Value(e.create("B", {Value(1)}))).toString(), "b1");  // by value, not identity
  EXPECT_TRUE(ev.get(Value(e.create("B", {Value(2)}))).isNull());

  // The copy has entries of its own, so a key added to it does not show up in s.
  auto copy = s.copy();
  copy->set("new", Value(0));
  EXPECT_FALSE(s.exists("new"));
}

TEST(Map, RevisionsMoveWithEveryChangeAndKeysRevisionsWithKeys) {
  rt::StringMap m, other;
  EXPECT_NE(m.revision(), other.revision());
  struct Case {
    const char* change;
    std::function<void()> run;
    bool any, keys;
  } cases[] = {
      {"a new key", [&] { m.set("a", Value(1)); }, true, true},
      {"a key set again", [&] { m.set("a", Value(2)); }, true, false},
      {"a key looked up", [&] { (void)m.get("a"); (void)m.exists("b"); }, false, false},
      {"an absent key removed", [&] { m.remove("b"); }, false, false},
      {"a key removed", [&] { m.remove("a"); }, true, true},
      {"cleared", [&] { m.clear(); }, true, true},
  };
  // The rows run in order on one map and build on each other: setting a key again needs the first
  // row's "a". By the last row the map is already empty, and clearing it still moves both counts.
  for (const Case& c : cases) {
    // Both counts are taken just before the change, so each row is judged alone. Overwriting a
    // value moves revision but not keysRevision, since the set of keys stays the same.
    const uint64_t any = m.revision(), keys = m.keysRevision();
    c.run();
    EXPECT_EQ(m.revision() != any, c.any) << c.change;
    EXPECT_EQ(m.keysRevision() != keys, c.keys) << c.change;
  }
  // However often one map changes, its counts are not another map's.
  for (int i = 0; i < 1000; ++i) m.set("k", Value(i));
  EXPECT_NE(m.revision(), other.revision());
  EXPECT_NE(m.keysRevision(), other.keysRevision());
}

TEST(Map, ByNameFromScripts) {
  // The standard classes are set up before StringMap is looked up by name, as the result of
  // findClass is dereferenced at once.
  rt::StdLib::init();
  Value m = rt::reflect::createInstance(*rt::registry::findClass("StringMap"), {});
  Value kv[] = {Value("k"), Value(7)};
  rt::reflect::callMethod(m, "set", kv);
  Value k[] = {Value("k")};
  EXPECT_EQ(rt::reflect::callMethod(m, "get", k).asInt(), 7);
  EXPECT_EQ(rt::reflect::callMethod(m, "keys", {}).length(), 1u);
  // The pairs come as a list of records, each with a key and a value field.
  Value pairs = rt::reflect::callMethod(m, "keyValueIterator", {});
  EXPECT_EQ(pairs.at(0).get("key").toString(), "k");
  EXPECT_EQ(pairs.at(0).get("value").asInt(), 7);
}

TEST(ArraySort, StableAndSafeWithBadComparisons) {
  struct Item { int key; int order; };
  std::vector<Item> items;
  // The keys run 0, 2, 4, 1, 3 and repeat, so each of the five occurs 20 times. order keeps the
  // starting position, which must still rise within equal keys if the sort is stable.
  for (int i = 0; i < 100; ++i) items.push_back({(i * 37) % 5, i});
  rt::ArraySort::sort(items, [](const Item& a, const Item& b) { return a.key - b.key; });
  for (size_t i = 1; i < items.size(); ++i) {
    ASSERT_LE(items[i - 1].key, items[i].key);
    if (items[i - 1].key == items[i].key) {
      ASSERT_LT(items[i - 1].order, items[i].order);
    }
  }
  // An inconsistent comparison scrambles the order but keeps every element.
  std::vector<int> v(257);
  for (int i = 0; i < 257; ++i) v[i] = i;
  int flip = 0;
  // The answers cycle through -1, 0 and 1 whatever is compared, so they fit no real order. Sorting
  // a copy properly afterwards must give 0 to 256 exactly, which shows that no element was lost or
  // doubled.
  rt::ArraySort::sort(v, [&](int, int) { return (flip++ % 3) - 1; });
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 257; ++i) ASSERT_EQ(sorted[i], i);
  // A throwing comparison leaves the list as it was.
  auto arr = rt::make<rt::Array>(std::vector<Value>{Value(3), Value(1), Value(2)});
  auto thrower = rt::fn([](rt::Args) -> Value { throw rt::Exception("no"); });
  EXPECT_THROW(rt::ArraySort::sortArray(*arr, *thrower), rt::Exception);
  EXPECT_EQ(arr->join(","), "3,1,2");
  // A negative result puts the first argument before the second, so the difference sorts upwards.
  auto byValue = rt::fn([](rt::Args a) { return Value(a[0].asInt() - a[1].asInt()); });
  rt::ArraySort::sortArray(*arr, *byValue);
  EXPECT_EQ(arr->join(","), "1,2,3");
}
