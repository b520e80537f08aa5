// The TideScript script object: loading from text and files, the registry
// of live scripts, call records and their refusal texts, definitions and
// their refusals, destroying, the shared globals and the run budget.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "tidekit/TideKitClasses.h"
#include "tidekit/VUzirud.h"
#include "tidekit/backend/VUzirudTypedGlobalMap.h"
#include "tests/support/ModScript.h"

namespace {

using tidekit::CallResult;
using tidekit::VUzirud;
using tidekit::VUzirudTypedGlobalMap;
namespace fs = std::filesystem;

// Builds script objects from text or files, which run as they are made, and checks what each run
// leaves behind: a return value or a recorded exception, a registry entry, and the names the
// script knows. Calls from the host report through a separate call record instead. The registry,
// the shared globals and the run budget are static and outlive any one script, so every test ends
// by resetting them. A test that replaces some other static, such as the read policy, puts it back
// itself.
class VUzirudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tidekit::TideKitClasses::registerAll();
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("px_vuzirud_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // References are gathered first and destroy runs in a second loop, so the registry is not
    // being walked while scripts are torn down. An entry that holds no VUzirud gives null here and
    // is skipped.
    for (const auto& [k, v] : VUzirud::global->entries())
      if (auto* s = v.objectAs<VUzirud>()) keep.emplace_back(s);
    for (auto& s : keep) s->destroy();
    VUzirud::global->clear();
    // A reserved word left in this map would make the constructor throw in every later test.
    VUzirud::globalVariables->clear();
    VUzirud::runSeconds = 5;
    fs::remove_all(dir);
  }
  std::string file(const std::string& name, const std::string& text) {
    std::string p = (dir / name).string();
    rt::File::saveContent(p, text);
    return p;
  }
  // Gives a readable placeholder when nothing was recorded, so a comparison fails with text
  // instead of reading through null.
  static std::string firstError(const CallResult& r) {
    auto* e = r.firstException();
    return e ? e->get_message() : std::string("(none)");
  }
  fs::path dir;
  // A member, not a local of TearDown: the destroyed scripts stay allocated until the fixture
  // itself goes, after the registry is cleared.
  std::vector<rt::Ref<VUzirud>> keep;
};

TEST_F(VUzirudTest, TextAndFileScriptsRunAndRegister) {
  // The counter is shared by the whole process, so the test works from a reading: if it is 7, the
  // first script gets 8, the second 9, and the second is registered under the text "9".
  const int32_t before = VUzirud::IDCount;
  auto a = rt::make<VUzirud>();
  auto b = rt::make<VUzirud>("\n");
  EXPECT_EQ(a->ID, before + 1);
  EXPECT_EQ(b->ID, before + 2) << "a line feed alone counts as empty";
  EXPECT_EQ(VUzirud::global->get(rt::Value(std::to_string(before + 2))).objectAs<VUzirud>(), b.get());
  auto blank = rt::make<VUzirud>(" ");
  EXPECT_FALSE(blank->ID) << "one space is source text";

  auto text = rt::make<VUzirud>("var x = 6; x * 7;");
  EXPECT_EQ(text->returnValue, rt::Value(42));
  EXPECT_EQ(text->toString(), "[VUzirud VUzirud]");
  EXPECT_GE(text->lastReportedTime, 0);
  const std::string path = file("a.tide", "function twice(n) { return n * 2; }");
  // A string that names an existing file is loaded, and the path replaces the number as the
  // registry key.
  auto loaded = rt::make<VUzirud>(path);
  EXPECT_EQ(loaded->scriptFile, path);
  EXPECT_EQ(loaded->toString(), path);
  EXPECT_EQ(VUzirud::global->get(rt::Value(path)).objectAs<VUzirud>(), loaded.get());
  // The argument list is built from a pointer and a count, so the value needs a variable that
  // lives through the call.
  rt::Value arg(21);
  rt::Ref<CallResult> r = loaded->call(std::string("twice"), rt::Args(&arg, 1));
  EXPECT_TRUE(r->succeeded);
  EXPECT_EQ(r->returnValue, rt::Value(42));
  EXPECT_EQ(r->fileName, path);

  // doString of an existing file moves the script to that path.
  a->doString(path);
  EXPECT_EQ(a->scriptFile, path);
  EXPECT_EQ(a->customOrigin, path);
  // The number it was registered under at first must go, or one script would be found under two
  // keys.
  EXPECT_FALSE(VUzirud::global->exists(rt::Value(std::to_string(before + 1))));
  EXPECT_TRUE(a->exists("twice"));
}

