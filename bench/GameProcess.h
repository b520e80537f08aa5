// A program started for a bench as a new process (fork and exec, so that its
// dynamic loading counts) on the bench's display: its standard output is read
// line by line, its resident size read from /proc, keys sent to its window
// with xdotool. Every wait is bounded; the process is ended with the object.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace benchproc {

using Clock = std::chrono::steady_clock;

inline void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000))); }

// The value after "name=" in a line, as a number; -1 when it is not there.
inline double field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + name.size() + 2);
}

class GameProcess {
 public:
  // Starts `binary` with `args` in `workDir`, the variables `env` set over
  // the bench's own.
  GameProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& workDir,
              const std::vector<std::pair<std::string, std::string>>& env) {
    int fds[2];
    if (pipe(fds) != 0) return;
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      dup2(fds[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(binary.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) pause(0.1);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  bool started() const { return pid_ > 0 && out_ >= 0; }
  pid_t pid() const { return pid_; }
  Clock::time_point startedAt() const { return started_; }

  // The next output line that contains `text`, waiting at most `seconds`;
  // empty when none came. Lines before it are read and passed over.
  std::string waitForLine(const std::string& text, double seconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    for (;;) {
      for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        lastLine_ = line;
        if (line.find(text) != std::string::npos) return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return {};
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, int(left)) <= 0) return {};
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return {};
      buffer_.append(buf, size_t(n));
    }
  }
  const std::string& lastLine() const { return lastLine_; }

  // The resident size in bytes, 0 once the process is gone.
  double residentBytes() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/statm");
    unsigned long long size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
  }

  // The peak resident size so far in bytes (the kernel's high-water mark), 0 once the process is gone.
  double peakResidentBytes() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
    return 0;
  }

  // A key held for a tenth of a second, given to this process's own window
  // (focused again first: a window that came and went may have taken it).
  // The window is found by the process id it carries, not by its title: two
  // games at once have the same title, and the first window of that name
  // may be the other one's.
  void key(const std::string& name) const {
    focus();
    xdo("keydown " + name);
    pause(0.1);
    xdo("keyup " + name);
    pause(0.15);
  }
  void focus() const { xdo("search --pid " + std::to_string(pid_) + " windowfocus %1"); }

 private:
  static void xdo(const std::string& args) {
    const std::string cmd = "timeout 10 xdotool " + args + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
  }
  pid_t pid_ = -1;
  int out_ = -1;
  Clock::time_point started_;
  std::string buffer_, lastLine_;
};

}  // namespace benchproc
