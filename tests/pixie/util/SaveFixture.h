// A private save folder per test program, set before the store first computes it.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/Record.h"

namespace savetest {

namespace fs = std::filesystem;

// The storage folder lies in a temporary XDG data folder; children started by
// a test inherit it through the environment.
// The process that made the folder removes it when it ends; children share it.
struct DataHome {
  std::string dir;
  pid_t owner = 0;
  DataHome() {
    if (const char* set = std::getenv("PX_TEST_SAVE_HOME")) {
      dir = set;
    } else {
      std::string tmpl = (fs::temp_directory_path() / "pxsave-XXXXXX").string();
      dir = mkdtemp(tmpl.data());
      owner = getpid();
      setenv("PX_TEST_SAVE_HOME", dir.c_str(), 1);
    }
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  ~DataHome() {
    std::error_code ec;
    if (owner == getpid()) fs::remove_all(dir, ec);
  }
};

inline const std::string& dataHome() {
  static DataHome home;
  return home.dir;
}

// Runs the tests a gtest filter names in a new process of this program, with
// `arg` in the environment variable `argVariable`; its exit status (0 when they passed).
inline int runInChild(const std::string& filter, const char* argVariable, const std::string& arg) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv(argVariable, arg.c_str(), 1);
    std::string option = "--gtest_filter=" + filter;
    execl("/proc/self/exe", "child", option.c_str(), "--gtest_also_run_disabled_tests", "--gtest_brief=1",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override { dataHome(); }
  static std::string root() { return pixie::PxSharedObject::saveRoot(); }
  // A name of its own for every test, so the run-long store never mixes them.
  static std::string unique(const std::string& base) {
    static int n = 0;
    return base + std::to_string(++n) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
};

}  // namespace savetest
