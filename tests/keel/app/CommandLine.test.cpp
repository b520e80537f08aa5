// The window attributes a player sets on the command line: what each form
// changes, and the arguments that change nothing and say why.
#include <gtest/gtest.h>

#include "keel/CommandLine.h"
#include "keel/System.h"

namespace {

// Each parse writes into the record it is given, so every case needs a fresh one. "renderer" and
// "debug" are left out on purpose of the checks below: if they are still null, the parser did not
// write them.
rt::Ref<rt::Record> defaults() {
  auto a = rt::make<rt::Record>();
  a->set("width", rt::Value(1280));
  a->set("height", rt::Value(720));
  a->set("fullscreen", rt::Value(false));
  return a;
}

TEST(CommandLine, WindowSizeAndFullScreen) {
  struct Case {
    std::vector<std::string> args;
    // Accepted sizes run from 1 to 16384, both ends included; 0 and 16385 are the nearest refused
    // values. A number too long for any integer type is refused too, not wrapped round.
    int32_t width, height;
    bool fullscreen;
    // One message for each refused argument: "--size=3", "-f" and "song" make three. "--width"
    // followed by "--fullscreen" makes one and the window stays windowed, because the flag is used
    // up as the width's value.
    size_t messages;
  } cases[] = {
      {{}, 1280, 720, false, 0},
      {{"--width=1600", "--height=900"}, 1600, 900, false, 0},
      {{"--width", "800", "--height", "600"}, 800, 600, false, 0},
      {{"--fullscreen"}, 1280, 720, true, 0},
      {{"--fullscreen", "--windowed"}, 1280, 720, false, 0},
      {{"--width=16384", "--height=1"}, 16384, 1, false, 0},
      // Each refused argument leaves its attribute as it was.
      {{"--width=0"}, 1280, 720, false, 1},
      {{"--width=16385"}, 1280, 720, false, 1},
      {{"--width=-5"}, 1280, 720, false, 1},
      {{"--height=12abc"}, 1280, 720, false, 1},
      {{"--height="}, 1280, 720, false, 1},
      {{"--width=99999999999999999999"}, 1280, 720, false, 1},
      {{"--height"}, 1280, 720, false, 1},
      {{"--size=3", "-f", "song"}, 1280, 720, false, 3},
      {{"--width", "--fullscreen"}, 1280, 720, false, 1},
  };
  for (const Case& c : cases) {
    std::string label;
    // The arguments joined together name the failing row, since all rows share the same checks.
    for (const std::string& a : c.args) label += a + " ";
    auto a = defaults();
    std::vector<std::string> messages = keel::CommandLine::parseWindowAttributes(*a, c.args);
    EXPECT_EQ(a->get("width").toInt(), c.width) << label;
    EXPECT_EQ(a->get("height").toInt(), c.height) << label;
    EXPECT_EQ(a->get("fullscreen").toBool(), c.fullscreen) << label;
    EXPECT_EQ(messages.size(), c.messages) << label;
  }
  auto a = defaults();
  // Messages come in the order of the arguments: the first quotes the bad value, the second names
  // the unknown option.
  std::vector<std::string> why = keel::CommandLine::parseWindowAttributes(*a, {"--width=wide", "--colour"});
  ASSERT_EQ(why.size(), 2u);
  EXPECT_NE(why[0].find("\"wide\""), std::string::npos) << why[0];
  EXPECT_NE(why[1].find("--colour"), std::string::npos) << why[1];
}

TEST(CommandLine, BlitAsksForTheRendererWithoutGL) {
  auto a = defaults();
  EXPECT_TRUE(keel::CommandLine::parseWindowAttributes(*a, {"--width=900", "--blit"}).empty());
  EXPECT_EQ(a->get("renderer").toString(), "blit");
  EXPECT_EQ(a->get("width").toInt(), 900);
  auto b = defaults();
  // A longer word that merely starts with the option must not select the renderer; the message it
  // may cause is not looked at here.
  keel::CommandLine::parseWindowAttributes(*b, {"--blitter"});
  EXPECT_TRUE(b->get("renderer").isNull());
}

TEST(CommandLine, DebugIsAFlagOfItsOwnAndNoWindowAttribute) {
  auto a = defaults();
  // The parser must accept the flag without a message even though it stores nothing for it;
  // debug() looks for it separately.
  EXPECT_TRUE(keel::CommandLine::parseWindowAttributes(*a, {"--width=900", "--debug"}).empty());
  EXPECT_EQ(a->get("width").toInt(), 900);
  EXPECT_TRUE(a->get("debug").isNull());
  EXPECT_TRUE(keel::CommandLine::debug({"--fullscreen", "--debug"}));
  // The match is on a whole argument: a longer word, a missing dash pair or the same text as
  // another option's value does not count.
  for (const std::vector<std::string>& no : std::vector<std::vector<std::string>>{{}, {"--debugger"}, {"debug"}, {"--width=--debug"}})
    EXPECT_FALSE(keel::CommandLine::debug(no)) << (no.empty() ? "" : no[0]);
}

TEST(CommandLine, HelpIsAskedByEitherSpellingAndIsNoWindowAttribute) {
  EXPECT_TRUE(keel::CommandLine::help({"--width=900", "--help"}));
  EXPECT_TRUE(keel::CommandLine::help({"-h"}));
  // "-help" with a single dash is neither of the two spellings.
  for (const std::vector<std::string>& no : std::vector<std::vector<std::string>>{{}, {"--helpme"}, {"help"}, {"-help"}})
    EXPECT_FALSE(keel::CommandLine::help(no)) << (no.empty() ? "" : no[0]);
  auto a = defaults();
  EXPECT_TRUE(keel::CommandLine::parseWindowAttributes(*a, {"--help", "-h"}).empty());
  EXPECT_NE(keel::CommandLine::usage().find("--fullscreen"), std::string::npos);
}

TEST(CommandLine, KeepsTheArgumentsAfterTheProgramName) {
  const char* argv[] = {"/games/gloomtale", "--width=900", "--fullscreen"};
  // The first entry is the program's own path and is dropped, so three entries leave two
  // arguments.
  keel::CommandLine::set(3, argv);
  EXPECT_EQ(keel::CommandLine::arguments(), (std::vector<std::string>{"--width=900", "--fullscreen"}));
  auto a = defaults();
  // With no list passed in, the parser falls back to the arguments kept by set().
  EXPECT_TRUE(keel::CommandLine::parseWindowAttributes(*a).empty());
  EXPECT_EQ(a->get("width").toInt(), 900);
  EXPECT_TRUE(a->get("fullscreen").toBool());
  // The arguments are kept for the whole process, so they are emptied for the tests that follow. A
  // count of 0 must also work with a null array.
  keel::CommandLine::set(0, nullptr);
  EXPECT_TRUE(keel::CommandLine::arguments().empty());
}

TEST(System, TheApplicationDirectoryIsTheExecutablesFolder) {
  const std::string exe = keel::System::executablePath();
  ASSERT_FALSE(exe.empty());
  const std::string dir = keel::System::applicationDirectory();
  EXPECT_EQ(dir.back(), '/');
  // rfind from position 0 can only match at the very start, so this tests for a prefix. The next
  // check finds no further slash, which puts the executable directly in that folder and not in one
  // below it.
  EXPECT_EQ(exe.rfind(dir, 0), 0u) << exe << " is not in " << dir;
  EXPECT_EQ(exe.find('/', dir.size()), std::string::npos);
}

}  // namespace
