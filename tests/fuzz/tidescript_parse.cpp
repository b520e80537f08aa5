// Fuzz harness of the TideScript lexer and parser: any text either parses
// into a tree or fails with an Error record, never crashes, hangs or
// exhausts the stack, with errors raised and with errors resumed. A tree that
// parses is printed, and the printed text is parsed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Runtime.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/Parser.h"
#include "tidescriptBase/Printer.h"

namespace {

rt::Ref<tidescriptBase::Expr> parse(const std::string& text, bool resume, bool json) {
  auto parser = rt::make<tidescriptBase::Parser>();
  parser->resumeErrors = resume;
  parser->allowJSON = json;
  try {
    return parser->parseString(text, "fuzz");
  } catch (const rt::Exception& e) {
    // Every failure of the parser is an Error record with a text.
    if (!e.value().objectAs<tidescriptBase::Error>()) __builtin_trap();
    (void)e.value().toString();
    return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    rt::Runtime::init();
    return true;
  }();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (int mode = 0; mode < 3; ++mode) {
    rt::Ref<tidescriptBase::Expr> tree = parse(text, mode == 1, mode == 2);
    if (!tree) continue;
    std::string printed = tidescriptBase::Printer::toString(tree.get());
    parse(printed, false, false);
  }
  return 0;
}
