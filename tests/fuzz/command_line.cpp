// Fuzz harness of the window options on the command line: the input split at
// NUL bytes into arguments (any bytes, any count). Nothing may fail; a width
// or height that lands is within the window's range, and full screen is a flag.
// fuzz-libs: keel
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "keel/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += char(data[i]);
  }
  auto a = rt::make<rt::Record>();
  keel::CommandLine::parseWindowAttributes(*a, args);
  for (const char* side : {"width", "height"})
    if (a->has(side)) {
      const rt::Value v = a->get(side);
      if (!v.isInt() || v.toInt() < 1 || v.toInt() > keel::CommandLine::kMaxWindowSide) std::abort();
    }
  if (a->has("fullscreen") && !a->get("fullscreen").isBool()) std::abort();
  // The debug flag is an argument of its own, never a window attribute.
  if (a->has("debug") || keel::CommandLine::debug(args) != (std::find(args.begin(), args.end(), "--debug") != args.end()))
    std::abort();
  return 0;
}
