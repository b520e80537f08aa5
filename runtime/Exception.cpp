#include "runtime/Exception.h"

#include <execinfo.h>

#include <cstdlib>

namespace rt {

Exception::Exception(std::string message) : value_(message), message_(std::move(message)) { captureNative(); }
Exception::Exception(Value value, std::string message) : value_(std::move(value)), message_(std::move(message)) {
  captureNative();
}

void Exception::captureNative() noexcept { nativeDepth_ = backtrace(native_, int(sizeof native_ / sizeof native_[0])); }

std::vector<std::string> Exception::nativeStack() const {
  std::vector<std::string> out;
  if (nativeDepth_ <= 1) return out;
  char** names = backtrace_symbols(native_ + 1, nativeDepth_ - 1);  // skip the capture itself
  if (!names) return out;
  for (int i = 0; i < nativeDepth_ - 1; ++i) out.emplace_back(names[i]);
  std::free(names);
  return out;
}

std::string Exception::stackText() const {
  std::string out;
  for (const auto& f : stack_) {
    out += "Called from ";
    out += f;
    out += '\n';
  }
  for (const auto& f : nativeStack()) {
    out += "  at ";
    out += f;
    out += '\n';
  }
  return out;
}

void raise(std::string message) { throw Exception(std::move(message)); }

}  // namespace rt
