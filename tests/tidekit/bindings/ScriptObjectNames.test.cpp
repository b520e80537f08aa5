// The names the TideScript script object, its call record, its shared
// globals, its exception and its version helpers give scripts and the
// debugger console, one list per class as its description gives them: a name
// the bindings leave out fails that class's test.
#include <gtest/gtest.h>

#include "support/MemberNames.h"
#include "tidekit/TideKitClasses.h"

namespace {

const pxtest::MemberNames kScriptObjectTypes[] = {
  {"tidekit.VUzirud",
   {"customOrigin", "returnValue", "ID", "typeCheck", "lastReportedTime", "lastReportedCallTime", "notAllowedClasses",
    "interp", "parser", "script", "active", "scriptFile", "traces", "debugTraces", "parsingException", "packagePath",
    "_destroyed", "variables", "parsingExceptions", "IGNORE_RETURN", "STOP_RETURN", "VERSION", "defaultTypeCheck",
    "defaultDebug", "globalVariables", "global", "IDCount", "BlankReg", "toString", "preset", "destroy", "new",
    "doFile", "execute", "doString", "set", "unset", "get", "exists", "locals", "call", "clear", "resetInterp",
    "setClass", "setClassString", "setSpecialObject", "setPackagePath", "get_packagePath", "get_variables",
    "get_parsingExceptions", "set_customOrigin", "listScripts", "set_defaultTypeCheck", "set_defaultDebug",
    "get_BlankReg"}},
  {"tidekit.CallResult", {"succeeded", "calledFunction", "returnValue", "exceptions", "fileName"}},
  {"tidekit.backend.VUzirudTypedGlobalMap",
   {"set", "arrayWrite", "get", "exists", "remove", "keys", "iterator", "keyValueIterator", "copy", "toString",
    "clear", "toStringMap", "toIntMap", "toObjectMap", "toEnumValueMapMap", "fromStringMap", "fromIntMap",
    "fromObjectMap"}},
  {"tidekit.backend.VUzirudException",
   {"_new", "fromException", "toException", "get_message", "message", "details", "toString"}},
  {"tidekit.backend.VUzirudVer", {"_new", "setVer", "fromString", "toString", "toInt", "checkVer"}},
  {"tidekit.backend.crypto.Base32", {"new", "CHARS"}},
};

class ScriptObjectNames : public ::testing::TestWithParam<pxtest::MemberNames> {
 protected:
  static void SetUpTestSuite() { tidekit::TideKitClasses::registerAll(); }
};

TEST_P(ScriptObjectNames, EveryNameIsReachable) {
  const std::vector<std::string> missing = pxtest::missingMembers(GetParam());
  EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << pxtest::joined(missing);
}

INSTANTIATE_TEST_SUITE_P(Types, ScriptObjectNames, ::testing::ValuesIn(kScriptObjectTypes), pxtest::memberTestName);

}  // namespace
