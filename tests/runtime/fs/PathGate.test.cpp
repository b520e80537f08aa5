// The gate of the by-name loaders: what it hands back with and without a
// check installed, a refusal while a script runs with nothing to judge, the
// script's file seen through nested runs, the read that notices a file
// swapped for a link after its check, and the watch over opened files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/fs/File.h"
#include "runtime/fs/PathGate.h"

namespace {

namespace fs = std::filesystem;
using rt::PathGate;

class PathGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("px_gate_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    dir = fs::canonical(dir);
  }
  void TearDown() override {
    PathGate::check = nullptr;
    PathGate::watch = nullptr;
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(PathGateTest, WithoutACheckPathsPassUnlessAScriptRuns) {
  std::optional<rt::GatedPath> g = PathGate::pass("some/file.txt");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->path(), "some/file.txt");
  const std::string origin = "mods/m/s.lua";
  PathGate::Script running(origin);
  EXPECT_FALSE(PathGate::pass("some/file.txt"));
  EXPECT_NE(PathGate::refusal("some/file.txt").find("no file check"), std::string::npos);
}

TEST_F(PathGateTest, TheScriptsFileThroughNestedRuns) {
  const std::string outer = "mods/a/x.lua", text, inner = "mods/b/y.tide";
  EXPECT_FALSE(PathGate::scriptRunning());
  {
    PathGate::Script a(outer);
    EXPECT_EQ(PathGate::scriptOrigin(), outer);
    {
      PathGate::Script fromText(text);  // a script made from text keeps the one around it
      EXPECT_EQ(PathGate::scriptOrigin(), outer);
      PathGate::Script b(inner);
      EXPECT_EQ(PathGate::scriptOrigin(), inner);
    }
    EXPECT_EQ(PathGate::scriptOrigin(), outer);
  }
  EXPECT_FALSE(PathGate::scriptRunning());
  EXPECT_EQ(PathGate::scriptOrigin(), "");
}

TEST_F(PathGateTest, TheReadNoticesAFileSwappedAfterItsCheck) {
  static fs::path resolved;
  rt::File::saveContent((dir / "good.txt").string(), "good");
  rt::File::saveContent((dir / "secret.txt").string(), "secret");
  resolved = dir / "good.txt";
  PathGate::check = [](std::string_view, PathGate::Access) {
    return PathGate::Decision{{}, resolved.string(), true};
  };
  std::optional<rt::GatedPath> g = PathGate::pass("good.txt");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->given(), "good.txt");
  EXPECT_EQ(g->read().value_or(""), "good");
  // Replaced by a link after the check: the file opened is not the one judged.
  fs::remove(dir / "good.txt");
  fs::create_symlink(dir / "secret.txt", dir / "good.txt");
  EXPECT_FALSE(g->read());
  fs::remove(dir / "good.txt");
  EXPECT_FALSE(g->read());
  // A refusal of the check.
  PathGate::check = [](std::string_view, PathGate::Access) { return PathGate::Decision{"access denied: no", {}, false}; };
  EXPECT_FALSE(PathGate::pass("good.txt"));
  EXPECT_THROW(PathGate::require("good.txt"), std::exception);
}

TEST_F(PathGateTest, TheWatchSeesOpenedFiles) {
  static std::vector<std::string> seen;
  seen.clear();
  PathGate::watch = [](std::string_view p, PathGate::Access a) {
    seen.push_back(std::string(a == PathGate::Access::Write ? "w " : "r ") + std::string(p));
  };
  const std::string file = (dir / "w.txt").string();
  rt::File::saveContent(file, "x");
  rt::File::getContent(file);
  EXPECT_EQ(seen, (std::vector<std::string>{"w " + file, "r " + file}));
}

}  // namespace
