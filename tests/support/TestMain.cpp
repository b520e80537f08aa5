// Test entry: the runtime's classes are registered once before any test runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Runtime.h"

// The desktop bus library that the window layer loads keeps a buffer for the
// life of the process; it is not ours to free. (The leak checker reads this
// from the program, so it holds when a test runs without the test command's
// suppression file too.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// This process and every process under it, parents first.
std::vector<pid_t> processTree() {
  std::vector<pid_t> out{getpid()};
  for (size_t i = 0; i < out.size(); ++i) {
    const std::string task = "/proc/" + std::to_string(out[i]) + "/task/" + std::to_string(out[i]) + "/children";
    std::ifstream in(task);
    for (pid_t child; in >> child;) out.push_back(child);
  }
  return out;
}

// A test program that has not ended after PX_TEST_WATCHDOG seconds is stuck:
// every thread's stack of it and of the processes it started goes to the
// error output, so a hang on a machine no one can reach shows where it is,
// and the program ends at once instead of holding its slot until the runner's
// own timeout.
void startWatchdog() {
  const char* setting = std::getenv("PX_TEST_WATCHDOG");
  const int seconds = setting ? std::atoi(setting) : 0;
  if (seconds <= 0) return;
  // The debugger started below is a child of this process; the processes
  // this one starts are not its descendants, so each lets any tracer in.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::fprintf(stderr, "\n== watchdog: the test program has not ended after %d s; the stacks:\n", seconds);
    std::fflush(stderr);
    const std::vector<pid_t> tree = processTree();
    for (pid_t pid : tree) {
      std::fprintf(stderr, "== process %d\n", int(pid));
      std::fflush(stderr);
      const std::string p = std::to_string(pid);
      const pid_t gdb = fork();
      if (gdb == 0) {
        dup2(2, 1);
        execlp("gdb", "gdb", "-nx", "-batch", "-p", p.c_str(), "-ex", "set print frame-arguments none", "-ex",
               "set print entry-values no", "-ex", "thread apply all bt 14",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      if (gdb > 0) waitpid(gdb, nullptr, 0);
    }
    for (size_t i = tree.size(); i-- > 1;) kill(tree[i], SIGKILL);
    std::fprintf(stderr, "== watchdog: ended\n");
    std::fflush(stderr);
    _exit(124);
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  rt::Runtime::init();
  startWatchdog();
  return RUN_ALL_TESTS();
}
