// The script library's version text, its online check against a local TLS
// server standing in for the publisher, and the Base32 codec.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/Bytes.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/net/TlsServer.h"
#include "tidekit/TideKitClasses.h"
#include "tidekit/backend/VUzirudVer.h"
#include "tidekit/backend/crypto/Base32.h"

using tidekit::Base32;
using tidekit::VUzirudVer;

namespace {

TEST(VUzirudVerTest, PartsJoinIntoOneIntegerAndBack) {
  struct Case {
    int32_t major, minor, patch;
    int32_t value;
    const char* text;
  } cases[] = {
      {7, 7, 0, 770, "7.7.0"},
      {1, 10, 2, 1102, "1.1.0.2"},
      {0, 0, 0, 0, "0"},
      {0, 1, 2, 12, "1.2"},
  };
  for (const Case& c : cases) {
    VUzirudVer v = VUzirudVer::_new(c.major, c.minor, c.patch);
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(VUzirudVer::toString(v), c.text);
  }
  VUzirudVer v{1};
  VUzirudVer::setVer(v, 2, 0, 1);
  EXPECT_EQ(v.value, 201);
  EXPECT_EQ(VUzirudVer::toInt(std::nullopt), 0);
}

TEST(VUzirudVerTest, FromText) {
  struct Case {
    const char* text;
    // A missing third part counts as 0 ("1.2" gives 120), a part that is no number as 0 ("x.5.1"
    // gives 51), and a fourth part is dropped.
    int32_t value;
  } cases[] = {{"7.7.0", 770}, {"1.2", 120}, {"  2.0 \n", 200}, {"x.5.1", 51}, {"", 0}, {"3.4.5.6", 345}};
  for (const Case& c : cases) EXPECT_EQ(VUzirudVer::fromString(c.text).value, c.value) << c.text;
}

TEST(VUzirudVerTest, ReachableByNameAsIntegers) {
  tidekit::TideKitClasses::registerAll();
  rt::ClassInfo* cls = rt::registry::findClass("tidekit.backend.VUzirudVer");
  ASSERT_NE(cls, nullptr);
  rt::Value args[] = {rt::Value(7), rt::Value(7), rt::Value(0)};
  // Through reflection a version is a plain integer, which toString then takes as its argument.
  rt::Value v = rt::reflect::callMethod(rt::Value(cls), "_new", args);
  EXPECT_EQ(v, rt::Value(770));
  EXPECT_EQ(rt::reflect::callMethod(rt::Value(cls), "toString", {&v, 1}).toString(), "7.7.0");
}

TEST(VUzirudVerTest, CheckAgainstThePublishedVersion) {
  nettest::TlsServer server;
  VUzirudVer::versionUrl = server.url("/version.txt");
  // The address and fetch options are static, so they outlast this test unless put back at its
  // end.
  VUzirudVer::fetchOptions.trustedPem = server.certPem;
  VUzirudVer::fetchOptions.timeoutMs = 5000;
  struct Case {
    const char* published;
    // True means the version held is at least the published one: 770 against 769 or 770, but not
    // against 800. Empty means no answer.
    std::optional<bool> result;
  } cases[] = {{"7.6.9", true}, {"7.7.0\n", true}, {"8.0.0", false}};
  for (const Case& c : cases) {
    server.serve("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(std::strlen(c.published)) + "\r\n\r\n" +
                 c.published);
    EXPECT_EQ(VUzirudVer::checkVer(VUzirudVer{770}), c.result) << c.published;
  }
  // A failing request answers "unknown".
  server.serve("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(VUzirudVer::checkVer(VUzirudVer{770}), std::nullopt);
  // No address set: nothing is sent.
  VUzirudVer::versionUrl.clear();
  EXPECT_EQ(VUzirudVer::checkVer(VUzirudVer{770}), std::nullopt);
  VUzirudVer::fetchOptions = {};
}

TEST(Base32Test, EncodesWithTheExtendedHexAlphabetUnpadded) {
  Base32 b;
  struct Case {
    const char* plain;
    // Five bits make one character: "f" is 01100110, so 01100 gives C (12) and 110, filled up with
    // zeros to 11000, gives O (24). Five bytes fill eight characters exactly; "foobar" starts a
    // second group.
    const char* code;
  } cases[] = {{"", ""}, {"f", "CO"}, {"fo", "CPNG"}, {"foo", "CPNMU"}, {"foob", "CPNMUOG"}, {"fooba", "CPNMUOJ1"},
               {"foobar", "CPNMUOJ1E8"}};
  for (const Case& c : cases) {
    EXPECT_EQ(b.encodeString(c.plain), c.code) << c.plain;
    EXPECT_EQ(b.decodeString(c.code), c.plain) << c.code;
  }
  EXPECT_THROW(b.decodeString("cpnmu"), rt::Exception);  // lower case is not in the alphabet
  EXPECT_EQ(Base32::CHARS, "0123456789ABCDEFGHIJKLMNOPQRSTUV");
}

}  // namespace
