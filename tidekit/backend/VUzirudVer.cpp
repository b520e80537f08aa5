/*
 * Packs a version into one integer by writing its three parts side by side, and compares versions
 * through that integer. Text, from a script or from the version address, goes through `fromString`
 * and `_new` into `joined`, which does the clamping.
 */
#include "tidekit/backend/VUzirudVer.h"

#include <cstdlib>
#include <limits>

#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/text/StringTools.h"

namespace tidekit {

// While this is empty, `checkVer` gives null without sending a request.
std::string VUzirudVer::versionUrl;
rt::HttpClient::Options VUzirudVer::fetchOptions;

namespace {

// The integer of a text of digits (with a sign in front at most), clamped to 32 bits.
int32_t joined(const std::string& digits) {
  // Three joined parts can exceed even 64 bits; strtoll then stops at its own limit, so the clamp
  // below still holds.
  long long v = std::strtoll(digits.c_str(), nullptr, 10);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

}  // namespace

// Parts 7, 7 and 0 become the text "770" and then the value 770.
VUzirudVer VUzirudVer::_new(int32_t major, int32_t minor, int32_t patch) {
  return VUzirudVer{joined(std::to_string(major) + std::to_string(minor) + std::to_string(patch))};
}

void VUzirudVer::setVer(VUzirudVer& version, int32_t major, int32_t minor, int32_t patch) {
  version = _new(major, minor, patch);
}

// Missing or unreadable parts count as 0 and a fourth is ignored: "7.7" gives 7, 7, 0 and so 770.
VUzirudVer VUzirudVer::fromString(const std::string& text) {
  std::vector<std::string> pieces = rt::StringTools::split(rt::StringTools::trim(text), ".");
  int32_t parts[3] = {0, 0, 0};
  for (size_t i = 0; i < 3 && i < pieces.size(); ++i) parts[i] = rt::number::parseInt(pieces[i]).value_or(0);
  return _new(parts[0], parts[1], parts[2]);
}

std::string VUzirudVer::toString(VUzirudVer version) {
  std::string digits = std::to_string(version.value);
  std::string out;
  for (char c : digits) {
    // No dot goes before the first digit or right after a minus sign: 770 prints as "7.7.0", -12
    // as "-1.2".
    if (!out.empty() && out != "-") out += '.';
    out += c;
  }
  return out;
}

// Null means that no answer could be had, so callers must tell it from false, which means the
// fetched version is higher. Equal versions give true.
std::optional<bool> VUzirudVer::checkVer(VUzirudVer version) {
  if (versionUrl.empty()) return std::nullopt;
  rt::HttpResponse r = rt::HttpClient::get(versionUrl, fetchOptions);
  if (!r.ok) return std::nullopt;
  return version.value >= fromString(r.body).value;
}

}  // namespace tidekit

using tidekit::VUzirudVer;

RT_STATIC_REFLECT(VUzirudVer, "tidekit.backend.VUzirudVer") {
  c.staticMethod("_new", &VUzirudVer::_new)
      .staticMethod("fromString", &VUzirudVer::fromString)
      .staticMethod("toString", &VUzirudVer::toString)
      .staticMethod("toInt", [](rt::Value v) { return v.isNull() ? 0 : v.toInt(); })
      .staticMethod("checkVer", &VUzirudVer::checkVer)
      // A script's integer cannot change in place: the new version is the result.
      .staticMethod("setVer", [](VUzirudVer v, int32_t major, int32_t minor, int32_t patch) {
        VUzirudVer::setVer(v, major, minor, patch);
        return v;
      });
}
