// Text formatting and parsing helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/display/BitmapData.h"
#include "runtime/Reflect.h"

using namespace pixie;
using rt::Value;

TEST(StringUtil, TimesBytesMoneyTicks) {
  EXPECT_EQ(PxStringUtil::formatTime(65), "1:05");
  // The fraction is shown in hundredths and cut, not rounded: 0.999 below gives .99, where
  // rounding would reach a full second.
  EXPECT_EQ(PxStringUtil::formatTime(65.5, true), "1:05.50");
  // Minutes run on past 59; there is no hours part.
  EXPECT_EQ(PxStringUtil::formatTime(3600), "60:00");
  EXPECT_EQ(PxStringUtil::formatTime(0.999, true), "0:00.99");
  // A time that is no number or endless shows as none; one past any integer
  // still gives its minutes and seconds.
  EXPECT_EQ(PxStringUtil::formatTime(std::nan(""), true), "0:00.00");
  EXPECT_EQ(PxStringUtil::formatTime(-HUGE_VAL), "0:00");
  // 1e20 seconds leave a remainder of 40 after whole minutes. The minute count is too large for a
  // double to hold exactly, so its last digits are those of the nearest double.
  EXPECT_EQ(PxStringUtil::formatTime(1e20), "1666666666666666752:40");
  struct B {
    double in;
    // Units step by 1024 and keep at most two decimals without trailing zeros: 123456789 / 1048576
    // = 117.737..., shown as 117.74, while 1024 is plain 1kB.
    const char* out;
  } bytes[] = {{1023, "1023Bytes"}, {1024, "1kB"}, {1536, "1.5kB"}, {1048576, "1MB"}, {123456789, "117.74MB"}, {0, "0Bytes"}};
  for (const B& b : bytes) EXPECT_EQ(PxStringUtil::formatBytes(b.in), b.out);
  EXPECT_EQ(PxStringUtil::formatMoney(1000000, false), "1,000,000");
  EXPECT_EQ(PxStringUtil::formatMoney(0.5), "0.50");
  // The last flag swaps the separators: a dot between groups and a comma before the cents.
  EXPECT_EQ(PxStringUtil::formatMoney(1234.5, true, false), "1.234,50");
  EXPECT_EQ(PxStringUtil::formatMoney(1234567.891), "1,234,567.89");
  // Inner zeros must survive in both parts: the group after the comma is 005, not 5, and the cents
  // are 20, not 2.
  EXPECT_EQ(PxStringUtil::formatMoney(1005.2), "1,005.20");
  EXPECT_EQ(PxStringUtil::formatMoney(0), "0.00");
  EXPECT_EQ(PxStringUtil::formatMoney(-42, false), "-42");
  // An endless amount has no groups to cut it into: the grouping ran for
  // ever on it, its text growing all the while.
  EXPECT_EQ(PxStringUtil::formatMoney(INFINITY), "Infinity");
  EXPECT_EQ(PxStringUtil::formatMoney(-INFINITY, false), "-Infinity");
  // The difference is in milliseconds and has no sign, so either order of the two ticks gives
  // 1.5s.
  EXPECT_EQ(PxStringUtil::formatTicks(1000, 2500), "1.5s");
  EXPECT_EQ(PxStringUtil::formatTicks(2500, 1000), "1.5s");
}

TEST(StringUtil, DebugStringUsesAndReturnsPooledPairs) {
  // The pool is shared by the whole program, so lengths are compared with earlier readings and not
  // with fixed numbers.
  int32_t before = LabelValuePair::pool().length();
  auto p = LabelValuePair::weak("x", Value(1.23456));
  std::string s = PxStringUtil::getDebugString({p, LabelValuePair::weak("y", Value(2)), LabelValuePair::weak("b", Value(true)),
                                                LabelValuePair::weak("n", Value())});
  EXPECT_EQ(s, "(x: 1.235 | y: 2 | b: true | n: null)");
  // Formatting gives the pairs back and clears them, so a pair must not be read for its content
  // afterwards; p is kept here just to see that.
  EXPECT_FALSE(p->label.has_value());
  EXPECT_TRUE(p->value.isNull());
  EXPECT_GE(LabelValuePair::pool().length(), before + 1);
  int32_t free = LabelValuePair::pool().length();
  // Stored twice, one pair could be handed to two takers, who would overwrite each other's label
  // and value.
  p->put();  // already free: not stored twice
  EXPECT_EQ(LabelValuePair::pool().length(), free);
}

TEST(StringUtil, PairsGivenBackPastWhatDebugTextsTakeAreLetGo) {
  // A script's loop of new pairs given back grew the pool for the rest of
  // the run, each give-back searching all of it.
  for (int i = 0; i < 100000; ++i) rt::make<LabelValuePair>()->put();
  // The loop gives back far more pairs than the limit, so the length stops exactly there.
  EXPECT_EQ(LabelValuePair::pool().length(), LabelValuePair::kMostFree);
  auto p = LabelValuePair::weak("x", Value(1));
  EXPECT_EQ(PxStringUtil::getDebugString({p}), "(x: 1)");
  EXPECT_EQ(LabelValuePair::pool().length(), LabelValuePair::kMostFree);
  EXPECT_TRUE(p->value.isNull());
}

