// Shared by the fuzz harnesses: one-time set-up, the input as text, and the
// rule that a reader's own error (rt::Exception) is an answer, not a fault.
// Anything else (a crash, a sanitizer report, another exception, a hang, or
// memory past the fuzzer's limit) stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Runtime.h"

namespace fuzz {

inline void init() {
  static const bool done = [] {
    rt::Runtime::init();
    return true;
  }();
  (void)done;
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Runs `read`; false when it raised the reader's own error.
template <class Read>
bool attempt(Read&& read, std::string* error = nullptr) {
  try {
    read();
    return true;
  } catch (const rt::Exception& e) {
    if (error) *error = e.message();
    return false;
  }
}

// A property that must hold for every input: stops the run when it does not.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace fuzz
