// Trace lines through the replaceable hook, the timer, dates and raw DEFLATE.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/Record.h"
#include "runtime/StdLib.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/Timer.h"
#include "runtime/time/Date.h"
#include "runtime/zip/Deflate.h"

// Covers the small system services: trace output, clock, dates and raw compression. The two Log
// tests put in a hook that collects formatted lines, one from C++ and one through the script call,
// and take it out before checking. The hook is shared by the whole program and refers to a local
// vector, so it must be removed before the test ends.
TEST(Log, LinesCarryFileAndLineThroughTheHook) {
  std::vector<std::string> lines;
  rt::Log::setHook([&](std::string_view file, int32_t line, std::string_view msg) {
    lines.push_back(rt::Log::formatLine(file, line, msg));
  });
  // The trace has to stay on the very next line, since its number is worked out from here.
  int here = __LINE__ + 1;
  RT_TRACE("hello");
  rt::Log::trace("scripts/a.tide", 12, "from a script");
  rt::Log::setHook(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  // The file from the sources' folder, wherever they lie.
  EXPECT_EQ(lines[0], "tests/runtime/sys/Sys.test.cpp:" + std::to_string(here) + ": hello");
  EXPECT_EQ(lines[1], "scripts/a.tide:12: from a script");
  // With no file name there is no prefix at all.
  EXPECT_EQ(rt::Log::formatLine("", 0, "bare"), "bare");
}

TEST(Timer, MovesForward) {
  double a = rt::Timer::stamp();
  double b = rt::Timer::stamp();
  // Two stamps may be equal when the clock has not ticked between them.
  EXPECT_GE(b, a);
  EXPECT_GE(rt::Timer::milliseconds(), 0);
  EXPECT_GT(rt::Timer::time(), 1.6e9);
}

TEST(Date, TextFormAndParts) {
  setenv("TZ", "UTC", 1);
  tzset();
  auto d = rt::Date::fromString("2024-02-29 13:05:09");
  EXPECT_EQ(d->toString(), "2024-02-29 13:05:09");
  // Months count from 0, so February is 1.
  EXPECT_EQ(d->getMonth(), 1);
  EXPECT_EQ(d->getDay(), 4);  // a Thursday
  EXPECT_EQ(d->getTime(), 1709211909000.0);
  EXPECT_EQ(rt::Date::fromString("2024-03-01")->toString(), "2024-03-01 00:00:00");
  // A time alone is taken as a span from the start of 1970, so one hour is 3600000 ms.
  EXPECT_EQ(rt::Date::fromString("01:00:00")->getTime(), 3600000.0);
  EXPECT_EQ(rt::Date(2023, 12, 1, 0, 0, 0).toString(), "2024-01-01 00:00:00");  // month 12 carries over
  EXPECT_THROW(rt::Date::fromString("yesterday"), rt::Exception);
  // Times before 1970 are negative and must round to the second before, not to midnight.
  EXPECT_EQ(rt::Date::fromTime(-1000)->toString(), "1969-12-31 23:59:59");
  // The three shapes with the white space the reader allows; extreme fields
  // are refused or read without overflow, never wrapped.
  EXPECT_EQ(rt::Date::fromString(" 2024-2-29  13:5:9")->toString(), "2024-02-29 13:05:09");
  for (const char* bad : {"2024-02-2913:05:09", "2024-02-29 13:05:09x", "2024-02", "99999999999-01-01", "1:2:99999999999", "-:1:2", "", "1-2-3 4"})
    EXPECT_THROW(rt::Date::fromString(bad), rt::Exception) << bad;
  // Fields at the ends of the int range: what they turn into is left open, only that reading and
  // printing them does not throw.
  for (const char* edge : {"-2147483648-1-1", "2147483647-2147483647-2147483647 2147483647:2147483647:2147483647",
                           "-2147483648:-2147483648:-2147483648"})
    EXPECT_NO_THROW(rt::Date::fromString(edge)->toString()) << edge;
  // A time too large for the calendar falls back to the start of 1970.
  EXPECT_EQ(rt::Date::fromTime(1e300)->toString(), rt::Date::fromTime(0)->toString());
  EXPECT_EQ(rt::Date::fromTime(NAN)->getFullYear(), 1970);
}

TEST(Deflate, RawRoundTripAndBrokenInput) {
  std::string text;
  // The text repeats after 17 notes, so it must shrink well below a quarter.
  for (int i = 0; i < 2000; ++i) text += "note " + std::to_string(i % 17) + ";";
  auto in = reinterpret_cast<const uint8_t*>(text.data());
  std::vector<uint8_t> packed = rt::Deflate::compress(in, text.size(), 9);
  EXPECT_LT(packed.size(), text.size() / 4);
  EXPECT_NE(packed[0], 0x78);  // no zlib header
  std::vector<uint8_t> back = rt::Deflate::uncompress(packed.data(), packed.size());
  EXPECT_EQ(std::string(back.begin(), back.end()), text);
  // Passing the exact size as the third argument must not cut the result.
  EXPECT_EQ(rt::Deflate::uncompress(packed.data(), packed.size(), text.size()).size(), text.size());
  // Half a stream never reaches its final block's end, which must be an error and not a short
  // result.
  EXPECT_THROW(rt::Deflate::uncompress(packed.data(), packed.size() / 2), rt::Exception);
  // The low three bits are all set, which means a last block of type 3, a type DEFLATE reserves as
  // invalid.
  const uint8_t junk[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_THROW(rt::Deflate::uncompress(junk, sizeof junk), rt::Exception);
  // The fourth argument caps the output: the text is over 14000 bytes, so a cap of 1000 must
  // throw.
  EXPECT_THROW(rt::Deflate::uncompress(packed.data(), packed.size(), 0, 1000), rt::Exception);
  std::vector<uint8_t> empty = rt::Deflate::compress(nullptr, 0);
  EXPECT_TRUE(rt::Deflate::uncompress(empty.data(), empty.size()).empty());
}

TEST(Log, ScriptTraceWithPositionRecord) {
  rt::StdLib::init();
  std::vector<std::string> lines;
  rt::Log::setHook([&](std::string_view file, int32_t line, std::string_view msg) {
    lines.push_back(rt::Log::formatLine(file, line, msg));
  });
  rt::Value cls(rt::registry::findClass("Log"));
  rt::Value pos = rt::record({{"fileName", rt::Value("tidescript")}, {"lineNumber", rt::Value(0)},
                              {"customParams", rt::list({rt::Value(2), rt::Value(3)})}});
  rt::Value args[] = {rt::Value(1), pos};
  rt::reflect::callMethod(cls, "trace", args);
  // Without arguments the message is "null", and with no position there is no prefix.
  rt::reflect::callMethod(cls, "trace", {});
  rt::Log::setHook(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"tidescript:0: 1, 2, 3", "null"}));
}