TEST(StringUtil, NamesMarkupAndCase) {
  EXPECT_EQ(PxStringUtil::formatPackage(std::string("a::b::C"), false), "a.b.C");
  EXPECT_EQ(PxStringUtil::formatPackage(std::string("a::b::C"), true), "C");
  // No name stays no name; it does not become an empty text.
  EXPECT_EQ(PxStringUtil::formatPackage(std::nullopt, true), std::nullopt);
  EXPECT_EQ(PxStringUtil::getClassName(Value(rt::make<LabelValuePair>())), "pixie.util.LabelValuePair");
  // A class value is named by itself, an object by its class.
  EXPECT_EQ(PxStringUtil::getClassName(Value(&LabelValuePair::staticClass()), true), "LabelValuePair");
  EXPECT_EQ(PxStringUtil::getClassName(Value()), std::nullopt);
  EXPECT_TRUE(PxStringUtil::sameClassName(Value(rt::make<LabelValuePair>()), Value(rt::make<LabelValuePair>())));
  EXPECT_EQ(PxStringUtil::htmlFormat("Hi"), "<font size='12' color='#FFFFFF'>Hi</font>");
  EXPECT_EQ(PxStringUtil::htmlFormat("text", 12, std::nullopt, true, true, true),
            "<u><i><b><font size='12' color='#FFFFFF'>text</font></b></i></u>");
  // Small words stay in lower case except at the start, and roman numerals are written in
  // capitals.
  EXPECT_EQ(PxStringUtil::toTitleCase("the end of the day ii"), "The End of the Day II");
  // The double space must come through unchanged.
  EXPECT_EQ(PxStringUtil::toTitleCase("a tale  iv"), "A Tale  IV");
  // Both the space and the exclamation mark become underscores, hence the one at the end.
  EXPECT_EQ(PxStringUtil::toUnderscoreCase("Hello World!"), "hello_world_");
  EXPECT_EQ(PxStringUtil::insert("Hello", 2, "XX"), "HeXXllo");
  // Every occurrence goes: b-an-an-a leaves "ba".
  EXPECT_EQ(PxStringUtil::remove("banana", "an"), "ba");
  EXPECT_TRUE(PxStringUtil::contains("abc", ""));
  EXPECT_TRUE(PxStringUtil::isNullOrEmpty(std::nullopt));
  EXPECT_EQ(PxStringUtil::filterDigits("a1b2c3"), "123");
}

TEST(StringUtil, NumberListsSortingAndAddresses) {
  // An entry that is no number keeps its place as 0, so later entries do not shift.
  EXPECT_EQ(PxStringUtil::toIntArray(std::string("1,2,x")), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(PxStringUtil::toIntArray(std::string("0x1F")), (std::vector<int32_t>{31}));
  // Empty text gives no list at all, not a list holding one 0.
  EXPECT_EQ(PxStringUtil::toIntArray(std::string("")), std::nullopt);
  EXPECT_EQ(PxStringUtil::toFloatArray(std::string("1.5, 2")), (std::vector<double>{1.5, 2}));
  // For floats an unreadable entry is NaN, where the integer list has 0.
  EXPECT_TRUE(std::isnan((*PxStringUtil::toFloatArray(std::string("q")))[0]));

  // As lower-cased texts compare: "[" before letters, ties in their order, a number by its text.
  auto words = rt::make<rt::Array>(std::vector<Value>{Value("beta"), Value("Alpha"), Value("al"), Value("B"),
                                                      Value("Zed"), Value("b"), Value("[x"), Value(5)});
  PxStringUtil::sortAlphabetically(words.get());
  // "[" lies between the capitals and the small letters in character order, so it comes before
  // "al" only because the texts are compared in lower case. "B" and "b" tie and keep the order
  // they were given in.
  EXPECT_EQ(words->join(","), "5,[x,al,Alpha,B,b,beta,Zed");

  // Scheme, user, port and path are all dropped, and the host is put in lower case.
  EXPECT_EQ(PxStringUtil::getHost("https://user@WWW.Example.COM:8080/path"), "www.example.com");
  EXPECT_EQ(PxStringUtil::getHost("ab"), "");
  // Only the last two parts of the host are kept. A host of a single part, or a numeric address,
  // has no domain and gives an empty text.
  EXPECT_EQ(PxStringUtil::getDomain("http://www.sub.example.com/x"), "example.com");
  EXPECT_EQ(PxStringUtil::getDomain("http://localhost:80"), "");
  EXPECT_EQ(PxStringUtil::getDomain("http://127.0.0.1/"), "");
}

TEST(StringUtil, CsvFromArraysAndBitmaps) {
  EXPECT_EQ(PxStringUtil::arrayToCSV({1, 0, 2, 3}, 2), "1, 0\n2, 3");
  // Inverting swaps 0 and 1 and leaves 2 and 3 as they are. The fifth value does not fill a row of
  // two, so it is left out.
  EXPECT_EQ(PxStringUtil::arrayToCSV({1, 0, 2, 3, 9}, 2, true), "0, 1\n2, 3");
  auto bmp = rt::make<prism::BitmapData>(2, 1, false, 0xFF000000);
  bmp->setPixel(1, 0, 0xFFFFFF);
  // Without a colour map a black pixel is 1 and a white one 0.
  EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp.get()), "1, 0");
  EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp.get(), true), "0, 1");
  // A scale of 2 repeats each pixel across and down, so the 2x1 image becomes two rows of four.
  EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp.get(), false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
  // With a map, a pixel's number is the index of its colour: white is 0 and black 1, which gives
  // the same text as the default.
  auto map = rt::make<rt::Array>(std::vector<Value>{Value(int32_t(0xFFFFFFFF)), Value(int32_t(0xFF000000))});
  EXPECT_EQ(PxStringUtil::bitmapToCSV(bmp.get(), false, 1, map.get()), "1, 0");
  EXPECT_EQ(map->get(0).toInt(), 0xFFFFFF);  // the caller's map loses its alpha
  // A missing image gives no text instead of an exception.
  EXPECT_EQ(PxStringUtil::imageToCSV(Value("no/such/asset.png")), std::nullopt);
}