TEST_F(VUzirudTest, ErrorsAreRecordedNotThrown) {
  // A mistyped path is source text: its error is recorded with the origin and line.
  auto typo = rt::make<VUzirud>("scripts/missing.tide");
  ASSERT_TRUE(typo->parsingException);
  // rfind with position 0 only matches at the start, so this checks the prefix and leaves the rest
  // of the message open.
  EXPECT_EQ(typo->parsingException->get_message().rfind("VUzirud:1:", 0), 0u) << typo->parsingException->get_message();
  EXPECT_TRUE(typo->returnValue.isNull());

  auto run = rt::make<VUzirud>("function a() { return 1; }");
  run->doString("var b = (;");
  ASSERT_TRUE(run->parsingException);
  EXPECT_TRUE(run->script.empty()) << "a failed doString leaves no script";
  // The function comes from the constructor's text and survives the failed run in between, giving
  // 1 + 1 = 2. A run that succeeds also clears the earlier exception.
  run->doString("a() + 1;");
  EXPECT_FALSE(run->parsingException);
  EXPECT_EQ(run->returnValue, rt::Value(2)) << "variables stay between runs";
  run->script = "throw 'bad';";
  run->execute();
  ASSERT_TRUE(run->parsingException);
  // A value the script throws is recorded as its bare text, without the origin and line that a
  // parse error carries.
  EXPECT_EQ(run->parsingException->get_message(), "bad");
  EXPECT_EQ(run->script, "throw 'bad';") << "a failed execute keeps its script";
  EXPECT_EQ(run->get_parsingExceptions().toString().find("bad") != std::string::npos, true);
}

TEST_F(VUzirudTest, EachTextCountsItsOwnLines) {
  // Every text a script object is given, and every run of its script again,
  // names the lines of that text: the lines of the texts before it do not add up.
  auto s = rt::make<VUzirud>("var a = 1;\nvar b = 2;\n");
  s->doString("nope;");
  ASSERT_TRUE(s->parsingException);
  EXPECT_EQ(s->parsingException->get_message(), "VUzirud:1: Unknown variable: nope");
  s->doString("var c = 3;\n\nc = ;");
  ASSERT_TRUE(s->parsingException);
  EXPECT_EQ(s->parsingException->get_message(), "VUzirud:3: Unexpected ;");
  s->script = "\nthrow nope;";
  s->execute();
  s->execute();
  ASSERT_TRUE(s->parsingException);
  EXPECT_EQ(s->parsingException->get_message(), "VUzirud:2: Unknown variable: nope");
}

TEST_F(VUzirudTest, CallRecordsNameWhatWentWrong) {
  const std::string path = file("calls.tide", "var n = 3; function boom() { throw 'it broke'; }");
  auto fromFile = rt::make<VUzirud>(path);
  auto fromText = rt::make<VUzirud>("function ok() { return 'fine'; }");
  // Gives the text script a name that exists but holds a number, for the "is not a function" case.
  fromText->set(std::string("n"), rt::Value(3));
  struct Case {
    // Plain pointers are enough, since the two references above outlive the table.
    VUzirud* script;
    std::optional<std::string> name;
    std::string error;
  } cases[] = {
      {fromText.get(), "nope", "Function nope does not exist in VUzirud instance."},
      {fromFile.get(), "nope", "Function nope does not exist in " + path + "."},
      {fromText.get(), "n", "n is not a function"},
      {fromText.get(), std::nullopt, "Function name cannot be null for !"},
      {fromFile.get(), "boom", "it broke"},
  };
  for (const Case& c : cases) {
    rt::Ref<CallResult> r = c.script->call(c.name);
    EXPECT_FALSE(r->succeeded) << c.error;
    EXPECT_TRUE(r->returnValue.isNull());
    EXPECT_EQ(firstError(*r), c.error);
    EXPECT_EQ(r->firstException()->toString(), c.error);
  }
  EXPECT_EQ(fromText->call(std::string("ok"))->returnValue, rt::Value("fine"));
  fromText->active = false;
  EXPECT_EQ(firstError(*fromText->call(std::string("ok"))), "VUzirud instance is not active.");
  EXPECT_FALSE(fromText->exists("ok"));
  // Switching a script off only hides its functions; they answer again once it is active.
  fromText->active = true;
  EXPECT_TRUE(fromText->exists("ok"));
}

