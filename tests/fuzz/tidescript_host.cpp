// Fuzz harness of the TideScript script object: any text loads as a script
// that either runs or records its error, within its run budget, and the
// functions it defines answer calls with call records; nothing crashes,
// hangs or escapes as an exception. Scripts here cannot name the file,
// folder or process classes, so a fuzzed script touches nothing outside.
// fuzz-libs: tidekit
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Runtime.h"
#include "runtime/std/Type.h"
#include "tidekit/TideKitClasses.h"
#include "tidekit/VUzirud.h"

namespace {

bool harmless(std::string_view name) { return name != "File" && name != "FileSystem" && name != "Sys"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    rt::Runtime::init();
    tidekit::TideKitClasses::registerAll();
    rt::Type::scriptMayResolve = harmless;
    tidekit::VUzirud::runSteps = 20000;
    tidekit::VUzirud::runSeconds = 0.5;
    return true;
  }();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    // Given as source directly: a text naming an existing file would be read as that file.
    auto script = rt::make<tidekit::VUzirud>(std::string(), true, false);
    script->script = text;
    script->execute();
    for (const char* name : {"onCreate", "main"}) {
      rt::Value arg(1);
      if (script->exists(name)) (void)script->call(std::string(name), rt::Args(&arg, 1));
    }
    script->destroy();
  } catch (const rt::Exception&) {
    // Only refused definitions throw (a shared global under a reserved word):
    // none is made here.
    __builtin_trap();
  }
  tidekit::VUzirud::global->clear();
  return 0;
}
