// The debugger console's helper: commands and the names they keep, the alias
// table, the names offered for completion, and use before set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/system/debug/completion/CompletionListEntry.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "pixie/system/debug/console/ConsoleWindow.h"
#include "runtime/Array.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "prism/geom/Point.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Record.h"

using namespace pixie;

namespace {

struct Console : ::testing::Test {
  // Setting up before each test also recreates the parser and interpreter that the test below sets
  // to null.
  void SetUp() override { ConsoleUtil::init(); }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(ConsoleBeforeInit, EveryUseIsRefused) {
  // This test does not use the fixture, so init does not run for it. Clearing both pointers gives
  // the state before set-up whatever ran earlier, and each call must then throw instead of
  // following a null pointer.
  ConsoleUtil::parser = nullptr;
  ConsoleUtil::interp = nullptr;
  EXPECT_THROW(ConsoleUtil::runCommand("1"), rt::Exception);
  EXPECT_THROW(ConsoleUtil::registerObject("a", rt::Value("x")), rt::Exception);
  EXPECT_THROW(ConsoleUtil::removeByAlias("a"), rt::Exception);
}

TEST_F(Console, OneTrailingSemicolonIsDropped) {
  struct Case {
    const char* command;
    const char* same;
  };
  for (Case k : {Case{"x.y;", "x.y"}, Case{"a;;", "a;"}, Case{"1 + 2", "1 + 2"}}) {
    SCOPED_TRACE(k.command);
    // The expected side goes straight to the parser, past the trimming, and the two results are
    // compared as text. Of "a;;" just the last semicolon goes, leaving "a;".
    EXPECT_EQ(ConsoleUtil::parseCommand(k.command).toString(),
              ConsoleUtil::parser->parseString(k.same, "").toString());
  }
}

TEST_F(Console, CommandsShareTheirNamesAndErrorsReachTheCaller) {
  // The variable has to outlive its command, since the next ones read it.
  ConsoleUtil::runCommand("var n = 5");
  EXPECT_EQ(ConsoleUtil::runCommand("n + 1").toInt(), 6);
  EXPECT_ANY_THROW(ConsoleUtil::runCommand("1 +"));
  // Endless recursion has to end in an exception the caller can catch, not in a crash of the
  // process.
  EXPECT_ANY_THROW(ConsoleUtil::runCommand("function f() { return f(); } f()"));
  EXPECT_EQ(ConsoleUtil::runCommand("n").toInt(), 5);  // the evaluator goes on after the errors
  ConsoleUtil::registerObject("game", rt::Value("g"));
  Names globals = ConsoleUtil::interp->getGlobals();
  ASSERT_FALSE(globals.empty());
  // The variable made by the first command is listed first, while the registered object may stand
  // anywhere in the list.
  EXPECT_EQ(globals[0], "n");
  EXPECT_NE(std::find(globals.begin(), globals.end(), "game"), globals.end());
}

TEST_F(Console, AliasesOfObjectsAndFunctions) {
  auto point = rt::make<prism::Point>(3, 4);
  ConsoleUtil::registerObject("game", rt::Value(point));
  EXPECT_EQ(ConsoleUtil::runCommand("game.x").toInt(), 3);
  auto entry = rt::make<CompletionListEntry>();
  entry->set_selected(true);
  ConsoleUtil::registerObject("row", rt::Value(entry));
  EXPECT_TRUE(ConsoleUtil::runCommand("row.selected").toBool());  // through its getter
  ConsoleUtil::removeByAlias("game");
  // Once its alias is gone the name is unknown again, so using it is an error and does not quietly
  // give null.
  EXPECT_ANY_THROW(ConsoleUtil::runCommand("game.x"));
  // Removing a name that was never registered does nothing and does not throw.
  ConsoleUtil::removeByAlias("never there");

  // The count before and after shows that numbers, booleans and a non-function passed as a
  // function are ignored without an exception or a leftover name.
  size_t before = ConsoleUtil::interp->variables->size();
  for (rt::Value ignored : {rt::Value(1), rt::Value(true), rt::Value(2.5)}) ConsoleUtil::registerObject("bad", ignored);
  ConsoleUtil::registerFunction("bad", rt::Value("not a function"));
  EXPECT_EQ(ConsoleUtil::interp->variables->size(), before);
  ConsoleUtil::registerObject("nothing", rt::Value());
  // A null object is registered all the same. The test asks whether the name exists, because
  // reading its value would give null either way.
  EXPECT_TRUE(ConsoleUtil::interp->variables->exists(rt::Value("nothing")));
  ConsoleUtil::registerFunction("twice", rt::Value(rt::make<rt::NativeFunction>([](rt::Args a) {
    return rt::Value(a.empty() ? 0 : a[0].toInt() * 2);
  }).get()));
  // The argument reaches the native function and its result comes back: 21 * 2 is 42.
  EXPECT_EQ(ConsoleUtil::runCommand("twice(21)").toInt(), 42);
}

TEST_F(Console, FieldsOfferedForCompletion) {
  auto entry = rt::make<CompletionListEntry>();
  Names fields = ConsoleUtil::getFields(rt::Value(entry));
  // The exact count matters, since a property with a getter and a setter could otherwise be listed
  // up to three times.
  EXPECT_EQ(std::count(fields.begin(), fields.end(), "selected"), 1);  // the property, not its accessors
  EXPECT_EQ(std::count(fields.begin(), fields.end(), "get_selected"), 0);
  EXPECT_EQ(std::count(fields.begin(), fields.end(), "set_selected"), 0);

  // A record lists its own fields; an accessor without a field shows under its name.
  auto record = rt::make<rt::Record>();
  // The keys are chosen to cover the rules at once: get_y is offered as y, __constructs__ is left
  // out, names with a leading underscore come last, and case is ignored, so _a precedes _B.
  for (const char* key : {"get_y", "b", "_a", "A", "__constructs__", "_B"}) record->set(key, rt::Value(1));
  EXPECT_EQ(ConsoleUtil::getFields(rt::Value(record)), (Names{"A", "b", "y", "_a", "_B"}));

  // Zed is declared first but Alpha is listed first, so the constructors are sorted by name and
  // not by index.
  auto kinds = rt::make<rt::EnumInfo>("test.Kinds", std::vector<std::pair<std::string, int32_t>>{{"Zed", 0}, {"Alpha", 1}});
  EXPECT_EQ(ConsoleUtil::getFields(rt::Value(static_cast<rt::Object*>(kinds.get()))), (Names{"Alpha", "Zed"}));
  // A class offers its static values and its static operations, not what its instances have.
  Names statics = ConsoleUtil::getFields(rt::Value(&CompletionListEntry::staticClass()));
  for (const char* name : {"WIDTH", "normalBitmapData", "initBitmapDatas"})
    EXPECT_EQ(std::count(statics.begin(), statics.end(), name), 1) << name;
  for (const char* name : {"setItem", "selected", "label"})
    EXPECT_EQ(std::count(statics.begin(), statics.end(), name), 0) << name;
  // Numbers and booleans have no fields to offer, and asking for them gives an empty list, not an
  // error.
  EXPECT_TRUE(ConsoleUtil::getFields(rt::Value(7)).empty());
  EXPECT_TRUE(ConsoleUtil::getFields(rt::Value(false)).empty());
  EXPECT_EQ(ConsoleUtil::sortFields({"_z", "beta", "Alpha", "_a"}), (Names{"Alpha", "beta", "_a", "_z"}));
}

TEST_F(Console, LogWritesInTheConsoleStyle) {
  if (!PxG::log) GTEST_SKIP() << "no engine log";
  PxG::log->clear();
  ConsoleUtil::log(rt::Value(6));
  // The check has to stop the test here, because calling back on an empty vector is undefined.
  ASSERT_FALSE(PxG::log->entries.empty());
  EXPECT_EQ(PxG::log->entries.back().text, "> 6");
}

TEST_F(Console, TheConsoleWindowShowsResultsAndErrors) {
  auto state = rt::make<rt::Record>();
  // The array gives the dotted path two levels, state to members to length.
  state->set("members", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(1), rt::Value(2), rt::Value(3)}).get()));
  state->set("memo", rt::Value("m"));
  ConsoleUtil::registerObject("state", rt::Value(state));

  struct Case {
    const char* command;
    const char* shown;  // the start of the line shown for it
  };
  const Case cases[] = {
      {"state.members.length", "> 3"},
      {"var n = 5", "> null"},
      {"n + 1", "> 6"},
  };
  // The order of the cases matters: the second declares n, which the third reads and the last run
  // of this test reads again. A declaration has no result of its own and shows as null.
  for (const Case& k : cases) EXPECT_EQ(ConsoleWindow::run(k.command), k.shown) << k.command;
  // Errors in words, not as the interpreter's raw values.
  const Case errors[] = {
      {"nosuch", "Unknown variable: nosuch"},
      {"1 +", "Unexpected <eof>"},
      {"\"open", "Unterminated string"},
      {"(null).x", "Tried to access a null variable x"},
      {"throw 'plain'", "plain"},
  };
  // Errors come back as the returned text, so run does not throw for them, unlike
  // ConsoleUtil::runCommand. They also lack the "> " that marks a result.
  for (const Case& k : errors) EXPECT_EQ(ConsoleWindow::run(k.command), k.shown) << k.command;
  std::string overflow = ConsoleWindow::run("function f() { return f(); } f()");
  // Just the key words are searched for, so the rest of the message may vary.
  EXPECT_NE(overflow.find("Stack overflow"), std::string::npos) << overflow;
  EXPECT_EQ(ConsoleWindow::run("n"), "> 5");  // still running

  auto window = rt::make<ConsoleWindow>();
  window->setCommand("n * 2");
  // Submitting keeps the command as one line and its result as the next, then empties the input.
  window->submit();
  EXPECT_EQ(window->lines, (Names{"n * 2", "> 10"}));
  EXPECT_EQ(window->command, "");
}