TEST_F(VUzirudTest, DefinitionsAndTheirRefusals) {
  auto s = rt::make<VUzirud>("0;");
  EXPECT_THROW(
      {
        try {
          s->set(std::string("var"), rt::Value(1));
        } catch (const rt::Exception& e) {
          // Checks the text, then rethrows, because the surrounding EXPECT_THROW has to see the
          // exception leave the block.
          EXPECT_STREQ(e.what(), "var is a keyword, set something else");
          throw;
        }
      },
      rt::Exception);
  // A null name is ignored and the script itself is returned, unlike the null pointer a destroyed
  // script returns below.
  EXPECT_EQ(s->set(std::nullopt, rt::Value(1)), s.get());
  for (auto [value, kind] : {std::pair{rt::Value(5), "Int"}, std::pair{rt::Value("t"), "String"}}) {
    try {
      s->setSpecialObject(value);
      // Reached only when the value was accepted without an exception.
      ADD_FAILURE() << kind;
    } catch (const rt::Exception& e) {
      EXPECT_EQ(e.message(), std::string("Special object cannot be ") + kind);
    }
  }
  rt::ClassInfo* math = rt::registry::findClass("Math");
  ASSERT_TRUE(math);
  s->notAllowedClasses->push(rt::Value(math));
  EXPECT_THROW(s->set(std::string("M"), rt::Value(math)), rt::Exception);
  // The refusal list stops the host from setting the class, but the name the preset had already
  // defined stays.
  EXPECT_TRUE(s->exists("Math")) << "the preset's standard classes";
  s->clear();
  EXPECT_FALSE(s->exists("Math"));
  for (const char* kept : {"true", "false", "null", "trace"}) EXPECT_TRUE(s->exists(kept)) << kept;

  // A package statement tells the script object its path.
  auto packaged = rt::make<VUzirud>("package mods.lab; 1;");
  // If the package line failed to parse, the failure message shows the recorded error instead of
  // just an empty path.
  EXPECT_EQ(packaged->get_packagePath(), "mods.lab") << (packaged->parsingException ? packaged->parsingException->get_message() : "");

  s->destroy();
  // From here each access to the destroyed script must give a refusal or an empty answer, not an
  // exception.
  EXPECT_EQ(firstError(*s->call(std::string("x"))), "VUzirud instance is destroyed.");
  EXPECT_TRUE(s->get("true").isNull());
  EXPECT_FALSE(s->exists("true"));
  EXPECT_EQ(s->set(std::string("a"), rt::Value(1)), nullptr);
  EXPECT_EQ(s->toString(), "null");
  s->destroy();  // a second destroy does nothing
}

