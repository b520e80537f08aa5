// Exception: an error that carries a value, a message and the call stack.
//
// Every by-name failure (a missing member written or called, a wrong argument)
// and every script-raised error travels as one of these, so a caller at any
// layer can catch it, show its message and go on.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  Exception(Value value, std::string message);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }
  const Value& value() const noexcept { return value_; }
  // Script frames as "file:line" or "Class.method", innermost first; the
  // script layers push them while the error travels out.
  const std::vector<std::string>& stack() const noexcept { return stack_; }
  void pushFrame(std::string frame) { stack_.push_back(std::move(frame)); }
  // The script frames, then the native frames of the point where the error
  // was made (resolved to names only when asked, so throwing stays cheap).
  std::string stackText() const;
  std::vector<std::string> nativeStack() const;

 private:
  void captureNative() noexcept;
  Value value_;
  std::string message_;
  std::vector<std::string> stack_;
  void* native_[32];
  int nativeDepth_ = 0;
};

// The runtime's null-reference fault, raised where an object argument is null.
class PX_RUNTIME_API NullReference : public Exception {
 public:
  NullReference() : Exception("Null Object Reference") {}
};

[[noreturn]] PX_RUNTIME_API void raise(std::string message);

// `*p`, for a pointer that a call by name (a script's) may give as null:
// an error saying no `what` was given instead.
template <class T>
T& given(T* p, std::string_view what) {
  if (!p) throw Exception("No " + std::string(what) + " given");
  return *p;
}

}  // namespace rt
