// The gate of the by-name loaders: what it hands back with and without a
// check installed, a refusal while a script runs with nothing to judge, the
// script's origin seen through nested runs and carried by a function made
// while it runs, the file layer's refusal of a script's write, the read of
// the file opened when it was judged (beneath its folder, whatever is
// swapped in later), and the watch over opened files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/fs/File.h"
#include "runtime/fs/Folder.h"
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
  // A write is placed where its path says; a read opens the file now.
  std::optional<rt::GatedPath> g = PathGate::pass("some/file.txt", PathGate::Access::Write);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->path(), "some/file.txt");
  EXPECT_EQ(g->fd(), -1);
  std::string why;
  EXPECT_FALSE(PathGate::pass("some/file.txt", PathGate::Access::Read, &why));
  EXPECT_EQ(why, "some/file.txt: file not found");
  rt::File::saveContent((dir / "file.txt").string(), "here");
  g = PathGate::pass((dir / "file.txt").string());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->path(), (dir / "file.txt").string());
  EXPECT_EQ(g->read().value_or(""), "here");
  PathGate::Script running(PathGate::originOf("mods/m/s.lua"));
  EXPECT_FALSE(PathGate::pass("some/file.txt"));
  EXPECT_NE(PathGate::refusal("some/file.txt").find("no file check"), std::string::npos);
}

TEST_F(PathGateTest, TheScriptsOriginThroughNestedRuns) {
  const PathGate::Origin outer = PathGate::originOf("mods/a/x.lua"), inner = PathGate::originOf("mods/b/y.tide");
  EXPECT_EQ(PathGate::originOf(std::string("mods/a/") + "x.lua"), outer) << "one copy a file";
  EXPECT_FALSE(PathGate::scriptRunning());
  EXPECT_EQ(PathGate::current(), nullptr);
  {
    PathGate::Script a(outer);
    EXPECT_EQ(PathGate::scriptOrigin(), "mods/a/x.lua");
    {
      PathGate::Script fromText(nullptr);  // a script made from text keeps the one around it
      EXPECT_EQ(PathGate::current(), outer);
      PathGate::Script b(inner);
      EXPECT_EQ(PathGate::scriptOrigin(), "mods/b/y.tide");
      PathGate::Script noFile(PathGate::none());  // code of no file keeps none, inside any other
      EXPECT_EQ(PathGate::current(), PathGate::none());
      EXPECT_EQ(PathGate::scriptOrigin(), "");
    }
    EXPECT_EQ(PathGate::current(), outer);
  }
  {
    PathGate::Script fromText(nullptr);  // text with nothing around it has no origin
    EXPECT_TRUE(PathGate::scriptRunning());
    EXPECT_EQ(PathGate::current(), PathGate::none());
  }
  EXPECT_FALSE(PathGate::scriptRunning());
  EXPECT_EQ(PathGate::scriptOrigin(), "");
}

TEST_F(PathGateTest, AFunctionReadWhileAScriptRunsCallsWithItsOrigin) {
  static std::vector<std::string> seen;
  seen.clear();
  PathGate::check = [](std::string_view path, PathGate::Access) {
    seen.push_back(std::string(path) + "@" + PathGate::scriptOrigin());
    return PathGate::Decision{"no", {}, {}};
  };
  rt::Ref<rt::Function> later;
  {
    PathGate::Script running(PathGate::originOf("mods/m/s.tide"));
    later = rt::fn([](rt::Args) { return rt::Value(); });
    EXPECT_EQ(later->origin(), PathGate::originOf("mods/m/s.tide"));
  }
  rt::Ref<rt::Function> program = rt::fn([](rt::Args) { return rt::Value(); });
  EXPECT_EQ(program->origin(), nullptr);
  // The file layer refuses a script's write that the check refuses, whoever asks.
  {
    PathGate::Script running(PathGate::originOf("mods/m/s.tide"));
    EXPECT_THROW(rt::File::saveContent((dir / "w.txt").string(), "x"), rt::Exception);
  }
  EXPECT_FALSE(fs::exists(dir / "w.txt"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (dir / "w.txt").string() + "@mods/m/s.tide");
  rt::File::saveContent((dir / "w.txt").string(), "x");  // the program's own write
  EXPECT_TRUE(fs::exists(dir / "w.txt"));
}

TEST_F(PathGateTest, TheReadIsOfTheFileOpenedWhenItWasJudged) {
  static fs::path folder;
  rt::File::saveContent((dir / "good.txt").string(), "good");
  rt::File::saveContent((dir / "secret.txt").string(), "secret");
  folder = dir;
  PathGate::check = [](std::string_view path, PathGate::Access) {
    return PathGate::Decision{{}, rt::Folder::open(folder.string(), false), std::string(path)};
  };
  std::optional<rt::GatedPath> g = PathGate::pass("good.txt");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->given(), "good.txt");
  EXPECT_EQ(g->path(), (dir / "good.txt").string());
  EXPECT_EQ(g->read().value_or(""), "good");
  // Replaced by a link after the check: what is read is still the file judged.
  fs::remove(dir / "good.txt");
  fs::create_symlink(dir / "secret.txt", dir / "good.txt");
  EXPECT_EQ(g->read().value_or(""), "good");
  // A link beneath the folder that leads out is refused by the open itself,
  // and so are a ".." above it and an absolute path.
  fs::create_directories(dir / "inner");
  folder = dir / "inner";
  fs::create_symlink(dir / "secret.txt", dir / "inner/out.txt");
  for (const char* path : {"out.txt", "../secret.txt"}) {
    std::string why;
    EXPECT_FALSE(PathGate::pass(path, PathGate::Access::Read, &why)) << path;
    EXPECT_EQ(why, std::string(path) + ": leads out of its folder through a link");
    EXPECT_FALSE(PathGate::allows(path)) << path;
  }
  EXPECT_TRUE(PathGate::allows("missing.txt"));  // the loader answers for a missing file
  // A refusal of the check.
  PathGate::check = [](std::string_view, PathGate::Access) { return PathGate::Decision{"access denied: no", {}, {}}; };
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