TEST_F(VUzirudTest, SharedGlobalsReachLiveScriptsAndLaterOnes) {
  auto live = rt::make<VUzirud>("0;");
  auto idle = rt::make<VUzirud>("1;");
  auto gone = rt::make<VUzirud>("2;");
  idle->active = false;
  gone->destroy();
  // Goes through the typed map's own set, which also hands the value to scripts that already
  // exist. The inactive and the destroyed script are prepared beforehand so that this one call
  // meets both.
  VUzirudTypedGlobalMap::set(VUzirud::globalVariables, rt::Value("speed"), rt::Value(3));
  EXPECT_EQ(live->get("speed"), rt::Value(3));
  // Must come before the check: an inactive script answers false for any name, which would prove
  // nothing about the global.
  idle->active = true;
  EXPECT_FALSE(idle->exists("speed")) << "an inactive script does not get it later";
  // The global is in place before the source runs, so the constructor's own run can read it: 3 + 1
  // = 4.
  auto later = rt::make<VUzirud>("speed + 1;");
  EXPECT_EQ(later->returnValue, rt::Value(4));
  VUzirudTypedGlobalMap::remove(VUzirud::globalVariables, rt::Value("speed"));
  EXPECT_TRUE(live->exists("speed")) << "scripts keep their copy";
  EXPECT_FALSE(rt::make<VUzirud>("0;")->exists("speed"));
  // A reserved word stays stored and refuses every later script.
  EXPECT_THROW(VUzirudTypedGlobalMap::set(VUzirud::globalVariables, rt::Value("var"), rt::Value(1)), rt::Exception);
  EXPECT_TRUE(VUzirud::globalVariables->exists(rt::Value("var")));
  // The constructor throws here, whereas errors in a script's source are recorded on the object.
  EXPECT_THROW(rt::make<VUzirud>("0;"), rt::Exception);
}

TEST_F(VUzirudTest, RunawayScriptsEndInARecordedError) {
  // Shortens the wait for the endless loops; TearDown sets it back to 5.
  VUzirud::runSeconds = 0.2;
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"while (true) {}", "Script run limit reached"},
      {"function f(n) { return f(n + 1); } f(0);", "Stack overflow"},
  };
  for (const Case& c : cases) {
    auto s = rt::make<VUzirud>(c.source);
    ASSERT_TRUE(s->parsingException) << c.source;
    EXPECT_NE(s->parsingException->get_message().find(c.error), std::string::npos) << s->parsingException->get_message();
  }
  // The budget holds for calls from the host too.
  auto s = rt::make<VUzirud>("function spin() { while (true) {} }");
  // Construction only defined the function, so the loop first runs in this call and its error
  // lands in the call record.
  EXPECT_NE(firstError(*s->call(std::string("spin"))).find("Script run limit reached"), std::string::npos);
}

TEST_F(VUzirudTest, ListingAFolderRunsItsScriptsAndDefaultsReachEveryScript) {
  file("a.tide", "1;");
  // Has another extension, so the listing must pass over it and return one script.
  file("b.lua", "return 1");
  rt::Ref<rt::Array> list = VUzirud::listScripts(dir.string());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->items[0].objectAs<VUzirud>()->scriptFile, dir.string() + "/a.tide");
  EXPECT_EQ(VUzirud::listScripts((dir / "none").string())->size(), 0u);

  auto s = rt::make<VUzirud>("0;");
  // Reaches the script that already exists; the null setting below turns it off again there and
  // for scripts made later.
  VUzirud::set_defaultDebug(true);
  EXPECT_TRUE(s->debugTraces);
  VUzirud::set_defaultDebug(std::nullopt);
  EXPECT_FALSE(s->debugTraces);
  EXPECT_FALSE(VUzirud::defaultDebug);
  EXPECT_FALSE(rt::make<VUzirud>("1;")->debugTraces);
}

}  // namespace

TEST_F(VUzirudTest, ScriptsListedWhileAModsScriptRunsHoldTheirValuesInThatModsRoom) {
  // A mod's script may list a folder of scripts: each it made had its own
  // limit beside the mod's, so a loop keeping such scripts that each held a
  // text of a hundred megabytes took the game's memory without end.
  file("big.tide", "var s = 'x'; for (i in 0...25) s = s + s; s.length;");
  {
    // Stands for the running mod until the block closes, so the listing inside the block counts
    // against its limit and the one after it does not.
    pxtest::ModScript mod(16);
    rt::Ref<rt::Array> list = VUzirud::listScripts(dir.string());
    ASSERT_EQ(list->size(), 1u);
    auto* made = list->items[0].objectAs<VUzirud>();
    ASSERT_TRUE(made->parsingException);
    EXPECT_NE(made->parsingException->get_message().find("Script memory limit reached"), std::string::npos)
        << made->parsingException->get_message();
  }
  // Listed by the game itself, it has its own limit.
  rt::Ref<rt::Array> list = VUzirud::listScripts(dir.string());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->items[0].objectAs<VUzirud>()->returnValue, rt::Value(int32_t(1) << 25));
}

