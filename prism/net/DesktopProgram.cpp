/*
 * Finds helper programs on PATH and spawns them with posix_spawn, passing on this process's
 * environment. `run` blocks: it reads the child's output to the end, then waits for it, and keeps
 * its pid in a mutex-guarded set meanwhile so that an exit handler can terminate it. `launch`
 * returns at once, leaves the reaping to a detached thread and does not enter the pid in the set,
 * so its programs may outlive this one.
 */
#include "prism/net/DesktopProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace prism {

namespace {

// The pointers refer to the strings in `argv`, which must stay alive and unchanged until the
// spawn; the closing null ends the list.
std::vector<char*> argvOf(const std::vector<std::string>& argv) {
  std::vector<char*> a;
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  return a;
}

// The helpers `run` waits on now. When the program ends they end too: a file
// dialog left on the screen after the game has gone would save nothing.
std::mutex gRunningMutex;
std::set<pid_t> gRunning;

void endRunning() {
  std::lock_guard<std::mutex> lock(gRunningMutex);
  for (pid_t pid : gRunning) kill(pid, SIGTERM);
}

}  // namespace

std::string DesktopProgram::find(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    // Empty PATH entries, as in "/usr/bin::/bin", are skipped rather than read as the current
    // directory.
    if (!dir.empty()) {
      std::string full = dir + "/" + name;
      struct stat st;
      // The regular-file test matters because a directory can also pass the X_OK check.
      if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) return full;
    }
    start = end + 1;
  }
  return {};
}

int DesktopProgram::run(const std::vector<std::string>& argv, std::string* out) {
  if (argv.empty()) return -1;
  int fds[2] = {-1, -1};
  if (out && pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The copy on descriptor 1 stays open across exec, while both original pipe ends close there
  // through O_CLOEXEC.
  if (out) posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  std::vector<char*> a = argvOf(argv);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // While this end stays open in the parent, the read loop below would never see end of file.
  if (out) close(fds[1]);
  if (rc != 0) {
    if (out) close(fds[0]);
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(gRunningMutex);
    static const bool hooked = std::atexit(endRunning) == 0;
    (void)hooked;
    gRunning.insert(pid);
  }
  // Draining comes before waiting, as a child blocked on a full pipe would never exit.
  if (out) {
    char buf[4096];
    for (;;) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n > 0) out->append(buf, size_t(n));
      else if (n < 0 && errno == EINTR) continue;
      else break;
    }
    close(fds[0]);
  }
  // Ended, but not yet reaped: its number is not free for another process
  // until it is off the list.
  siginfo_t info{};
  while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> lock(gRunningMutex);
    gRunning.erase(pid);
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool DesktopProgram::launch(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::string full = find(argv[0]);
  if (full.empty()) return false;
  std::vector<std::string> args = argv;
  // posix_spawn does not search PATH, so it needs the full path.
  args[0] = full;
  std::vector<char*> a = argvOf(args);
  pid_t pid = 0;
  if (posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) return false;
  // Reaped in the background so that no zombie is left behind.
  std::thread([pid] {
    int st;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace prism
