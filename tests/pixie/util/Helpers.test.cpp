// Array, sort, range, direction, axis and code-point helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/util/PxArrayUtil.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxDirection.h"
#include "pixie/util/PxDirectionFlags.h"
#include "pixie/util/PxSort.h"
#include "pixie/util/PxUnicodeUtil.h"
#include "pixie/util/UnicodeBuffer.h"
#include "pixie/util/helpers/PxRange.h"
#include "runtime/Reflect.h"

using namespace pixie;
using rt::Value;

namespace {
// Each call builds a new script array. The tests pass a.get() to helpers that change the array in
// place, so the returned Ref has to stay in scope for as long as the raw pointer is used.
rt::Ref<rt::Array> arr(std::initializer_list<Value> v) { return rt::make<rt::Array>(std::vector<Value>(v)); }
}  // namespace

TEST(ArrayUtil, ShortenSpliceSwap) {
  std::vector<int> v{1, 2, 3};
  // setLength only ever shortens. A length above the size (5 against 3 elements) or below zero
  // gives back the contents unchanged, and 0 gives an empty vector.
  EXPECT_EQ(PxArrayUtil::setLength(v, 5), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(PxArrayUtil::setLength(v, -1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(PxArrayUtil::setLength(v, 1), (std::vector<int>{1}));
  EXPECT_EQ(PxArrayUtil::setLength(v, 0), (std::vector<int>{}));

  std::vector<char> s{'a', 'b', 'c', 'd', 'b'};
  EXPECT_EQ(PxArrayUtil::fastSplice(s, 'b'), (std::vector<char>{'a', 'b', 'c', 'd'}));  // the last moved in, first b gone
  EXPECT_EQ(PxArrayUtil::fastSplice(s, 'z'), (std::vector<char>{'a', 'b', 'c', 'd'}));
  // The removed slot is filled with the last element instead of shifting the rest. With a,b,c,d,
  // taking out b at index 1 puts d there and gives a,d,c, so callers can't rely on order
  // afterwards.
  EXPECT_EQ(PxArrayUtil::fastSplice(s, 'b'), (std::vector<char>{'a', 'd', 'c'}));
  // Index 3 is one past the end of a three-element vector, so the safe swap does nothing.
  EXPECT_EQ(PxArrayUtil::safeSwapByIndex(s, 0, 3), (std::vector<char>{'a', 'd', 'c'}));
  EXPECT_EQ(PxArrayUtil::safeSwapByIndex(s, 0, 2), (std::vector<char>{'c', 'd', 'a'}));

  auto a = arr({Value("a"), Value("b"), Value("c")});
  // Both values must be present for the safe swap to act. "zz" is not in the array, so "a" stays
  // where it is.
  PxArrayUtil::safeSwapValue(a.get(), Value("a"), Value("zz"));
  EXPECT_EQ(a->join(","), "a,b,c");
  PxArrayUtil::swapValue(a.get(), Value("a"), Value("c"));
  EXPECT_EQ(a->join(","), "c,b,a");
  // The plain form throws on a null array, while the safe form answers false.
  EXPECT_THROW(PxArrayUtil::containsValue(nullptr, Value(1)), rt::NullReference);
  EXPECT_FALSE(PxArrayUtil::safeContainsValue(nullptr, Value(1)));
}

TEST(ArrayUtil, EqualsLastPushFlattenClear) {
  auto a = arr({Value(1), Value(2)}), b = arr({Value(1), Value(2)}), c = arr({Value(2), Value(1)});
  auto empty = arr({});
  EXPECT_TRUE(PxArrayUtil::equalsValue(a.get(), b.get()));
  EXPECT_FALSE(PxArrayUtil::equalsValue(a.get(), c.get()));
  // Null differs from an empty array, though two nulls count as equal.
  EXPECT_FALSE(PxArrayUtil::equalsValue(nullptr, empty.get()));
  EXPECT_TRUE(PxArrayUtil::equalsValue(nullptr, nullptr));
  EXPECT_TRUE(PxArrayUtil::lastValue(empty.get()).isNull());
  // Given null, safePushValue creates the array itself, so the caller has to keep the returned
  // one.
  auto pushed = PxArrayUtil::safePushValue(nullptr, Value(5));
  EXPECT_EQ(pushed->join(","), "5");

  auto nested = arr({Value(arr({Value(1), Value(2)})), Value(arr({})), Value(arr({Value(3)}))});
  EXPECT_EQ(PxArrayUtil::flatten2DArrayValue(nested.get())->join(","), "1,2,3");
  EXPECT_EQ(PxArrayUtil::flatten2DArray(std::vector<std::vector<int>>{{1, 2}, {}, {3}}), (std::vector<int>{1, 2, 3}));

  auto inner = arr({Value(1), Value(2)});
  auto outer = arr({Value(inner), Value(3)});
  // Without the second argument only the outer array is emptied and inner keeps its two elements.
  // Passing true, as below, empties the nested arrays as well.
  PxArrayUtil::clearArrayValue(outer.get());
  EXPECT_EQ(outer->size(), 0u);
  EXPECT_EQ(inner->size(), 2u);
  outer->push(Value(inner));
  PxArrayUtil::clearArrayValue(outer.get(), true);
  EXPECT_EQ(inner->size(), 0u);
  EXPECT_EQ(PxArrayUtil::clearArrayValue(nullptr), nullptr);

  // The per-type names reach the same functions.
  auto list = arr({Value(1), Value(2), Value(3)});
  // The array goes first and the new length second. The argument holds the same array as list, so
  // the cut to 1 shows through list.
  Value args[] = {Value(list), Value(1)};
  rt::reflect::callMethod(Value(&PxArrayUtil::staticClass()), "setLength_Int", args);
  EXPECT_EQ(list->size(), 1u);
}

TEST(ArrayUtil, ClearingAllLevelsReachesTheDeepestOfAScriptsNestingAndEndsOnAnArrayThatHoldsItself) {
  // Nested a million deep, as a script may build it in a loop: each level
  // was cleared in a call of its own, deeper than the stack goes.
  auto chain = arr({Value(1)});
  // A reference to a level about halfway down. The clear takes the outer levels apart, so this is
  // how the test can still look at a deep one and see that it was reached.
  rt::Ref<rt::Array> middle;
  for (int i = 0; i < 1000000; ++i) {
    chain = arr({Value(chain), Value(i)});
    if (i == 500000) middle = chain;
  }
  PxArrayUtil::clearArrayValue(chain.get(), true);
  EXPECT_EQ(chain->size(), 0u);
  EXPECT_EQ(middle->size(), 0u);

  // Each popped array is emptied before its outer one goes on, from the last element.
  auto a = arr({}), b = arr({Value(7)});
  // a ends up holding 1, b and itself, while b holds 7 and a. A walk that followed nested arrays
  // without emptying them first would go round for ever.
  a->push(Value(1));
  a->push(Value(b));
  a->push(Value(a));
  b->push(Value(a));
  PxArrayUtil::clearArrayValue(a.get(), true);
  EXPECT_EQ(a->size(), 0u);
  EXPECT_EQ(b->size(), 0u);
}

TEST(Sort, ByValuesAndByY) {
  // The order constant is also the result when the first value is the smaller: 1 against 2 gives
  // -1 ascending and 1 descending.
  EXPECT_EQ(PxSort::byValues(PxSort::ASCENDING, 1, 2), -1);
  EXPECT_EQ(PxSort::byValues(PxSort::ASCENDING, 2, 1), 1);
  EXPECT_EQ(PxSort::byValues(PxSort::DESCENDING, 1, 2), 1);
  EXPECT_EQ(PxSort::byValues(PxSort::ASCENDING, 3, 3), 0);
  // NaN is neither less nor greater than 1, so the comparison falls through to 0, as for equal
  // values.
  EXPECT_EQ(PxSort::byValues(PxSort::ASCENDING, NAN, 1), 0);
  // Only y is compared, so x being 1 in one record and 9 in the other makes no difference.
  EXPECT_EQ(PxSort::byYValue(PxSort::ASCENDING, rt::record({{"y", Value(4)}, {"x", Value(1)}}),
                             rt::record({{"y", Value(4)}, {"x", Value(9)}})),
            0);
  EXPECT_THROW(PxSort::byYValue(1, Value(), rt::record({{"y", Value(1)}})), rt::NullReference);
}

TEST(Range, DefaultsEqualityAndText) {
  // A single value serves as both start and end.
  PxRange r(Value(5));
  EXPECT_EQ(r.start, Value(5));
  EXPECT_EQ(r.end, Value(5));
  EXPECT_TRUE(r.active);
  r.active = false;
  // set with one value moves both ends but leaves active alone, so a range switched off stays off.
  r.set(Value(2));
  EXPECT_EQ(r.end, Value(2));
  EXPECT_FALSE(r.active);
  PxRange same(Value(2), Value(2));
  EXPECT_TRUE(r.equals(&same));  // active is not compared
  EXPECT_THROW(r.equals(nullptr), rt::NullReference);
  EXPECT_EQ(PxRange(Value(3), Value(7)).toString(), "(start: 3 | end: 7)");
}

TEST(Directions, FlagsAnglesAndText) {
  using F = PxDirectionFlags;
  // NONE asks for no bits, so has is true for every value here, even NONE itself. hasAny needs an
  // overlapping bit, which NONE can't supply.
  for (int32_t v : {F::NONE, F::LEFT, F::WALL, F::ANY}) {
    EXPECT_TRUE(F::has(v, F::NONE));
    EXPECT_FALSE(F::hasAny(v, F::NONE));
    EXPECT_EQ(F::with(v, v), v);
    EXPECT_EQ(F::without(v, v), F::NONE);
  }
  // Angles follow screen axes, with y pointing down, so DOWN is 90 and UP is -90. The whole value
  // must match one of the eight directions: opposing flags give 0, and LEFT with the extra bit 0x2
  // gives 0 instead of 180.
  struct Angle {
    int32_t v;
    double deg;
  } angles[] = {{F::RIGHT, 0},           {F::DOWN | F::RIGHT, 45}, {F::DOWN, 90},          {F::DOWN | F::LEFT, 135},
                {F::LEFT, 180},          {F::UP | F::LEFT, -135},  {F::UP, -90},           {F::UP | F::RIGHT, -45},
                {F::WALL, 0},            {F::ANY, 0},              {F::UP | F::DOWN, 0},   {F::LEFT | 0x2, 0}};
  for (const Angle& a : angles) EXPECT_EQ(F::get_degrees(a.v), a.deg) << a.v;
  EXPECT_DOUBLE_EQ(F::get_radians(F::DOWN), M_PI / 2);
  EXPECT_EQ(F::toString(F::CEILING), "U");
  EXPECT_EQ(F::toString(F::WALL), "L | R");
  EXPECT_EQ(F::toString(F::ANY), "L | R | U | D");
  EXPECT_EQ(F::toString(F::NONE), "NONE");
  // A nonzero value with none of the known flags gives empty text, which is different from "NONE"
  // for zero.
  EXPECT_EQ(F::toString(0x2), "");
  // The arguments run left, right, up, down.
  EXPECT_EQ(F::fromBools(true, false, false, true), F::LEFT | F::DOWN);
  EXPECT_EQ(PxDirection::toString(PxDirection::DOWN), "D");
  EXPECT_EQ(PxDirection::toString(0x0011), std::nullopt);
}

TEST(Axes, WholeValuesAndParsing) {
  EXPECT_TRUE(PxAxes::get_x(PxAxes::XY));
  // The value is compared whole, not bit by bit, so 0x03 does not count as containing x even
  // though its low bits are set.
  EXPECT_FALSE(PxAxes::get_x(0x03));
  EXPECT_FALSE(PxAxes::get_y(PxAxes::X));
  EXPECT_EQ(PxAxes::toString(PxAxes::XY), "xy");
  EXPECT_EQ(PxAxes::toString(0x02), std::nullopt);
  EXPECT_EQ(PxAxes::fromBools(true, true), PxAxes::XY);
  EXPECT_EQ(PxAxes::fromBools(false, false), PxAxes::NONE);
  // Parsing ignores case and accepts the two letters in either order.
  for (const char* t : {"BOTH", "Xy", "YX"}) EXPECT_EQ(PxAxes::fromString(std::string(t)), PxAxes::XY) << t;
  EXPECT_EQ(PxAxes::fromString(std::nullopt), PxAxes::NONE);
  EXPECT_EQ(PxAxes::fromString(std::string("")), PxAxes::NONE);
  try {
    // Null and empty text mean NONE, but other unknown text throws, and the message carries the
    // text as given.
    PxAxes::fromString(std::string("Z"));
    FAIL();
  } catch (const rt::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid axes value: Z");
  }
}

TEST(Unicode, CodePoints) {
  const std::string s = "a\xF0\x9F\x98\x80";  // "a" and U+1F600
  // The string is five bytes long, one for "a" and four for the emoji, yet counts as two code
  // points.
  EXPECT_EQ(PxUnicodeUtil::uLength(s), 2);
  EXPECT_EQ(PxUnicodeUtil::uCharCodeAt(s, 1), 0x1F600);
  EXPECT_EQ(PxUnicodeUtil::uCharCodeAt(s, 2), std::nullopt);
  EXPECT_EQ(PxUnicodeUtil::uCharCodeAt(s, -1), std::nullopt);
  // A negative start counts back from the end: -1 in a string of two code points is index 1.
  EXPECT_EQ(PxUnicodeUtil::uSub(s, -1, 1), "\xF0\x9F\x98\x80");
  EXPECT_EQ(PxUnicodeUtil::uSub("h\xC3\xA9llo", 1, 3), "\xC3\xA9ll");
  EXPECT_EQ(PxUnicodeUtil::uSub("hello", 1, -1), "ello");  // length -1 + 5
  // A start further back than the beginning is clamped to 0.
  EXPECT_EQ(PxUnicodeUtil::uSub("hello", -99, 2), "he");
  EXPECT_EQ(PxUnicodeUtil::uSub("hello", 5, 2), "");
  EXPECT_EQ(PxUnicodeUtil::uSub("hello", 2, INT32_MAX), "llo");  // its end is past any int
  // The negative length is added to the string's length: -5 + 5 leaves 0 code points.
  EXPECT_EQ(PxUnicodeUtil::uSub("hello", 1, -5), "");
  // Broken sequences count byte by byte instead of failing.
  EXPECT_EQ(PxUnicodeUtil::uLength("\xF0\x9F"), 2);
  EXPECT_EQ(PxUnicodeUtil::uLength("\xC3"), 1);
  EXPECT_TRUE(PxUnicodeUtil::uEquals(std::nullopt, std::nullopt));
  EXPECT_FALSE(PxUnicodeUtil::uEquals(std::nullopt, std::string()));

  auto b = rt::make<UnicodeBuffer>();
  // addChar returns a new buffer and leaves b unchanged, so the result must be kept.
  auto smile = b->addChar(0x1F600);
  EXPECT_EQ(b->text, "");
  EXPECT_EQ(PxUnicodeUtil::uLength(smile->text), 1);
  // U+D800 is a surrogate and has no valid UTF-8 form, so the replacement character U+FFFD (EF BF
  // BD) is appended in its place.
  EXPECT_EQ(smile->addChar(0xD800)->text, smile->text + "\xEF\xBF\xBD");
  EXPECT_EQ(b->addChar(0xE9)->text, "\xC3\xA9");
}
