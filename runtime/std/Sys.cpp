#include "runtime/std/Sys.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "runtime/ClassBuilder.h"
#include "runtime/fs/Path.h"
#include "runtime/sys/Timer.h"

namespace rt {

std::string Sys::getCwd() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  return Path::addTrailingSlash(cwd);
}

double Sys::cpuTime() noexcept { return double(std::clock()) / CLOCKS_PER_SEC; }

RT_STATIC_REFLECT(Sys, "Sys") {
  c.staticMethod("time", &Timer::time)
      .staticMethod("cpuTime", &Sys::cpuTime)
      .staticMethod("getCwd", &Sys::getCwd)
      .staticMethod("systemName", [] { return std::string("Linux"); })
      .staticMethod("args", [] { return std::vector<std::string>(); })
      .staticMethod("sleep", [](double seconds) {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 60.0)));
      })
      .staticMethod("print", [](Value v) {
        std::string s = v.toString();
        std::fwrite(s.data(), 1, s.size(), stdout);
        std::fflush(stdout);
      })
      .staticMethod("println", [](Value v) {
        std::string s = v.toString() + "\n";
        std::fwrite(s.data(), 1, s.size(), stdout);
        std::fflush(stdout);
      });
}

}  // namespace rt
