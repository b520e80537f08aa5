/*
 * Turns whatever a script run threw into one error object, and hands scripts that same object back
 * when they wrap it again.
 */
#include "tidekit/backend/VUzirudException.h"

#include "runtime/ClassBuilder.h"
#include "tidescriptBase/Error.h"

namespace tidekit {

// `thrown` must hold an exception, as rethrowing an empty pointer is undefined. The rt::Exception
// clause keeps the whole exception, which `details` and `record` read later; the other two keep
// just a text.
rt::Ref<VUzirudException> VUzirudException::caught(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const rt::Exception& e) {
    return rt::make<VUzirudException>(e);
  } catch (const std::exception& e) {
    return rt::make<VUzirudException>(std::string(e.what()));
  } catch (...) {
    return rt::make<VUzirudException>(std::string("unknown error"));
  }
}

std::string VUzirudException::details() const {
  std::string stack = error_.stackText();
  return stack.empty() ? error_.message() : error_.message() + "\n" + stack;
}

// Null unless the thrown value is an interpreter error: a script that threw a plain string gives
// null here.
rt::Value VUzirudException::record() const {
  const rt::Value& v = error_.value();
  return v.objectAs<tidescriptBase::Error>() ? v : rt::Value();
}

namespace {
// Handing back the same object keeps its stack and carried value; a new one made from its text
// would lose both.
rt::Ref<VUzirudException> viewOf(const rt::Value& v) {
  if (auto* e = v.objectAs<VUzirudException>()) return rt::Ref<VUzirudException>(e);
  return rt::make<VUzirudException>(v.toString());
}
}  // namespace

RT_REFLECT(VUzirudException, "tidekit.backend.VUzirudException") {
  c.readonly("message", &VUzirudException::get_message)
      .method("details", &VUzirudException::details)
      // Scripts hold the exception and its view as one object: a view gives
      // itself, any other value an exception whose message is its text.
      .staticMethod("_new", &viewOf)
      .staticMethod("fromException", &viewOf)
      .method("toException", [](VUzirudException& e) { return rt::Ref<VUzirudException>(&e); })
      .method("toString", [](VUzirudException& e) { return e.toString(); });
}

}  // namespace tidekit
