// Async: the worker thread of the application layer.
//
// `run(work, done)` runs `work` on the worker thread and then `done` on the
// main thread, from `poll()`, which the current Application calls every
// frame (tests and tools call it themselves). `work` must not touch
// reference-counted values: hand plain data from it to `done` through a
// shared struct. Jobs run one at a time in the order they were given.
#pragma once

#include <cstddef>
#include <functional>

namespace keel {

class PX_KEEL_API Async {
 public:
  static void run(std::function<void()> work, std::function<void()> done);
  // The same on a thread of its own, for work that waits on the user (a
  // file dialog) and must not hold up the loads queued behind it.
  static void runAlone(std::function<void()> work, std::function<void()> done);
  // Runs the completions of finished jobs; returns how many ran.
  static size_t poll();
  // Waits until every job given so far has finished its work (at most
  // timeoutMs), then polls. False on timeout.
  static bool waitIdle(int timeoutMs = 10000);
  static size_t pending();
  // A callback that runs at every poll (once per frame), on the main thread.
  static void addPoller(std::function<void()> fn);
  // Makes sure the current Application polls every frame (cheap to repeat).
  static void hook();
};

}  // namespace keel
