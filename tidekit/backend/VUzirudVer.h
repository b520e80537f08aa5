// VUzirudVer: the version of the TideScript script library, a value over
// one integer whose decimal digits are the version's parts written one
// after another (7.7.0 is 770), with its text forms and a check against the
// version the library's publisher puts online.
//
// The online check is one HTTPS GET of a plain-text version file, reached
// only by name (nothing in a normal run calls it). Its address is a setting
// of the program, not of scripts; while it is empty no request is sent and
// the answer is "unknown".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Traits.h"
#include "runtime/net/HttpClient.h"

namespace tidekit {

struct PX_TIDEKIT_API VUzirudVer {
  int32_t value = 0;

  RT_STATIC_CLASS(VUzirudVer)

 public:
  // The integer of the decimal texts of the three parts written one after another.
  static VUzirudVer _new(int32_t major, int32_t minor, int32_t patch);
  static void setVer(VUzirudVer& version, int32_t major, int32_t minor, int32_t patch);
  // Trimmed, split at "."; each piece read as an integer (0 when none), the
  // first three (0 for a missing one) written one after another.
  static VUzirudVer fromString(const std::string& text);
  // The digits with "." between every two: 770 gives "7.7.0".
  static std::string toString(VUzirudVer version);
  static int32_t toInt(std::optional<VUzirudVer> version) { return version ? version->value : 0; }
  // Whether the version is at least the published one; unknown when the
  // request fails (or no address is set).
  static std::optional<bool> checkVer(VUzirudVer version);

  // The address of the published version file, and how it is fetched.
  static std::string versionUrl;
  static rt::HttpClient::Options fetchOptions;
};

}  // namespace tidekit

namespace rt {
// A version travels as its integer.
template <>
struct PX_TIDEKIT_API ValueTraits<tidekit::VUzirudVer> {
  static tidekit::VUzirudVer from(const Value& v) { return tidekit::VUzirudVer{ValueTraits<int32_t>::from(v)}; }
  static Value to(tidekit::VUzirudVer v) { return Value(v.value); }
  static const char* name() { return "Int"; }
};
}  // namespace rt