TEST_F(VUzirudTest, AFileTheReadPolicyRefusesIsNeitherReadNorRunAsCode) {
  const std::string kept = file("kept.tide", "var secret = 1;");
  const std::string open = file("open.tide", "6 * 7;");
  auto* const before = VUzirud::mayReadFile;
  VUzirud::mayReadFile = [](std::string_view p) { return p.find("kept") == std::string_view::npos; };
  auto refused = rt::make<VUzirud>(kept);
  auto allowed = rt::make<VUzirud>(open);
  auto text = rt::make<VUzirud>();
  text->doString(kept);
  // Put back before the checks, because a failing ASSERT leaves the test at once and the policy
  // would stay for later tests.
  VUzirud::mayReadFile = before;

  for (VUzirud* s : {refused.get(), text.get()}) {
    EXPECT_TRUE(s->scriptFile.empty());
    ASSERT_TRUE(s->parsingException);
    // The message shows that the refused path was not run as source text either, as a path to no
    // file would be.
    EXPECT_EQ(s->parsingException->get_message(), "access denied: " + kept);
    EXPECT_FALSE(s->exists("secret"));
  }
  EXPECT_EQ(allowed->returnValue, rt::Value(42));
}

namespace {

// A host function called while the script runs reads the script through
// its object: `get`, `exists` and `locals` see the locals of the code that
// called it (a function's, or the script's top level), and those shadow the
// script's variables.
TEST_F(VUzirudTest, AHostFunctionSeesTheLocalsOfItsCaller) {
  auto s = rt::make<VUzirud>("", true, false);
  // The function is stored in the script, so capturing a counted reference would make the two keep
  // each other alive.
  VUzirud* self = s.get();
  // Copies what the script shows during the call, since its locals are gone once the run ends.
  struct Seen {
    rt::Value got, shadowed;
    bool exists = false;
    rt::Value local;
  };
  std::vector<Seen> seen;
  s->set(std::string("look"), rt::Value(rt::make<rt::NativeFunction>([self, &seen](rt::Args a) {
    const std::string name = a.empty() ? std::string() : a[0].toString();
    Seen w;
    w.got = self->get(name);
    w.shadowed = self->get("shade");
    w.exists = self->exists(name);
    rt::Ref<rt::StringMap> locals = self->locals();
    w.local = locals ? locals->get(rt::Value(name)) : rt::Value();
    seen.push_back(w);
    return rt::Value();
  })));
  s->set(std::string("shade"), rt::Value("variable"));
  // Calls the host once from the top level and once from inside a function, so the first record
  // holds 1 for 'top' and the second 2 for 'inner'.
  s->doString("var top = 1; var shade = 'local'; look('top');"
              "function f() { var inner = 2; look('inner'); } f();");
  ASSERT_FALSE(s->parsingException) << s->parsingException->get_message();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].got, rt::Value(1));
  EXPECT_TRUE(seen[0].exists);
  EXPECT_EQ(seen[0].local, rt::Value(1));
  EXPECT_EQ(seen[0].shadowed, rt::Value("local"));
  EXPECT_EQ(seen[1].got, rt::Value(2));
  EXPECT_TRUE(seen[1].exists);
  EXPECT_EQ(seen[1].local, rt::Value(2));
  // After the run only the variables are left.
  EXPECT_EQ(s->get("shade"), rt::Value("variable"));
  EXPECT_FALSE(s->exists("inner"));
}

}  // namespace
