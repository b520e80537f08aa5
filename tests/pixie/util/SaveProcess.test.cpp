// Saves across processes: a later run reads what an earlier one flushed, and a
// process killed in the middle of a flush leaves the old save or the new one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "SaveFixture.h"
#include "runtime/Reflect.h"

using namespace pixie;
using namespace savetest;
using rt::Value;

namespace {

// Runs one disabled test of this program in a new process and returns its exit status.
int runChild(const char* test, const std::string& arg) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("PX_SAVE_CHILD_ARG", arg.c_str(), 1);
    std::string filter = std::string("--gtest_filter=SaveChild.DISABLED_") + test;
    execl("/proc/self/exe", "child", filter.c_str(), "--gtest_also_run_disabled_tests", "--gtest_brief=1",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* childArg() {
  const char* a = std::getenv("PX_SAVE_CHILD_ARG");
  return a ? a : "";
}

// Large enough that writing the file takes a good share of each flush, so
// kills land inside the write.
constexpr size_t BLOB = 4 << 20;

void fillGeneration(PxSave& s, int gen) {
  s.data->set("gen", Value(gen));
  s.data->set("blob", Value(std::string(BLOB, char('a' + gen % 26))));
}

}  // namespace

// Entry points of the child processes, run only through runChild.
class SaveChild : public SaveTest {};

TEST_F(SaveChild, DISABLED_ReadBack) {
  PxSave s;
  ASSERT_TRUE(s.bind(childArg()));
  EXPECT_EQ(s.data->get("int").asInt(), -7);
  EXPECT_TRUE(s.data->get("float").isFloat());
  EXPECT_EQ(s.data->get("float").asFloat(), 0.5);
  EXPECT_EQ(s.data->get("text").toString(), "a b");
  EXPECT_EQ(s.data->get("yes").asBool(), true);
  EXPECT_TRUE(s.data->has("nothing"));
  EXPECT_TRUE(s.data->get("nothing").isNull());
}

TEST_F(SaveTest, AnotherProcessReadsWhatWasFlushed) {
  std::string name = unique("crossrun");
  PxSave s;
  ASSERT_TRUE(s.bind(name));
  s.data->set("int", Value(-7));
  s.data->set("float", Value(0.5));
  s.data->set("text", Value("a b"));
  s.data->set("yes", Value(true));
  s.data->set("nothing", Value());
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(runChild("ReadBack", name), 0);
}

TEST_F(SaveTest, KillDuringFlushLeavesAWholeSave) {
  std::string name = unique("killed");
  std::string file = PxSharedObject::getPath("", name);
  std::mt19937 rng(12345);
  int sawFile = 0;
  for (int round = 0; round < 30; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      PxSave s;
      if (!s.bind(name)) _exit(2);
      for (int gen = 1;; ++gen) {
        fillGeneration(s, gen);
        s.flush();
      }
    }
    usleep(std::uniform_int_distribution<int>(5000, 80000)(rng));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!fs::exists(file)) continue;
    ++sawFile;
    Value v = PxSharedObject::codec.read(readFile(file));  // throws on a half-written file
    ASSERT_TRUE(v.isRecord());
    int gen = v.get("gen").toInt();
    ASSERT_EQ(v.get("blob").toString(), std::string(BLOB, char('a' + gen % 26))) << "round " << round;
  }
  EXPECT_GT(sawFile, 0);
}
