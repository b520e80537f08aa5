// Real key events for the window-driven tests: one xdotool process for the
// whole run, fed commands on its standard input (each line is sent as soon
// as it is written, with no process to start per key), and a wait until a
// key-down has reached the window's event queue, so that the frame that
// follows reads it at once: on a loaded machine the key tool's event may
// come in well after it was written.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "support/Patience.h"

namespace pxtest {

class KeyPipe {
 public:
  KeyPipe() : pipe_(popen("xdotool - >/dev/null 2>&1", "w")) {}
  ~KeyPipe() {
    if (pipe_) pclose(pipe_);
  }
  KeyPipe(const KeyPipe&) = delete;
  KeyPipe& operator=(const KeyPipe&) = delete;
  explicit operator bool() const { return pipe_ != nullptr; }
  void send(const std::string& line) {
    if (!pipe_) return;
    std::fputs((line + "\n").c_str(), pipe_);
    std::fflush(pipe_);
  }

 private:
  FILE* pipe_;
};

// Waits (the test's patience at most) until an event of the type (SDL_KEYDOWN,
// SDL_KEYUP, SDL_MOUSEBUTTONUP...) is in the window's queue; true when one is.
inline bool awaitEvent(uint32_t type) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(int(kPatience));
  while (std::chrono::steady_clock::now() < giveUp) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) > 0) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

inline void awaitKeyDown() { awaitEvent(SDL_KEYDOWN); }

}  // namespace pxtest
