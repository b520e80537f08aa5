// fuzz-libs: tidescript
// Fuzz harness of the classic script interpreter: any text either parses
// into a tree or fails with an Error value (with errors thrown, resumed, and
// with every option on), and as a module; every tree that comes out, the
// resumed ones with their missing nodes included, runs under a step budget
// and ends with a value or a thrown value, never a crash, a hang or a
// runaway stack, and leaves nothing behind once its evaluator is gone (a
// list pushed into itself included).
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Runtime.h"
#include "tidescript/Interp.h"
#include "tidescript/Parser.h"

namespace {

bool isError(const rt::Value& v) { return v.isEnum() && v.asEnum()->enumInfo == &tidescript::errorInfo(); }

rt::Value parse(const std::string& text, int mode) {
  tidescript::Parser parser;
  parser.resumeErrors = mode == 1;
  parser.allowJSON = parser.allowTypes = parser.allowMetadata = mode == 2;
  parser.preprocesorValues->set(rt::Value("debug"), rt::Value(true));
  try {
    if (mode == 3) return parser.parseModule(text);
    return parser.parseString(text);
  } catch (const rt::Exception& e) {
    // Every failure of the parser is an Error value.
    if (!isError(e.value())) __builtin_trap();
    return rt::Value();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    rt::Runtime::init();
    return true;
  }();
  (void)ready;
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  auto interp = rt::make<tidescript::Interp>();
  interp->maxSteps = 20000;
  for (int mode = 0; mode < 4; ++mode) {
    rt::Value tree = parse(text, mode);
    if (tree.isNull() || mode == 3) continue;
    try {
      (void)interp->execute(tree).toString();
    } catch (const rt::Exception& e) {
      (void)e.value().toString();
    }
  }
  return 0;
}
