#include "runtime/Exception.h"

namespace rt {

Exception::Exception(std::string message) : value_(message), message_(std::move(message)) {}
Exception::Exception(Value value, std::string message) : value_(std::move(value)), message_(std::move(message)) {}

std::string Exception::stackText() const {
  std::string out;
  for (const auto& f : stack_) {
    out += "Called from ";
    out += f;
    out += '\n';
  }
  return out;
}

void raise(std::string message) { throw Exception(std::move(message)); }

}  // namespace rt
