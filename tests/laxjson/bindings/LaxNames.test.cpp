// The names the lenient JSON reader, the writer and its styles give scripts,
// one list per class as their description gives them: a name the bindings
// leave out fails that class's test.
#include <gtest/gtest.h>

#include "laxjson/LaxJsonClasses.h"
#include "support/MemberNames.h"

namespace {

const pxtest::MemberNames kLaxTypes[] = {
  {"laxjson.LaxJSON",
   {"OBJECT_REFERENCE_PREFIX", "parse", "encode"}},
  {"laxjson.LaxJSONParser",
   {"json", "pos", "currentLine", "lastSymbolQuoted", "fileName", "cache", "floatRegex", "intRegex", "strProcessor",
    "doParse", "doObject", "doArray", "convertSymbolToProperType", "looksLikeFloat", "looksLikeInt", "getNextSymbol",
    "defaultStringProcessor", "new"}},
  {"laxjson.LaxJSONEncoder",
   {"uCache", "cache", "doEncode", "encodeObject", "encodeMap", "encodeIterable", "encodeValue", "cacheEncode",
    "new"}},
  {"laxjson.EncodeStyle",
   {"beginObject", "endObject", "beginArray", "endArray", "firstEntry", "entrySeperator", "keyValueSeperator"}},
  {"laxjson.SimpleStyle",
   {"beginObject", "endObject", "beginArray", "endArray", "firstEntry", "entrySeperator", "keyValueSeperator",
    "new"}},
  {"laxjson.FancyStyle",
   {"tab", "charTimesNCache", "charTimesN", "beginObject", "endObject", "beginArray", "endArray", "firstEntry",
    "entrySeperator", "keyValueSeperator", "new"}},
};

PX_MEMBER_NAMES_TEST(LaxScriptNames, kLaxTypes, laxjson::LaxJsonClasses::registerAll());

}  // namespace
