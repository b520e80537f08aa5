/*
 * Checks how a runtime value keeps its kind, compares, and converts to numbers and text, and how
 * an exception carries such a value. The conversions are tables, each row an input beside its
 * exact result. Float rows of the text table go through both toString and the buffer writer, so
 * the two must agree. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Array.h"
#include "runtime/Number.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

using rt::Value;

TEST(Value, KindsStayApartAndCompare) {
  EXPECT_TRUE(Value(1).isInt());
  EXPECT_TRUE(Value(1.0).isFloat());
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_EQ(Value("ab"), Value(std::string("ab")));
  Value a = rt::list({Value(1)});
  Value b = a;
  b.asArray()->push(Value(2));
  EXPECT_EQ(a.length(), 2u);  // lists are shared by reference
  // Lists compare by identity: a holds 1 and 2 by now, yet differs from another list with the same
  // content.
  EXPECT_NE(a, rt::list({Value(1), Value(2)}));
  EXPECT_EQ(sizeof(Value), 16u);
}

TEST(Value, NumberConversions) {
  struct Case { double in; int32_t out; };
  // Fractions are cut toward zero, and what does not fit wraps at 2^32: 4294967297 is 2^32 + 1 and
  // gives 1. NaN gives 0.
  for (Case c : {Case{2.9, 2}, {-2.9, -2}, {0.5, 0}, {2147483648.0, -2147483647 - 1}, {4294967297.0, 1},
                 {std::numeric_limits<double>::quiet_NaN(), 0}})
    EXPECT_EQ(Value(c.in).toInt(), c.out) << c.in;
  EXPECT_EQ(rt::number::parseInt("  -42px"), -42);
  EXPECT_EQ(rt::number::parseInt("0x1F"), 31);
  // Without any digits parseInt returns no value, where parseFloat returns NaN. Text after a
  // number is ignored, and so is an unfinished exponent.
  EXPECT_EQ(rt::number::parseInt("px"), std::nullopt);
  EXPECT_EQ(rt::number::parseInt(""), std::nullopt);
  EXPECT_EQ(rt::number::parseFloat("3.5e2x"), 350.0);
  EXPECT_EQ(rt::number::parseFloat("-.5"), -0.5);
  EXPECT_EQ(rt::number::parseFloat("1e"), 1.0);
  EXPECT_TRUE(std::isnan(rt::number::parseFloat("abc")));
}

TEST(Value, TextForms) {
  struct Case { Value v; const char* text; };
  for (auto& c : std::initializer_list<Case>{
           {Value(), "null"}, {Value(true), "true"}, {Value(-3), "-3"}, {Value(1.0), "1"}, {Value(0.1), "0.1"},
           {Value(1.5e21), "1.5e+21"}, {Value(1e-7), "1e-7"}, {Value(123456.789), "123456.789"},
           {Value(std::nan("")), "NaN"}, {Value(-INFINITY), "-Infinity"}, {Value(1e20), "100000000000000000000"},
           {Value(-0.0), "-0"}, {Value(-1.2345678901234568e-300), "-1.2345678901234568e-300"},
           {Value(-1.2345678901234567e20), "-123456789012345670000"},
           {rt::list({Value(1), Value("a"), Value()}), "[1,a,null]"},
           {rt::record({{"a", Value(1)}, {"b", Value("x")}}), "{ a: 1, b: x }"}, {rt::record(), "{}"}}) {
    EXPECT_EQ(c.v.toString(), c.text);
    // A number written into a buffer reads the same, the longest forms too.
    if (c.v.isFloat()) {
      char out[rt::number::kMaxText];
      // write returns the length, which bounds the string, so no closing zero is needed.
      EXPECT_EQ(std::string(out, rt::number::write(c.v.toFloat(), out)), c.text);
    }
  }
}

#include "runtime/Exception.h"

TEST(Exception, CarriesValueMessageAndStack) {
  try {
    throw rt::Exception(rt::list({Value(1)}), "bad thing");
  } catch (rt::Exception& e) {
    EXPECT_EQ(e.message(), "bad thing");
    EXPECT_TRUE(e.value().isArray());
    e.pushFrame("script.lua:3");
    std::string text = e.stackText();
    // rfind with position 0 matches only at the start, so the pushed frame must come first.
    EXPECT_EQ(text.rfind("Called from script.lua:3\n", 0), 0u);
    EXPECT_FALSE(e.nativeStack().empty());
  }
}
