// A private X server for one test program (Xvfb picks a free display), so
// that real pointer and key events sent with xdotool reach only this
// program's window: no other window takes the focus or moves the pointer,
// and no other test program's clients come and go on it. The server stops
// when the program ends, however it ends (its parent-death signal).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "prism/Lib.h"
#include "prism/display/Stage.h"

namespace pxtest {

class PrivateDisplay {
 public:
  // The display name (":N"), or empty when no server could be started
  // (Xvfb or xdotool missing, or a server that never came up: then the
  // calling test fails, as a missing display is no reason to skip).
  static const std::string& name() {
    static PrivateDisplay server;
    if (!server.failure_.empty()) ADD_FAILURE() << server.failure_;
    return server.name_;
  }
  // Not ended here: the window layer of a program that opened a window on
  // it still closes its connection after the statics are gone, and a server
  // ended first breaks that connection (Xlib then ends the program with an
  // error). The server gets its end signal when this program has ended.
  ~PrivateDisplay() = default;

 private:
  PrivateDisplay() {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    // No key repeat: a held key must not send more presses while a test waits.
    // No reset: by default the server resets whenever its last client
    // leaves, and a connection that comes in meanwhile is dropped. A test's
    // short-lived xdotool calls are often the only client while the game
    // starts, and the game's window then finds no display.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                          "-ardelay", "100000", "-noreset", nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      // Nor the test's output: the runner reads that until every writer has gone.
      int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        dup2(quiet, 1);
        dup2(quiet, 2);
      }
      execvp("Xvfb", const_cast<char**>(argv));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return;
    }
    // The server writes its display number once it accepts connections; on
    // a loaded machine its start can take long. The pipe ends when it fails.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 300000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
    else failure_ = "Xvfb gave no display";
  }
  pid_t pid_ = -1;
  std::string name_, failure_;
};

// Points this program's windows (and the xdotool and ffmpeg it runs) at the
// private display, in software GL; false when there is none.
inline bool usePrivateDisplay() {
  const std::string& display = PrivateDisplay::name();
  if (display.empty()) return false;
  setenv("DISPLAY", display.c_str(), 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  return true;
}

// Opens the program's window at (0, 0) on the private display, in software
// GL. Null, with the reason in `whyNot`, when there is no server or window;
// otherwise `windowId` holds the X window id that xdotool takes.
inline prism::Stage* openPrivateWindow(const char* title, int32_t width, int32_t height, bool resizable,
                                       std::string& windowId, std::string& whyNot) {
  if (!usePrivateDisplay()) {
    whyNot = "needs Xvfb and xdotool";
    return nullptr;
  }
  const std::string& display = PrivateDisplay::name();
  keel::WindowAttributes a;
  a.title = title;
  a.width = width;
  a.height = height;
  a.x = 0;
  a.y = 0;
  a.resizable = resizable;
  prism::Stage* stage = prism::Lib::init(a);
  keel::Window* w = stage ? stage->window() : nullptr;
  if (!w || w->nativeHandle() == 0) {
    whyNot = "no window on " + display;
    return nullptr;
  }
  windowId = std::to_string(w->nativeHandle());
  return stage;
}

// Runs xdotool with the arguments, its output discarded; true when it succeeded.
inline bool xdo(const std::string& args) {
  std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace pxtest
