// VUzirudException: the error value the TideScript script layer hands out.
// It views one runtime exception (a thrown script value, an interpreter
// error record, or a refusal of the script object) and offers its message
// and its details (the message with the script and native call stack).
#pragma once

#include <exception>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Object.h"

namespace tidekit {

class PX_TIDEKIT_API VUzirudException final : public rt::Object {
  RT_CLASS(VUzirudException, rt::Object)

 public:
  explicit VUzirudException(rt::Exception e) : error_(std::move(e)) {}
  explicit VUzirudException(const std::string& message) : error_(message) {}

  static rt::Ref<VUzirudException> _new(const rt::Exception& e) { return rt::make<VUzirudException>(e); }
  static rt::Ref<VUzirudException> fromException(const rt::Exception& e) { return _new(e); }
  // Whatever a run threw, as the script layer records it: a runtime
  // exception stays itself, anything else becomes one with its text.
  static rt::Ref<VUzirudException> caught(std::exception_ptr thrown);

  const rt::Exception& toException() const noexcept { return error_; }
  const std::string& get_message() const noexcept { return error_.message(); }
  std::string details() const;
  std::string toString() const override { return error_.message(); }

  // The interpreter's error record the exception carries, or null.
  rt::Value record() const;

 private:
  rt::Exception error_;
};

}  // namespace tidekit