TEST_F(Console, CompletionAfterADotListsFieldsElseNames) {
  auto state = rt::make<rt::Record>();
  state->set("members", rt::Value(1));
  state->set("memberAtLongName", rt::Value(2));
  state->set("zoom", rt::Value(3));
  ConsoleUtil::registerObject("state", rt::Value(state));
  std::string word;
  // The part before the last dot is evaluated and word receives the unfinished rest. The text
  // before "state" is not taken as part of the path. Fields that do not match, such as zoom, are
  // returned too, since narrowing is left to the completion list.
  EXPECT_EQ(ConsoleWindow::candidates("1 + state.me", word), (Names{"memberAtLongName", "members", "zoom"}));
  EXPECT_EQ(word, "me");
  // Without a dot the whole text is the word, and the candidates are the interpreter's global
  // names.
  Names globals = ConsoleWindow::candidates("sta", word);
  EXPECT_EQ(word, "sta");
  EXPECT_NE(std::find(globals.begin(), globals.end(), "state"), globals.end());
  EXPECT_TRUE(ConsoleWindow::candidates("nothing.here.x", word).empty());  // an unknown head offers nothing

  auto window = rt::make<ConsoleWindow>();
  window->setCommand("state.mem");
  window->complete();
  ASSERT_TRUE(window->completionList->visible);
  ASSERT_GT(window->completionList->items->size(), 0u);
  // Both long names start with "mem", and the shorter one ranks first although it comes second in
  // the sorted candidates.
  EXPECT_EQ(window->completionList->items->get(0).asString(), "members");
  // Enter accepts the selected name. It replaces the unfinished word alone, so "state." stays in
  // front of it.
  window->completionList->onKeyDown(prism::KeyboardEvent("keyDown", true, false, 0, 13));
  EXPECT_EQ(window->command, "state.members");
  EXPECT_FALSE(window->completionList->visible);
}
