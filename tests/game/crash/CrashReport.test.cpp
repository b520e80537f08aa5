// The crash report: its text and file name, and real crashes of child
// processes (an escaped error, a fault, an error on another thread) whose
// report files the parent reads back.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Exception.h"
#include "source/Main.h"

namespace fs = std::filesystem;
using game::Main;

namespace {

struct ScopedTZ {
  explicit ScopedTZ(const char* tz) {
    const char* old = std::getenv("TZ");
    had = old != nullptr;
    if (had) saved = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTZ() {
    if (had) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  bool had = false;
  std::string saved;
};

// A fresh folder for the child to crash in; the report lands in its "crash/".
struct Crash : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("gt-crash-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The one report the child wrote, with its file name.
  std::string report(std::string* name = nullptr) {
    std::vector<fs::path> files;
    if (fs::exists(dir / "crash"))
      for (auto& e : fs::directory_iterator(dir / "crash")) files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return {};
    if (name) *name = files[0].filename().string();
    std::ifstream in(files[0], std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The file name must be one of the names for the seconds around the crash.
  void expectNameNear(const std::string& name, std::time_t from, std::time_t to) {
    bool found = false;
    for (std::time_t t = from; t <= to; ++t) found |= "./crash/" + name == Main::crashFilePath(t);
    EXPECT_TRUE(found) << name;
  }
};

[[noreturn]] void crashWith(const char* dir, void (*fault)()) {
  fs::current_path(dir);
  Main::registerCrashHandler();
  fault();
  std::_Exit(3);  // not reached when the handler works
}

}  // namespace

TEST(CrashReportText, SourcePositionsThenTheError) {
  struct Case {
    std::vector<std::string> stack;
    std::string error, want;
    std::vector<std::string> console;
  } cases[] = {
      {{}, "boom", "\nUncaught Error: boom", {}},
      {{"scripts/hud.lua:12", "PlayState.update", "source/states/PlayState.cpp:480:7"},
       "Null Object Reference",
       "scripts/hud.lua (line 12)\nsource/states/PlayState.cpp (line 480)\n\nUncaught Error: Null Object Reference",
       {"PlayState.update"}},
      {{"C:/mods/a.lua:3", "no-line:", ":9", "x:y"}, "e", "C:/mods/a.lua (line 3)\n\nUncaught Error: e",
       {"no-line:", ":9", "x:y"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> console;
    EXPECT_EQ(Main::crashReport(c.stack, c.error, &console), c.want);
    EXPECT_EQ(console, c.console);
  }
}

TEST(CrashReportText, FileNameIsTheLocalTimeWithoutSpacesOrColons) {
  struct Case {
    const char* tz;
    std::time_t when;
    const char* want;
  } cases[] = {
      {"UTC", 1742911387, "./crash/GLMX_2025-03-25_14'03'07.txt"},
      {"UTC", 946684799, "./crash/GLMX_1999-12-31_23'59'59.txt"},
      {"UTC", 1709197501, "./crash/GLMX_2024-02-29_09'05'01.txt"},
      {"UTC-05:30", 1742911387, "./crash/GLMX_2025-03-25_19'33'07.txt"},
      {"UTC+10", 946684799, "./crash/GLMX_1999-12-31_13'59'59.txt"},
  };
  for (const Case& c : cases) {
    ScopedTZ tz(c.tz);
    EXPECT_EQ(Main::crashFilePath(c.when), c.want) << c.tz;
    // The signal handler's own formatting gives the same name.
    Main::cacheLocalOffset();
    EXPECT_EQ(Main::signalCrashFilePath(c.when), c.want) << c.tz;
  }
}

TEST(CrashReportText, ErrorsBeforeTheHandlerIsRegisteredAreLeftToTheEntry) {
  ASSERT_FALSE(Main::crashHandlerRegistered);
  Main::handleUncaught(rt::Exception("early"));  // returns: the entry's catch-all shows it
  SUCCEED();
}

TEST_F(Crash, AnEscapedErrorWritesItsStackAndExitsWithOne) {
  const std::time_t before = std::time(nullptr);
  EXPECT_EXIT(crashWith(dir.c_str(),
                        [] {
                          try {
                            rt::Exception e("Invalid cast: a stage on a screen without stages");
                            e.pushFrame("stages/lantern.lua:41");
                            e.pushFrame("BaseStage.new");
                            throw e;
                          } catch (const std::exception& e) {
                            Main::handleUncaught(e);
                          }
                        }),
              ::testing::ExitedWithCode(1), "Crash dump saved in crash/GLMX_");
  std::string name;
  EXPECT_EQ(report(&name),
            "stages/lantern.lua (line 41)\n\nUncaught Error: Invalid cast: a stage on a screen without stages\n");
  expectNameNear(name, before, std::time(nullptr));
}

TEST_F(Crash, AReportThatCannotBeWrittenIsNotCalledSaved) {
  std::ofstream(dir / "crash") << "a file where the folder goes";
  // The output ends with the report: no line after it says it was saved.
  EXPECT_EXIT(crashWith(dir.c_str(), [] { Main::handleUncaught(rt::Exception("disk full")); }),
              ::testing::ExitedWithCode(1), "could not be written(.|\n)*Uncaught Error: disk full\n$");
  EXPECT_EXIT(crashWith(dir.c_str(), [] { std::abort(); }), ::testing::ExitedWithCode(1),
              "SIGABRT: aborted\nThe crash report could not be written: crash/GLMX_[^\n]*\n$");
}

TEST_F(Crash, AFaultWritesTheReportFromTheSignalHandler) {
  const std::time_t before = std::time(nullptr);
  EXPECT_EXIT(crashWith(dir.c_str(),
                        [] {
                          // An unmapped page, not null: a real fault rather than one the checks catch first.
                          volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t(16));
                          *nowhere = 1;
                        }),
              ::testing::ExitedWithCode(1), "Uncaught Error: SIGSEGV");
  std::string name;
  EXPECT_EQ(report(&name), "\nUncaught Error: SIGSEGV: invalid memory access\n");
  expectNameNear(name, before, std::time(nullptr));
}

// A fault in the same second as an earlier crash replaces its report, as an
// escaped error's does; the report was lost, and the player told so. The file
// is written under a name of its own first: none is left beside the reports.
TEST_F(Crash, AFaultReplacesAReportOfTheSameSecond) {
  const std::time_t from = std::time(nullptr);
  std::vector<std::string> earlier;
  fs::create_directories(dir / "crash");
  for (std::time_t t = from; t <= from + 120; ++t) {
    earlier.push_back(fs::path(Main::crashFilePath(t)).filename().string());
    std::ofstream(dir / "crash" / earlier.back()) << "an earlier crash\n";
  }
  EXPECT_EXIT(crashWith(dir.c_str(), [] { std::abort(); }), ::testing::ExitedWithCode(1), "Crash dump saved in");
  int replaced = 0;
  for (auto& e : fs::directory_iterator(dir / "crash")) {
    const std::string name = e.path().filename().string();
    EXPECT_NE(std::find(earlier.begin(), earlier.end(), name), earlier.end()) << name;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (ss.str() == "\nUncaught Error: SIGABRT: aborted\n") ++replaced;
    else EXPECT_EQ(ss.str(), "an earlier crash\n") << name;
  }
  EXPECT_EQ(replaced, 1);
}

TEST_F(Crash, AnAbortIsReportedToo) {
  EXPECT_EXIT(crashWith(dir.c_str(), [] { std::abort(); }), ::testing::ExitedWithCode(1), "SIGABRT");
  EXPECT_EQ(report(), "\nUncaught Error: SIGABRT: aborted\n");
}

TEST_F(Crash, AnErrorEscapingAnotherThreadIsReported) {
  EXPECT_EXIT(crashWith(dir.c_str(),
                        [] {
                          std::thread([] { throw rt::Exception("worker gave up"); }).join();
                        }),
              ::testing::ExitedWithCode(1), "Crash dump saved in");
  EXPECT_EQ(report(), "\nUncaught Error: worker gave up\n");
}
