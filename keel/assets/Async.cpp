#include "keel/assets/Async.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "keel/Application.h"

namespace keel {

namespace {

struct Job {
  std::function<void()> work, done;
};

class Worker {
 public:
  void push(Job j) {
    std::lock_guard<std::mutex> l(m_);
    // The thread starts with the first job, and loop() cannot take m_ until this push is finished.
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    todo_.push_back(std::move(j));
    ++outstanding_;
    cv_.notify_all();
  }

  void pushAlone(Job j) {
    {
      // Counted before the thread starts, so waitIdle() cannot see zero while this job is on its
      // way.
      std::lock_guard<std::mutex> l(m_);
      ++outstanding_;
      ++alone_;
    }
    std::thread([this, j = std::move(j)]() mutable {
      if (j.work) j.work();
      std::lock_guard<std::mutex> l(m_);
      done_.push_back(std::move(j));
      --outstanding_;
      --alone_;
      idle_.notify_all();
    }).detach();
  }

  size_t poll() {
    std::deque<Job> ready;
    {
      std::lock_guard<std::mutex> l(m_);
      // Taking the list out lets completions run without the lock, so they may call run(); jobs
      // that finish meanwhile wait for the next poll.
      ready.swap(done_);
    }
    size_t n = 0;
    for (auto& j : ready) {
      if (j.done) j.done();
      ++n;
    }
    return n;
  }

  // Completions may queue more work: wait and poll until nothing is left.
  bool waitIdle(int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      std::unique_lock<std::mutex> l(m_);
      bool ok = idle_.wait_until(l, until, [this] { return outstanding_ == 0; });
      // Read under the same lock as the count, so a job is either still outstanding or found in
      // done_.
      bool more = !done_.empty();
      l.unlock();
      if (!ok) return false;
      if (!more) return true;
      Async::poll();
    }
  }

  size_t pending() {
    std::lock_guard<std::mutex> l(m_);
    return outstanding_ + done_.size();
  }

 private:
  void loop() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      cv_.wait(l, [this] { return !todo_.empty(); });
      Job j = std::move(todo_.front());
      todo_.pop_front();
      l.unlock();
      // An exception that leaves work would end the process, so work has to catch its own.
      if (j.work) j.work();
      l.lock();
      done_.push_back(std::move(j));
      --outstanding_;
      idle_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_, idle_;
  std::deque<Job> todo_, done_;
  size_t outstanding_ = 0;
  size_t alone_ = 0;
  std::thread thread_;
};

Worker& worker() {
  // Never destroyed: a dialog thread may still be running at exit, and the
  // idle worker simply ends with the process.
  static Worker* w = new Worker;
  return *w;
}

Application* gHooked = nullptr;
std::vector<std::function<void()>>& pollers() {
  static auto* p = new std::vector<std::function<void()>>;
  return *p;
}

void hookApplication() {
  Application* app = Application::current();
  // Without an Application nothing is hooked, and the next call tries again. The pointer test
  // keeps repeated calls from adding a second poll per frame.
  if (!app || app == gHooked) return;
  gHooked = app;
  app->onUpdate.add([](double) { Async::poll(); });
}

}  // namespace

void Async::run(std::function<void()> work, std::function<void()> done) {
  hookApplication();
  worker().push(Job{std::move(work), std::move(done)});
}

void Async::runAlone(std::function<void()> work, std::function<void()> done) {
  hookApplication();
  worker().pushAlone(Job{std::move(work), std::move(done)});
}

size_t Async::poll() {
  size_t n = worker().poll();
  for (size_t i = 0; i < pollers().size(); ++i) pollers()[i]();
  return n;
}

void Async::hook() { hookApplication(); }

void Async::addPoller(std::function<void()> fn) {
  hookApplication();
  pollers().push_back(std::move(fn));
}
bool Async::waitIdle(int timeoutMs) { return worker().waitIdle(timeoutMs); }
size_t Async::pending() { return worker().pending(); }

}  // namespace keel
